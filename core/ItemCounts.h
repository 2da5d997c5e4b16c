#pragma once

#include "core/ByteFold.h"
#include "core/HugePages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// The distinct items of a list, each with two counts, found again by their text: exactly, or
// with a-z folded to A-Z (Fold). An item's record is its first text with the two counts; records
// lie one after another in large blocks, and an open-addressing table of 64-bit slots finds them.
// A slot holds the upper half of the item's hash beside where its record lies: the slot's place
// comes from that half, so the table grows without reading a record, and most probes settle
// without reading one either. The lower half of the hash is left to whoever cuts a list into
// pieces by it.
//
// Memory grows with the distinct items only: the pages of a block are taken as records fill
// them. Add refuses an item that would take the table past its budget (counting the slots and
// the records written), so that the caller can turn to another way.
template <bool Fold> class TItemCounts final {
public:
    // Where a record lies; 0 for none.
    using TRecord = std::uint64_t;

    explicit TItemCounts(std::size_t budget)
        : FBudget(budget) {
        Resize(16);
    }
    TItemCounts(const TItemCounts &) = delete;
    TItemCounts &operator=(const TItemCounts &) = delete;

    static std::uint64_t Hash(std::string_view item) {
        return HashItem<Fold>(item.data(), item.size(), item.data() + item.size());
    }

    // Asks for the slot of a hash to be fetched from memory, some items before it is needed.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&FSlots[Home(hash)]); }
    // Asks for the record that the slot of a hash names, when the slot is fetched already.
    void PrefetchRecord(std::uint64_t hash) const {
        const std::uint64_t entry = FSlots[Home(hash)];
        if (entry != 0)
            __builtin_prefetch(At(entry & OffsetMask));
    }

    // The record of item (whose Hash is hash), or 0.
    TRecord Find(std::string_view item, std::uint64_t hash) const {
        const std::uint64_t tag = hash & TagMask;
        for (std::size_t slot = Home(hash);; slot = (slot + 1) & FMask) {
            const std::uint64_t entry = FSlots[slot];
            if (entry == 0)
                return 0;
            if ((entry & TagMask) == tag && Holds(entry & OffsetMask, item))
                return entry & OffsetMask;
        }
    }

    // The record of item, added with both counts 0 if it is new; 0 when adding it would take
    // the table past its budget.
    TRecord Add(std::string_view item, std::uint64_t hash) {
        const std::uint64_t tag = hash & TagMask;
        std::size_t slot = Home(hash);
        for (;; slot = (slot + 1) & FMask) {
            const std::uint64_t entry = FSlots[slot];
            if (entry == 0)
                break;
            if ((entry & TagMask) == tag && Holds(entry & OffsetMask, item))
                return entry & OffsetMask;
        }
        const std::size_t recordSize = RecordSize(item.size());
        // Half full at most, so that probes stay short; growing holds both tables for a while.
        const bool grow = 2 * (FCount + 1) > FSlots.size();
        const std::size_t slotsAfter = (grow ? 3 : 1) * FSlots.size() * sizeof(std::uint64_t);
        if (FCount > 0 && (slotsAfter + FUsed + recordSize > FBudget ||
                           FNext + recordSize > MaxRecordBytes || FSlots.size() > MaxSlots))
            return 0;
        const TRecord record = Store(item);
        ++FCount;
        if (grow) {
            Resize(2 * FSlots.size());
            slot = Home(hash);
            while (FSlots[slot] != 0)
                slot = (slot + 1) & FMask;
        }
        FSlots[slot] = tag | record;
        return record;
    }

    // The counts of a record, as the caller uses them.
    std::uint64_t First(TRecord record) const { return Load(record, 0); }
    std::uint64_t Second(TRecord record) const { return Load(record, 8); }
    void SetFirst(TRecord record, std::uint64_t value) { Put(record, 0, value); }
    void SetSecond(TRecord record, std::uint64_t value) { Put(record, 8, value); }
    // The text the record was made with.
    std::string_view Text(TRecord record) const {
        const char *p = At(record) + 16;
        std::size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*p++);
            length |= std::size_t(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        return {p, length};
    }

    std::size_t Count() const { return FCount; }
    // Bytes the table takes: its slots and its records.
    std::size_t Memory() const { return FSlots.size() * sizeof(std::uint64_t) + FUsed; }

    // Calls visit(record) for every record, in no particular order.
    template <typename Visit> void ForEach(Visit &&visit) const {
        for (const std::uint64_t entry : FSlots)
            if (entry != 0)
                visit(TRecord(entry & OffsetMask));
    }

private:
    // A record: the two counts, the text's length in 7-bit groups, the text, padded to 8 bytes.
    // Records fill blocks of BlockBytes and never cross into the next block; a record larger
    // than a block takes blocks of its own. A slot names a record by its place in 8-byte units,
    // counted from 1 so that 0 is no record, in its lower 32 bits.
    static constexpr unsigned BlockBits = 26;
    static constexpr std::size_t BlockBytes = std::size_t{1} << BlockBits;
    static constexpr std::uint64_t OffsetMask = 0xFFFFFFFFULL;
    static constexpr std::uint64_t TagMask = ~OffsetMask;
    static constexpr std::uint64_t MaxRecordBytes = OffsetMask * 8;
    // Slots placed by the 32 bits of a tag.
    static constexpr std::size_t MaxSlots = std::size_t{1} << 31;
    static constexpr std::size_t SmallRecords = std::size_t{4} << 20;
    static constexpr std::size_t SmallFirstBlock = std::size_t{1} << 20;

    std::size_t Home(std::uint64_t hash) const { return std::size_t(hash >> 32) & FMask; }

    static std::size_t RecordSize(std::size_t length) {
        std::size_t size = 17;
        for (std::size_t rest = length; rest >= 0x80; rest >>= 7)
            ++size;
        return (size + length + 7) & ~std::size_t{7};
    }

    const char *At(TRecord record) const {
        const std::uint64_t place = (record - 1) * 8;
        return FBlocks[place >> BlockBits].get() + (place & (BlockBytes - 1));
    }
    char *At(TRecord record) {
        const std::uint64_t place = (record - 1) * 8;
        return FBlocks[place >> BlockBits].get() + (place & (BlockBytes - 1));
    }
    std::uint64_t Load(TRecord record, int offset) const {
        std::uint64_t value;
        std::memcpy(&value, At(record) + offset, 8);
        return value;
    }
    void Put(TRecord record, int offset, std::uint64_t value) {
        std::memcpy(At(record) + offset, &value, 8);
    }

    bool Holds(std::uint64_t record, std::string_view item) const {
        const std::string_view text = Text(record);
        return text.size() == item.size() &&
               EqualItems<Fold>(text.data(), text.data() + text.size(), item.data(),
                                item.data() + item.size(), item.size());
    }

    TRecord Store(std::string_view item) {
        const std::size_t size = RecordSize(item.size());
        if (size > FFree && FBlocks.size() <= 1 && FNext + size <= BlockBytes) {
            // The first block grows with the records, so that a small table (many of them when a
            // list is cut fine) takes little; records are found by their place, which stays.
            std::size_t capacity = FFirstCapacity == 0 ? 4096 : 2 * FFirstCapacity;
            if (capacity > SmallFirstBlock)
                capacity = BlockBytes;
            capacity = std::max(capacity, std::size_t(FNext) + size);
            std::unique_ptr<char[]> larger(new char[capacity]);
            if (FNext > 0)
                std::memcpy(larger.get(), FBlocks[0].get(), std::size_t(FNext));
            if (FBlocks.empty())
                FBlocks.emplace_back();
            FBlocks[0] = std::move(larger);
            FFirstCapacity = capacity;
            FFree = capacity - std::size_t(FNext);
        } else if (size > FFree) {
            // A new block; a record larger than a block takes as many as it needs.
            const std::size_t blocks = (size + BlockBytes - 1) / BlockBytes;
            const std::size_t bytes = blocks == 1 ? BlockBytes : size;
            FBlocks.emplace_back(new char[bytes]);
            if (FBlocks.size() > 1)
                AdviseHugePages(FBlocks.back().get(), bytes);
            for (std::size_t i = 1; i < blocks; ++i)
                FBlocks.emplace_back();
            FNext = (FBlocks.size() - blocks) << BlockBits;
            // Nothing follows a record that has blocks of its own.
            FFree = blocks == 1 ? BlockBytes : size;
        }
        char *p = FBlocks[FNext >> BlockBits].get() + (FNext & (BlockBytes - 1));
        std::memset(p, 0, 16);
        p += 16;
        for (std::size_t length = item.size();; length >>= 7) {
            *p++ = char((length & 0x7F) | (length >= 0x80 ? 0x80 : 0));
            if (length < 0x80)
                break;
        }
        if (!item.empty())
            std::memcpy(p, item.data(), item.size());
        const TRecord record = FNext / 8 + 1;
        FNext += size;
        FFree -= size;
        FUsed += size;
        // Once the records take a few megabytes, 2 MB pages spare most of the page faults; a
        // small table keeps small pages, which cost no memory before they are written.
        if (FUsed > SmallRecords && FUsed - size <= SmallRecords && FBlocks.size() == 1 &&
            FFirstCapacity == BlockBytes)
            AdviseHugePages(FBlocks[0].get() + SmallRecords, BlockBytes - SmallRecords);
        return record;
    }

    void Resize(std::size_t count) {
        THugeVector<std::uint64_t> old = std::move(FSlots);
        FSlots = THugeVector<std::uint64_t>(count);
        std::fill(FSlots.begin(), FSlots.end(), 0);
        FMask = count - 1;
        // A slot's tag is the upper half of its hash: where the slot goes.
        for (const std::uint64_t entry : old) {
            if (entry == 0)
                continue;
            std::size_t slot = Home(entry);
            while (FSlots[slot] != 0)
                slot = (slot + 1) & FMask;
            FSlots[slot] = entry;
        }
    }

    std::size_t FBudget;
    THugeVector<std::uint64_t> FSlots;
    std::size_t FMask = 0;
    std::size_t FCount = 0;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    std::uint64_t FNext = 0;
    std::size_t FFree = 0;
    std::size_t FFirstCapacity = 0;
    std::size_t FUsed = 0;
};
