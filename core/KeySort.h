#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Orders items by byte strings: by a first key, items with equal first keys by a second one, and
// so on, then by position. Keys compare byte by byte as unsigned numbers, a key that is a prefix
// of another coming first.
//
// A radix quicksort on seven bytes at a time: items are split three ways on the next seven
// bytes of their keys, and only the items that agree on them go on to the seven after. Common
// prefixes of any length are thus read once per item rather than once per comparison, and
// equal keys cost one pass per seven bytes.

// Seven bytes of a key from depth on, most significant first, zero-padded, and in the low byte
// how many of them the key holds: 0 to 7, or 8 when it goes on past them. Comparing chunks
// agrees with comparing the keys from depth on, as far as the chunks go.
inline std::uint64_t KeyChunk(std::string_view key, std::size_t depth) {
    std::uint64_t chunk = 0;
    const std::size_t rest = depth < key.size() ? key.size() - depth : 0;
    for (std::size_t i = 0; i < 7; ++i)
        chunk = (chunk << 8) | (i < rest ? static_cast<unsigned char>(key[depth + i]) : 0U);
    return (chunk << 8) | std::min<std::size_t>(rest, 8);
}

inline bool ChunkEndsKey(std::uint64_t chunk) {
    return (chunk & 0xFF) < 8;
}

// chunkOf(key, index, depth) gives KeyChunk of key number key of item index at depth, for key
// numbers below keys.
template <typename ChunkOf> class TKeySort final {
public:
    TKeySort(int keys, ChunkOf chunkOf, std::function<void()> tick)
        : FKeys(keys)
        , FChunkOf(std::move(chunkOf))
        , FTick(std::move(tick)) {}

    std::vector<std::uint32_t> Order(std::size_t count) {
        std::vector<TEntry> entries(count);
        for (std::size_t i = 0; i < count; ++i) {
            entries[i] = {FChunkOf(0, static_cast<std::uint32_t>(i), 0),
                          static_cast<std::uint32_t>(i)};
            Ticked();
        }
        Sort(entries.data(), entries.data() + count, 0, 0,
             2 * static_cast<int>(std::bit_width(count)) + 8);
        std::vector<std::uint32_t> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = entries[i].Index;
        return order;
    }

private:
    struct TEntry {
        std::uint64_t Chunk;
        std::uint32_t Index;
    };

    static constexpr std::size_t SmallRange = 16;
    static constexpr std::size_t EntriesPerTick = 16384;

    void Ticked() {
        if (FTick && ++FSinceTick == EntriesPerTick) {
            FSinceTick = 0;
            FTick();
        }
    }

    // Whether a comes before b, their keys equal before key at depth.
    bool Before(const TEntry &a, const TEntry &b, int key, std::size_t depth) const {
        for (;;) {
            const std::uint64_t x = FChunkOf(key, a.Index, depth);
            const std::uint64_t y = FChunkOf(key, b.Index, depth);
            if (x != y)
                return x < y;
            if (!ChunkEndsKey(x)) {
                depth += 7;
            } else if (key + 1 < FKeys) {
                ++key;
                depth = 0;
            } else {
                return a.Index < b.Index;
            }
        }
    }

    // Moves the entries, which agree on every key before key and on key up to depth, to their
    // places. Their chunks are those of key at depth.
    // Budget bounds the splits on one chunk: past it, bad pivots no longer cost quadratic time.
    void Sort(TEntry *begin, TEntry *end, int key, std::size_t depth, int budget) {
        while (end - begin > 1) {
            if (static_cast<std::size_t>(end - begin) <= SmallRange || budget <= 0) {
                std::sort(begin, end, [&](const TEntry &a, const TEntry &b) {
                    return a.Chunk != b.Chunk ? a.Chunk < b.Chunk : Before(a, b, key, depth);
                });
                return;
            }
            const std::uint64_t pivot =
                Median(begin->Chunk, begin[(end - begin) / 2].Chunk, end[-1].Chunk);
            // Three ways: below, equal to and above the pivot.
            TEntry *less = begin;
            TEntry *greater = end;
            for (TEntry *p = begin; p < greater;) {
                if (p->Chunk < pivot)
                    std::swap(*p++, *less++);
                else if (p->Chunk > pivot)
                    std::swap(*p, *--greater);
                else
                    ++p;
            }
            Sort(begin, less, key, depth, budget - 1);
            Sort(greater, end, key, depth, budget - 1);
            // The entries equal to the pivot go on to the next chunk, the next key, or their
            // order in the list.
            begin = less;
            end = greater;
            if (!ChunkEndsKey(pivot)) {
                depth += 7;
            } else if (key + 1 < FKeys) {
                ++key;
                depth = 0;
            } else {
                if (!std::is_sorted(begin, end, ByIndex))
                    std::sort(begin, end, ByIndex);
                return;
            }
            for (TEntry *p = begin; p < end; ++p) {
                p->Chunk = FChunkOf(key, p->Index, depth);
                Ticked();
            }
        }
    }

    static bool ByIndex(const TEntry &a, const TEntry &b) { return a.Index < b.Index; }

    static std::uint64_t Median(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
        return std::max(std::min(a, b), std::min(std::max(a, b), c));
    }

    int FKeys;
    ChunkOf FChunkOf;
    std::function<void()> FTick;
    std::size_t FSinceTick = 0;
};

template <typename ChunkOf>
std::vector<std::uint32_t> OrderByKeys(std::size_t count, int keys, ChunkOf chunkOf,
                                       std::function<void()> tick = {}) {
    return TKeySort<ChunkOf>(keys, std::move(chunkOf), std::move(tick)).Order(count);
}
