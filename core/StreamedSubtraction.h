#pragma once

#include "core/ListStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// "Find duplicates" on list files of any size, streamed: the same result as TDuplicateSearch on
// the whole texts, with memory for the distinct items of the right list only.
//
// Each right item deletes the topmost remaining equal left item, so the left items that go are,
// for every group of equal items, the first as many as the right list holds; and the right items
// that delete one are, for every group, the first as many as the left list holds. So: one pass
// over RIGHT counts its distinct items; one pass over LEFT keeps every item whose group has no
// right item left to take it; a last pass over RIGHT gives, in its order, the items that deleted
// one (with the left item each deleted, in its own letter case) and those that found none.
//
// When the distinct right items do not fit in the memory budget, both lists are cut by their
// items' hashes into pieces on disk (TStreamSpool), which never hold two equal items apart; each
// piece is worked out alone, cut again when it still does not fit, and the answers are read back
// in the order of the lists.

// Receives the items of a command's result, in order.
class TItemSink {
public:
    virtual ~TItemSink() = default;
    // An item, followed by a line break unless lineBreak is false.
    virtual void Add(std::string_view item, bool lineBreak) = 0;
};

// The memory that a command's tables of distinct items may take when the user names none.
constexpr std::size_t DefaultMemoryBudget = std::size_t{2} << 30;

struct TSubtractionOptions {
    bool CaseSensitive = true;
    // Whether WriteRight follows: the right items' answers are kept for it.
    bool WantRight = false;
    std::size_t MemoryBudget = DefaultMemoryBudget;
    // Bytes read at a time (TItemReader).
    std::size_t PieceBytes = DefaultPieceBytes;
};

struct TSubtractionTotals {
    std::uint64_t Removed = 0;  // deleted left items that are not empty
    std::uint64_t Left = 0;     // kept left items that are not empty
    std::uint64_t NotFound = 0; // right items, not empty, that deleted nothing
};

class TStreamedSubtraction final {
public:
    // Reads the lists' bytes in as many passes as it needs; both must outlive it.
    TStreamedSubtraction(TListBytes &left, TListBytes &right, const TSubtractionOptions &options);
    ~TStreamedSubtraction();
    TStreamedSubtraction(const TStreamedSubtraction &) = delete;
    TStreamedSubtraction &operator=(const TStreamedSubtraction &) = delete;

    // Reads RIGHT through once and counts its items; then RightFacts are known. Throws
    // Exception when it cannot be read or holds a NUL character, or a temporary file fails.
    void CountRight();
    const TListFacts &RightFacts() const;
    // Gives the kept left items, read in leftEncoding (ScanList finds it), to result, each with
    // its line break (one after every item but a last one that had none), and the totals.
    void WriteLeft(TItemSink &result, TTextEncoding leftEncoding);
    // Gives, in right order, the removed items as the log lists them (not the empty ones) to
    // removed, and the right items that deleted nothing (not the empty ones) to unmatched, each
    // with a line break; either may be null. Needs WantRight.
    void WriteRight(TItemSink *removed, TItemSink *unmatched);
    // After WriteLeft.
    const TSubtractionTotals &Totals() const;
    // Whether the lists were cut into pieces on disk.
    bool OnDisk() const;

    class TEngine;

private:
    std::unique_ptr<TEngine> FEngine;
};
