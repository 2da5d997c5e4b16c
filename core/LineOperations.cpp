#include "core/LineOperations.h"

#include "core/ByteFold.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Memory is the main cost at a million items: every fresh page of a large buffer is a page
// fault. So the items are walked in place rather than collected where an operation can avoid
// it, and the output is the only buffer as large as the text.

namespace {

// Items handled between two ticks: rare enough to cost nothing, often enough for a repaint.
constexpr std::size_t ItemsPerTick = 16384;

void TickAfter(std::size_t index, const TProgressTick &tick) {
    if (tick && (index + 1) % ItemsPerTick == 0)
        tick();
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// --- a-z folding on bytes, eight at a time ---

std::uint64_t FoldedHash(std::string_view item) {
    return HashItem<true>(item.data(), item.size(), item.data() + item.size());
}

bool FoldedEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           EqualItems<true>(a.data(), a.data() + a.size(), b.data(), b.data() + b.size(), a.size());
}

char FoldByte(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

void FoldInto(std::string_view text, std::string &folded) {
    folded.resize(text.size());
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = FoldWord(LoadWord(text.data() + i));
        std::memcpy(folded.data() + i, &word, 8);
    }
    for (; i < text.size(); ++i)
        folded[i] = FoldByte(text[i]);
}

// --- duplicates ---

// The distinct items found so far, found again through an open-addressing table. A slot holds
// the upper bits of the item's hash and the item's index, so most probes settle without reading
// the item.
class TDistinctItems final {
public:
    explicit TDistinctItems(const TTextItems &items)
        : FItems(items)
        , FSlots(std::bit_ceil(std::max<std::size_t>(16, items.Count() * 2)), 0)
        , FMask(FSlots.size() - 1) {}

    // A table far larger than the caches costs a memory round trip per item; asking for the
    // slot some items ahead lets those round trips overlap.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&FSlots[hash & FMask]); }

    // Takes the item in, whose FoldedHash is hash, unless an equal item is in already.
    bool Add(std::size_t index, std::uint64_t hash) {
        const std::string_view item = FItems.Item(index);
        const std::uint64_t tag = hash & ~IndexMask;
        for (std::size_t slot = hash & FMask;; slot = (slot + 1) & FMask) {
            const std::uint64_t entry = FSlots[slot];
            if (entry == 0) {
                FSlots[slot] = tag | (index + 1);
                return true;
            }
            if ((entry & ~IndexMask) == tag &&
                FoldedEqual(FItems.Item(static_cast<std::size_t>(entry & IndexMask) - 1), item))
                return false;
        }
    }

private:
    // Indexes of up to 2^36 items.
    static constexpr std::uint64_t IndexMask = (std::uint64_t{1} << 36) - 1;

    const TTextItems &FItems;
    std::vector<std::uint64_t> FSlots;
    std::size_t FMask;
};

// --- substring search with a-z folded ---

// Knuth-Morris-Pratt search for a folded needle in folded items: linear whatever the texts.
class TFoldedSearch final {
public:
    explicit TFoldedSearch(std::string foldedNeedle)
        : FNeedle(std::move(foldedNeedle))
        , FBorder(FNeedle.size(), 0) {
        for (std::size_t i = 1, k = 0; i < FNeedle.size(); ++i) {
            while (k > 0 && FNeedle[i] != FNeedle[k])
                k = FBorder[k - 1];
            if (FNeedle[i] == FNeedle[k])
                ++k;
            FBorder[i] = k;
        }
    }

    bool FoundIn(std::string_view haystack) const {
        std::size_t matched = 0;
        for (std::size_t i = 0; i < haystack.size(); ++i) {
            if (matched == 0) {
                // Nothing matched yet: jump to the next occurrence of the needle's first byte.
                const void *next =
                    std::memchr(haystack.data() + i, FNeedle[0], haystack.size() - i);
                if (!next)
                    return false;
                i = static_cast<std::size_t>(static_cast<const char *>(next) - haystack.data());
            }
            while (matched > 0 && haystack[i] != FNeedle[matched])
                matched = FBorder[matched - 1];
            if (haystack[i] == FNeedle[matched])
                ++matched;
            if (matched == FNeedle.size())
                return true;
        }
        return false;
    }

private:
    std::string FNeedle;
    std::vector<std::size_t> FBorder;
};

// The items for which `deleted` holds.
template <typename Deleted>
std::vector<std::uint32_t> ItemsWhere(const TTextItems &items, const Deleted &deleted,
                                      const TProgressTick &tick) {
    std::vector<std::uint32_t> found;
    for (std::size_t i = 0; i < items.Count(); ++i) {
        if (deleted(items.Item(i)))
            found.push_back(static_cast<std::uint32_t>(i));
        TickAfter(i, tick);
    }
    return found;
}

} // namespace

std::vector<std::uint32_t> DuplicateItems(const TTextItems &items, const TProgressTick &tick) {
    TDistinctItems distinct(items);
    std::vector<std::uint32_t> duplicates;
    // The items go through a short queue: an item's slot is asked for when it enters the queue
    // and is needed when it leaves it.
    constexpr std::size_t Ahead = 16;
    std::array<std::uint64_t, Ahead> hashes{};
    const std::size_t count = items.Count();
    const auto enqueue = [&](std::size_t i) {
        if (i >= count)
            return;
        const std::uint64_t hash = FoldedHash(items.Item(i));
        distinct.Prefetch(hash);
        hashes[i % Ahead] = hash;
    };
    for (std::size_t i = 0; i < Ahead; ++i)
        enqueue(i);
    for (std::size_t i = 0; i < count; ++i) {
        if (!distinct.Add(i, hashes[i % Ahead]))
            duplicates.push_back(static_cast<std::uint32_t>(i));
        enqueue(i + Ahead);
        TickAfter(i, tick);
    }
    return duplicates;
}

TDeduplicatedItems RemoveDuplicateItems(std::string_view text, const TProgressTick &tick) {
    const TTextItems items(text);
    const std::vector<std::uint32_t> duplicates = DuplicateItems(items, tick);
    std::string kept;
    kept.reserve(text.size() + 2);
    auto next = duplicates.begin();
    for (std::size_t i = 0; i < items.Count(); ++i) {
        if (next != duplicates.end() && *next == i) {
            ++next;
            continue;
        }
        kept.append(items.Item(i));
        kept.append("\r\n", 2);
    }
    return {std::move(kept), static_cast<int>(duplicates.size())};
}

std::vector<TItemCut> TrimCuts(const TTextItems &items, const TProgressTick &tick) {
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::vector<TItemCut> cuts;
    for (std::size_t i = 0; i < items.Count(); ++i) {
        const std::string_view item = items.Item(i);
        std::size_t lead = 0;
        while (lead < item.size() && trimmed(item[lead]))
            ++lead;
        std::size_t trail = 0;
        while (trail < item.size() - lead && trimmed(item[item.size() - 1 - trail]))
            ++trail;
        if (lead + trail > 0)
            cuts.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(lead),
                            static_cast<std::uint32_t>(trail)});
        TickAfter(i, tick);
    }
    return cuts;
}

std::string TrimItems(std::string_view text, const TProgressTick &tick) {
    const TTextItems items(text);
    return CutItems(items, TrimCuts(items, tick));
}

std::vector<std::uint32_t> EmptyItems(const TTextItems &items, const TProgressTick &tick) {
    return ItemsWhere(
        items, [](std::string_view item) { return item.empty(); }, tick);
}

std::vector<std::uint32_t> ItemsLacking(const TTextItems &items, const QString &KeepText,
                                        const TProgressTick &tick) {
    // The list's text holds no line break inside an item and no lone surrogate, so such a
    // KeepText, like an empty one, occurs in no item.
    const std::string keepText = KeepText.toStdString();
    const bool occursNowhere = keepText.empty() || !KeepText.isValidUtf16() ||
                               keepText.find_first_of("\r\n") != std::string::npos;
    if (occursNowhere)
        return ItemsFrom(items, 0);
    std::string needle;
    FoldInto(keepText, needle);
    const TFoldedSearch search(std::move(needle));
    std::string folded;
    const auto lacksKeepText = [&](std::string_view item) {
        FoldInto(item, folded);
        return !search.FoundIn(folded);
    };
    return ItemsWhere(items, lacksKeepText, tick);
}

std::vector<std::uint32_t> ItemsFrom(const TTextItems &items, int HowManyLines) {
    const std::size_t first = static_cast<std::size_t>(std::max(HowManyLines, 0));
    std::vector<std::uint32_t> from;
    for (std::size_t i = first; i < items.Count(); ++i)
        from.push_back(static_cast<std::uint32_t>(i));
    return from;
}

std::size_t LengthWithoutLastLineBreak(std::string_view text) {
    std::size_t length = text.size();
    if (length == 0 || !IsLineBreak(text[length - 1]))
        return length;
    --length;
    if (length > 0 && IsLineBreak(text[length - 1]))
        --length;
    return length;
}
