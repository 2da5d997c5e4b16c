#pragma once

#include "core/HugePages.h"
#include "core/TextItems.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The engine of "Find duplicates" on the UTF-8 bytes of two lists with line breaks CR LF, lone
// CR or lone LF (a final empty line is not an item). For each right item in order, the topmost
// remaining equal left item is deleted. Byte equality and folding of the bytes a-z give the same
// answers as code-unit equality and folding on the UTF-16 form of valid text.
//
// The whole answer is worked out in the constructor: which left item each right item deletes.
// Items are hashed and sorted by their hash into partitions small enough that the index of one
// partition's left items stays in the processor's cache; equal items share a partition, so the
// partitions are searched one by one, on several threads, by 32 bits of hash each. The texts of
// every answer are then compared while the partition is at hand: should two different texts
// share a hash, that partition alone is searched again comparing texts throughout. Advance then
// only takes the right items in order and counts what they delete, so that a caller can show
// progress between steps and stop early, keeping exactly what the right items before that
// point did; what they deleted and the log are made from the answer when asked for.
//
// The engine keeps views of both texts and of the breaks given: they must stay unchanged while it
// is in use. A text is at most 4 GB, and a list holds fewer than 2^31 items (far more than the
// list control holds).
class TDuplicateSearch final {
public:
    // What a right item does when its turn comes, besides deleting a left item.
    enum class TMiss { NoEqualItem, EqualItemsTaken };

    // hashBits keeps only those bits of every hash: tests make different texts share hashes.
    TDuplicateSearch(std::string_view left, std::string_view right, bool caseSensitive,
                     std::uint64_t hashBits = ~std::uint64_t{0});
    // The same with the lines of each text known already: the offset just past every line break,
    // in order.
    TDuplicateSearch(std::string_view left, std::span<const std::uint32_t> leftBreaks,
                     std::string_view right, std::span<const std::uint32_t> rightBreaks,
                     bool caseSensitive);
    TDuplicateSearch(const TDuplicateSearch &) = delete;
    TDuplicateSearch &operator=(const TDuplicateSearch &) = delete;

    // Processes up to count further right items.
    void Advance(std::size_t count);
    bool Finished() const { return FRightDone == RightCount(); }
    // Number of right items processed so far.
    std::size_t RightItemsDone() const { return FRightDone; }
    std::size_t RightCount() const { return FRight.Count(); }
    // Whether a right item deletes a left item, and if not, why: no left item equals it, or
    // every equal one was taken by right items before it. Known from the start, before the
    // item's turn comes.
    bool Deleted(std::size_t rightIndex) const { return FOutcomes[rightIndex] < Taken; }
    TMiss Miss(std::size_t rightIndex) const {
        return FOutcomes[rightIndex] == NotFound ? TMiss::NoEqualItem : TMiss::EqualItemsTaken;
    }
    // For a right item whose equal left items were all taken before it: the last of them.
    std::size_t LastEqualLeftItem(std::size_t rightIndex) const {
        return FOutcomes[rightIndex] & ~Taken;
    }

    bool CaseSensitive() const { return !FFold; }
    // The items of both lists as they were before the run.
    const TTextItems &LeftItems() const { return FLeft; }
    const TTextItems &RightItems() const { return FRight; }

    // Deleted items that are not empty.
    std::size_t RemovedCount() const { return FRemovedCount; }
    // True when any item was deleted, an empty one included.
    bool LeftChanged() const { return FDeletedCount > 0; }
    // The left text as deleting the items one by one would leave it: every kept item followed
    // by CR LF, except a kept last item that had no line break after it; so a deleted last item
    // without a line break leaves the break before it.
    std::string RemainingLeft() const;
    // The left items that the first rightItems right items delete, done or not, in ascending
    // order: deleting them as a list deletes lines (TTextBuffer::DeleteLines) leaves what
    // RemainingLeft() gives once they are done, of a text whose line breaks are all CR LF.
    std::vector<std::uint32_t> DeletedLeftItems(std::size_t rightItems) const;

    // The run's log: the deleted non-empty items in the order of deletion, then the lines given
    // to AddLogLine; CR LF between the lines. WriteLog hands it over in pieces of about a
    // megabyte, made as they are written, so that a long log needs no copy of its own.
    bool HasLogLines() const { return FRemovedCount + FAddedLines > 0; }
    // At least the bytes of the log, for the whole run: known from the start, so that room for
    // it can be made before the run.
    std::size_t LogSizeBound() const { return FLogBound + FAdded.size(); }
    void WriteLog(const std::function<void(std::string_view piece)> &write) const;
    std::string LogText() const;
    // Appends a line after the deleted items, so that the log reaches the list in one insertion.
    void AddLogLine(std::string_view line);

private:
    // An outcome is a left index; flagged Taken, a left index of an equal text, all of whose
    // equal items were taken before; or NotFound.
    static constexpr std::uint32_t Taken = 0x80000000U;
    static constexpr std::uint32_t NotFound = 0xFFFFFFFFU;

    void Start();
    // One bit per left item (the lowest bit of word 0 for item 0), set for the items that the
    // first rightItems right items delete.
    std::vector<std::uint64_t> DeletedLeftBits(std::size_t rightItems) const;

    TTextItems FLeft;
    TTextItems FRight;
    bool FFold;
    std::uint64_t FHashBits = ~std::uint64_t{0};
    THugeVector<std::uint32_t> FOutcomes;
    // One bit per right item that deletes a left item equal to it byte for byte, as every one
    // does when the run tells case: the log copies those from the right list, read in order.
    std::vector<std::uint64_t> FSameBytes;
    // One bit per right item that deletes a left item; and that deletes one that is not empty.
    std::vector<std::uint64_t> FDeletes;
    std::vector<std::uint64_t> FRemoves;
    std::size_t FRightDone = 0;
    std::size_t FRemovedCount = 0;
    std::size_t FDeletedCount = 0;
    // The bytes the right items that delete take in the right list, line breaks included, with
    // two more an item: never less than the removed items take in the log.
    std::size_t FLogBound = 0;
    // The lines given to AddLogLine, each followed by CR LF.
    std::string FAdded;
    std::size_t FAddedLines = 0;
};
