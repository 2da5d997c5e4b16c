#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The engine of "Find duplicates" on the UTF-8 bytes of two lists with line breaks CR LF, lone
// CR or lone LF (a final empty line is not an item). For each right item in order, the topmost
// remaining equal left item is deleted. Byte equality and folding of the bytes a-z give the same
// answers as code-unit equality and folding on the UTF-16 form of valid text.
//
// Linear time: the left items are indexed once in a hash table of distinct items, each with the
// chain of its left indexes in increasing order; a right item takes the head of its chain.
// Right items are processed in steps, so a caller can show progress between them and stop early
// while keeping what was done.
//
// The engine keeps views of both texts: they must stay unchanged while it is in use. A left text
// is at most 4 GB (far more than the list control holds).
class TDuplicateSearch final {
public:
    TDuplicateSearch(std::string_view left, std::string_view right, bool caseSensitive);

    // Processes up to count further right items.
    void Advance(size_t count);
    bool Finished() const { return FAheadUsed == FAheadCount && FReadPos >= FRight.size(); }
    // Number of right items processed so far.
    size_t RightItemsDone() const { return FRightDone; }

    // Deleted items that are not empty.
    size_t RemovedCount() const { return FRemovedCount; }
    // True when any item was deleted, an empty one included.
    bool LeftChanged() const { return FDeletedCount > 0; }
    // The left text as deleting the items one by one would leave it: every kept item followed
    // by CR LF, except a kept last item that had no line break after it; so a deleted last item
    // without a line break leaves the break before it.
    std::string RemainingLeft() const;
    // The run's log: the deleted non-empty items in the order of deletion, then the lines given
    // to AddLogLine; CR LF between the lines.
    std::string_view LogText() const;
    bool HasLogLines() const { return !FLog.empty(); }
    // Appends a line after the deleted items, so that the log reaches the list in one insertion.
    void AddLogLine(std::string_view line);

private:
    struct TLeftItem {
        uint32_t start;
        uint32_t length;
        // Next left index with an equal item, or a marker.
        uint32_t next;
    };
    struct TSlot {
        uint32_t tag;
        // Topmost remaining left index of the item, flagged when none remains; Empty when free.
        uint32_t head;
    };

    // A right item read ahead of its lookup.
    struct TAheadItem {
        const char *text;
        size_t length;
        uint64_t hash;
    };
    // Right items read ahead at a time; the memory their lookups need is fetched meanwhile.
    static constexpr size_t Lookahead = 32;

    template <bool Fold> void Index();
    // Puts left item index in front of the chain of its text.
    template <bool Fold> void Insert(size_t index, uint64_t hash);
    template <bool Fold> void Search(size_t count);
    template <bool Fold> void ReadAhead();
    template <bool Fold> void SearchItem(const TAheadItem &item);

    void SplitLeft();
    size_t FirstSlot(uint64_t hash) const { return hash >> (64 - FSlotBits); }

    std::string_view FLeft;
    std::string_view FRight;
    bool FFold;
    std::vector<TLeftItem> FItems;
    std::vector<TSlot> FSlots;
    unsigned FSlotBits = 0;
    // Byte position of the next right item to read ahead.
    size_t FReadPos = 0;
    TAheadItem FAhead[Lookahead];
    size_t FAheadCount = 0;
    // Items of FAhead already searched.
    size_t FAheadUsed = 0;
    size_t FRightDone = 0;
    size_t FRemovedCount = 0;
    size_t FDeletedCount = 0;
    // Each line followed by CR LF.
    std::string FLog;
};
