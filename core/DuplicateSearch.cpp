#include "core/DuplicateSearch.h"

#include "core/BitWords.h"
#include "core/ByteFold.h"
#include "core/HugePages.h"
#include "core/WorkThreads.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

// Left and right items of a list: positions below 2^31, so that an outcome has a bit to spare.
constexpr std::size_t MaxItems = 0x7FFFFFF0U;
// Left items per partition, about: the index of so many fits the cache.
constexpr std::size_t PartitionItems = 8192;
// Items looked ahead of their use, so that their texts are on the way from memory.
constexpr std::size_t Ahead = 16;
// Bytes of log handed over at once.
constexpr std::size_t LogPiece = 1 << 20;

constexpr std::uint32_t NoNext = 0xFFFFFFFFU;
constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;
// Set in a slot's head when every left item of that hash is deleted; the head still names one
// of them.
constexpr std::uint32_t Exhausted = 0x80000000U;
constexpr std::uint32_t NotFound = 0xFFFFFFFFU;

using TItems = TTextItems;

// An item sorted into its partition, with the low half of its hash: the partition stands for
// the top bits. Eight bytes an item keeps the partitions of two long lists small; the texts of
// every answer are compared anyway, so a shorter hash costs only the rare partition searched
// again.
struct TEntry {
    std::uint32_t Index;
    std::uint32_t Low;
};

struct TSlot {
    std::uint32_t Low;
    // The topmost remaining left item of the slot's hash, as a position in the partition;
    // flagged Exhausted when none remains.
    std::uint32_t Head;
};

// A buffer of count elements that is about to be written, on 2 MB pages where it is large, and
// with its pages made at once where it is not.
template <typename T> std::unique_ptr<T[]> HugeArray(std::size_t count) {
    std::unique_ptr<T[]> array(new T[count]);
    AdviseHugePages(array.get(), count * sizeof(T));
    PrefaultPages(array.get(), count * sizeof(T));
    return array;
}

// Whether two items are equal as the search compares them.
template <bool Fold>
bool SameItems(const TItems &a, std::size_t i, const TItems &b, std::size_t k) {
    const std::string_view x = a.Item(i);
    const std::string_view y = b.Item(k);
    // The texts' own ends let the last bytes of an item be read as one word.
    return x.size() == y.size() && EqualItems<Fold>(x.data(), a.Data() + a.Text().size(), y.data(),
                                                    b.Data() + b.Text().size(), x.size());
}

template <bool Fold>
std::uint64_t HashOf(const TItems &items, std::size_t i, std::uint64_t hashBits) {
    const std::size_t start = items.Start(i);
    return HashItem<Fold>(items.Data() + start, items.End(i) - start,
                          items.Data() + items.Text().size()) &
           hashBits;
}

// Whether two lines, items with their line breaks, are equal byte for byte: in a list whose line
// breaks are all alike, equal items are equal lines, which need no look for where each item ends.
bool SameLineBytes(const TItems &a, std::size_t i, const TItems &b, std::size_t k) {
    const std::size_t start = a.Start(i);
    const std::size_t length = a.NextStart(i) - start;
    const std::size_t otherStart = b.Start(k);
    return length == b.NextStart(k) - otherStart &&
           EqualItems<false>(a.Data() + start, a.Data() + a.Text().size(), b.Data() + otherStart,
                             b.Data() + b.Text().size(), length);
}

void SetBit(std::uint64_t *bits, std::size_t index, bool set) {
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    bits[index / 64] = set ? bits[index / 64] | bit : bits[index / 64] & ~bit;
}

// The items of one side, hashed and placed in partitions by the top bits of their hashes, the
// items of a partition in the order of the list.
//
// Each thread takes a run of items and hashes each once, writing it to a block of its own for
// the item's partition; a partition is its blocks of the first thread, then those of the next,
// so it keeps the order of the list. Blocks are handed out in turn from one buffer, which holds
// the entries with no more room than the last block of each thread and partition leaves.
template <bool Fold> class TPartitioned {
public:
    TPartitioned(const TItems &items, unsigned bits, std::uint64_t hashBits, unsigned threads)
        : FBits(bits)
        , FPartitions(std::size_t{1} << bits)
        , FThreads(threads)
        , FRuns(threads * FPartitions) {
        const std::size_t count = items.Count();
        const std::size_t blocks = count / BlockEntries + FRuns.size();
        FEntries = HugeArray<TEntry>(blocks * BlockEntries);
        FNextBlock = HugeArray<std::uint32_t>(blocks);
        std::atomic<std::uint32_t> freeBlock{0};
        OnThreads(threads, [&](unsigned t) {
            TRun *const runs = &FRuns[t * FPartitions];
            // Where the next entry of each partition goes, and the end of its block.
            std::vector<TEntry *> next(FPartitions, nullptr);
            std::vector<TEntry *> end(FPartitions, nullptr);
            const auto [from, to] = ShareOf(count, t, threads);
            for (std::size_t i = from; i < to; ++i) {
                const std::uint64_t hash = HashOf<Fold>(items, i, hashBits);
                const std::size_t p = PartitionOf(hash);
                if (next[p] == end[p]) {
                    const std::uint32_t block = freeBlock++;
                    FNextBlock[block] = NoBlock;
                    if (runs[p].Count == 0)
                        runs[p].First = block;
                    else
                        FNextBlock[runs[p].Last] = block;
                    runs[p].Last = block;
                    next[p] = &FEntries[std::size_t{block} * BlockEntries];
                    end[p] = next[p] + BlockEntries;
                }
                *next[p]++ = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(hash)};
                ++runs[p].Count;
            }
        });
    }

    std::size_t Partitions() const { return FPartitions; }
    std::size_t PartitionOf(std::uint64_t hash) const {
        return FBits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> (64 - FBits));
    }
    std::size_t Size(std::size_t partition) const {
        std::size_t size = 0;
        for (unsigned t = 0; t < FThreads; ++t)
            size += FRuns[t * FPartitions + partition].Count;
        return size;
    }
    std::size_t Largest() const {
        std::size_t largest = 0;
        for (std::size_t p = 0; p < FPartitions; ++p)
            largest = std::max(largest, Size(p));
        return largest;
    }
    // Copies the entries of a partition, in order, to entries; gives how many.
    std::size_t Gather(std::size_t partition, TEntry *entries) const {
        TEntry *out = entries;
        for (unsigned t = 0; t < FThreads; ++t) {
            const TRun &run = FRuns[t * FPartitions + partition];
            std::size_t left = run.Count;
            for (std::uint32_t block = run.First; left > 0; block = FNextBlock[block]) {
                const std::size_t taken = std::min(left, BlockEntries);
                out = std::copy_n(&FEntries[std::size_t{block} * BlockEntries], taken, out);
                left -= taken;
            }
        }
        return static_cast<std::size_t>(out - entries);
    }

private:
    static constexpr std::size_t BlockEntries = 256;
    static constexpr std::uint32_t NoBlock = 0xFFFFFFFFU;

    // The blocks of one thread for one partition, chained through FNextBlock.
    struct TRun {
        std::uint32_t First = NoBlock;
        std::uint32_t Last = NoBlock;
        std::size_t Count = 0;
    };

    unsigned FBits;
    std::size_t FPartitions;
    unsigned FThreads;
    std::vector<TRun> FRuns;
    std::unique_ptr<TEntry[]> FEntries;
    std::unique_ptr<std::uint32_t[]> FNextBlock;
};

// Searches the right items of a partition among its left items, with memory of its own that it
// keeps from one partition to the next. Items are equal when their hashes are, and with
// CompareTexts only when their texts are too.
template <bool Fold, bool CompareTexts> class TPartitionSearch {
public:
    TPartitionSearch(const TItems &left, const TItems &right, std::size_t largest)
        : FLeftItems(left)
        , FRightItems(right) {
        FSlots.reserve(std::bit_ceil(std::max<std::size_t>(16, 2 * largest)));
        FNext.reserve(largest);
        PrefaultPages(FSlots.data(), FSlots.capacity() * sizeof(TSlot));
        PrefaultPages(FNext.data(), FNext.capacity() * sizeof(std::uint32_t));
    }

    void Run(const TEntry *lefts, std::size_t leftCount, const TEntry *rights,
             std::size_t rightCount, std::uint32_t *outcomes) {
        Index(lefts, leftCount);
        for (std::size_t k = 0; k < rightCount; ++k) {
            if (k + Ahead < rightCount)
                __builtin_prefetch(&outcomes[rights[k + Ahead].Index], 1);
            outcomes[rights[k].Index] = Take(rights[k]);
        }
    }

private:
    bool Equal(const TEntry &a, const TItems &aItems, const TEntry &b) const {
        if (a.Low != b.Low)
            return false;
        if constexpr (CompareTexts)
            return SameItems<Fold>(aItems, a.Index, FLeftItems, b.Index);
        return true;
    }

    // From the last left item to the first, so that each chain of equal items runs down the
    // list.
    void Index(const TEntry *lefts, std::size_t count) {
        FLefts = lefts;
        const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
        FSlots.assign(size, {0, EmptySlot});
        FNext.assign(count, NoNext);
        const std::size_t mask = size - 1;
        for (std::size_t k = count; k-- > 0;) {
            const TEntry &item = lefts[k];
            for (std::size_t s = item.Low & mask;; s = (s + 1) & mask) {
                TSlot &slot = FSlots[s];
                if (slot.Head == EmptySlot) {
                    slot = {item.Low, static_cast<std::uint32_t>(k)};
                    break;
                }
                if (slot.Low == item.Low && Equal(item, FLeftItems, lefts[slot.Head])) {
                    FNext[k] = slot.Head;
                    slot.Head = static_cast<std::uint32_t>(k);
                    break;
                }
            }
        }
    }

    std::uint32_t Take(const TEntry &item) {
        const std::size_t mask = FSlots.size() - 1;
        for (std::size_t s = item.Low & mask;; s = (s + 1) & mask) {
            TSlot &slot = FSlots[s];
            if (slot.Head == EmptySlot)
                return NotFound;
            const std::uint32_t head = slot.Head & ~Exhausted;
            if (slot.Low != item.Low || !Equal(item, FRightItems, FLefts[head]))
                continue;
            if (slot.Head & Exhausted)
                return Exhausted | FLefts[head].Index;
            slot.Head = FNext[head] == NoNext ? (head | Exhausted) : FNext[head];
            return FLefts[head].Index;
        }
    }

    const TItems &FLeftItems;
    const TItems &FRightItems;
    const TEntry *FLefts = nullptr;
    std::vector<TSlot> FSlots;
    std::vector<std::uint32_t> FNext;
};

// Whether the texts of the right items from to end agree with the answers that hashes gave
// them, each false answer given to failed; a right item that deletes a left item equal to it
// byte for byte gets its bit in sameBytes set, the others theirs cleared. The right items are
// read in order; where each left item of an answer starts is fetched first, then its text, so
// that the round trips to memory overlap.
template <bool Fold>
void CheckAnswers(const TItems &left, const TItems &right, const std::uint32_t *outcomes,
                  std::size_t from, std::size_t end, std::uint64_t *sameBytes,
                  const std::function<void(std::size_t)> &failed) {
    const auto answered = [&](std::size_t j) { return j < end && outcomes[j] != NotFound; };
    for (std::size_t j = from; j < end; ++j) {
        if (answered(j + 2 * Ahead))
            left.PrefetchStart(outcomes[j + 2 * Ahead] & ~Exhausted);
        if (answered(j + Ahead))
            __builtin_prefetch(left.Data() + left.Start(outcomes[j + Ahead] & ~Exhausted));
        const std::uint32_t outcome = outcomes[j];
        // Equal items are most often equal byte for byte, which costs less to tell.
        const bool same = answered(j) && SameLineBytes(right, j, left, outcome & ~Exhausted);
        SetBit(sameBytes, j, same && outcome < Exhausted);
        if (answered(j) && !same && !SameItems<Fold>(right, j, left, outcome & ~Exhausted))
            failed(j);
    }
}

// Searches partitions, each gathered into buffers of the caller's own that stay in the cache.
template <bool Fold, bool CompareTexts> class TPartitionsSearch {
public:
    TPartitionsSearch(const TItems &left, const TItems &right, const TPartitioned<Fold> &lefts,
                      const TPartitioned<Fold> &rights, std::size_t largest)
        : FLefts(lefts)
        , FRights(rights)
        , FSearch(left, right, largest)
        , FLeftEntries(HugeArray<TEntry>(largest))
        , FRightEntries(HugeArray<TEntry>(rights.Largest())) {}

    void Run(std::size_t partition, std::uint32_t *outcomes) {
        const std::size_t leftCount = FLefts.Gather(partition, FLeftEntries.get());
        FRightCount = FRights.Gather(partition, FRightEntries.get());
        FSearch.Run(FLeftEntries.get(), leftCount, FRightEntries.get(), FRightCount, outcomes);
    }
    // The right items of the partition searched last.
    std::span<const TEntry> Rights() const { return {FRightEntries.get(), FRightCount}; }

private:
    const TPartitioned<Fold> &FLefts;
    const TPartitioned<Fold> &FRights;
    TPartitionSearch<Fold, CompareTexts> FSearch;
    std::unique_ptr<TEntry[]> FLeftEntries;
    std::unique_ptr<TEntry[]> FRightEntries;
    std::size_t FRightCount = 0;
};

// Works out the outcome of every right item, and which delete a left item equal byte for byte
// (sameBytes, a bit a right item).
template <bool Fold>
void SolveAll(const TItems &left, const TItems &right, std::uint64_t hashBits,
              std::uint32_t *outcomes, std::uint64_t *sameBytes) {
    unsigned bits = 0;
    while ((left.Count() >> bits) > PartitionItems && bits < 20)
        ++bits;
    const unsigned threads = ThreadsFor(left.Count() + right.Count());
    const TPartitioned<Fold> lefts(left, bits, hashBits, threads);
    const TPartitioned<Fold> rights(right, bits, hashBits, threads);
    const std::size_t largest = lefts.Largest();
    std::atomic<std::size_t> nextPartition{0};
    OnThreads(threads, [&](unsigned) {
        TPartitionsSearch<Fold, false> search(left, right, lefts, rights, largest);
        for (std::size_t p = nextPartition++; p < lefts.Partitions(); p = nextPartition++)
            search.Run(p, outcomes);
    });
    // Two different texts that share a hash give an answer that their texts deny: the
    // partition they lie in is searched again, comparing texts throughout.
    std::vector<std::vector<std::size_t>> failed(threads);
    OnThreads(threads, [&](unsigned t) {
        // Whole words of bits a thread, which no other writes.
        const auto [from, to] = ShareOf((right.Count() + 63) / 64, t, threads);
        CheckAnswers<Fold>(left, right, outcomes, from * 64, std::min(to * 64, right.Count()),
                           sameBytes, [&](std::size_t j) {
                               failed[t].push_back(
                                   rights.PartitionOf(HashOf<Fold>(right, j, hashBits)));
                           });
    });
    std::vector<std::size_t> redo;
    for (const std::vector<std::size_t> &partitions : failed)
        redo.insert(redo.end(), partitions.begin(), partitions.end());
    std::sort(redo.begin(), redo.end());
    redo.erase(std::unique(redo.begin(), redo.end()), redo.end());
    if (redo.empty())
        return;
    TPartitionsSearch<Fold, true> search(left, right, lefts, rights, largest);
    for (const std::size_t p : redo) {
        search.Run(p, outcomes);
        for (const TEntry &entry : search.Rights()) {
            const std::uint32_t outcome = outcomes[entry.Index];
            SetBit(sameBytes, entry.Index,
                   outcome < Exhausted && SameLineBytes(right, entry.Index, left, outcome));
        }
    }
}

// The bits set in bits from from to end.
std::size_t CountBits(const std::vector<std::uint64_t> &bits, std::size_t from, std::size_t end) {
    std::size_t count = 0;
    for (std::size_t word = from / 64; word * 64 < end; ++word) {
        std::uint64_t set = bits[word];
        if (word == from / 64)
            set &= ~std::uint64_t{0} << (from % 64);
        if (word == (end - 1) / 64 && end % 64 != 0)
            set &= ~(~std::uint64_t{0} << (end % 64));
        count += static_cast<std::size_t>(std::popcount(set));
    }
    return count;
}

} // namespace

TDuplicateSearch::TDuplicateSearch(std::string_view left, std::string_view right,
                                   bool caseSensitive, std::uint64_t hashBits)
    : FLeft(left)
    , FRight(right)
    , FFold(!caseSensitive)
    , FHashBits(hashBits) {
    Start();
}

TDuplicateSearch::TDuplicateSearch(std::string_view left, std::span<const std::uint32_t> leftBreaks,
                                   std::string_view right,
                                   std::span<const std::uint32_t> rightBreaks, bool caseSensitive)
    : FLeft(left, leftBreaks)
    , FRight(right, rightBreaks)
    , FFold(!caseSensitive) {
    Start();
}

void TDuplicateSearch::Start() {
    if (FLeft.Count() > MaxItems || FRight.Count() > MaxItems)
        throw std::length_error("The list is too long to search.");
    FOutcomes.resize(FRight.Count());
    PrefaultPages(FOutcomes.data(), FOutcomes.size() * sizeof(std::uint32_t));
    FSameBytes.resize((FRight.Count() + 63) / 64);
    if (FFold)
        SolveAll<true>(FLeft, FRight, FHashBits, FOutcomes.data(), FSameBytes.data());
    else
        SolveAll<false>(FLeft, FRight, FHashBits, FOutcomes.data(), FSameBytes.data());
    // What each right item does, as bits that the steps count and the log reads.
    const std::size_t words = (FRight.Count() + 63) / 64;
    FDeletes.resize(words);
    FRemoves.resize(words);
    const unsigned threads = ThreadsFor(FRight.Count());
    std::vector<std::size_t> bounds(threads, 0);
    OnThreads(threads, [&](unsigned t) {
        const auto [from, to] = ShareOf(words, t, threads);
        for (std::size_t word = from; word < to; ++word) {
            std::uint64_t deletes = 0;
            std::uint64_t removes = 0;
            for (std::size_t j = word * 64; j < std::min(word * 64 + 64, FRight.Count()); ++j) {
                if (FOutcomes[j] >= Taken)
                    continue;
                const std::size_t span = FRight.NextStart(j) - FRight.Start(j);
                deletes |= std::uint64_t{1} << (j % 64);
                // Equal items are equally long: the right item tells whether the left one is
                // empty.
                if (span > 2 || !FRight.Item(j).empty())
                    removes |= std::uint64_t{1} << (j % 64);
                bounds[t] += span + 2;
            }
            FDeletes[word] = deletes;
            FRemoves[word] = removes;
        }
    });
    for (const std::size_t bound : bounds)
        FLogBound += bound;
}

void TDuplicateSearch::Advance(std::size_t count) {
    const std::size_t total = RightCount();
    const std::size_t end = total - FRightDone < count ? total : FRightDone + count;
    if (end > FRightDone) {
        FDeletedCount += CountBits(FDeletes, FRightDone, end);
        FRemovedCount += CountBits(FRemoves, FRightDone, end);
    }
    FRightDone = end;
}

std::vector<std::uint64_t> TDuplicateSearch::DeletedLeftBits(std::size_t rightItems) const {
    std::vector<std::uint64_t> bits((FLeft.Count() + 63) / 64, 0);
    for (std::size_t j = 0; j < rightItems; ++j)
        if (const std::uint32_t outcome = FOutcomes[j]; outcome < Taken)
            bits[outcome / 64] |= std::uint64_t{1} << (outcome % 64);
    return bits;
}

std::vector<std::uint32_t> TDuplicateSearch::DeletedLeftItems(std::size_t rightItems) const {
    const std::vector<std::uint64_t> bits = DeletedLeftBits(rightItems);
    std::vector<std::uint32_t> deleted;
    deleted.reserve(CountBits(FDeletes, 0, rightItems));
    for (std::size_t word = 0; word < bits.size(); ++word)
        ForEachBit(bits[word], word * 64, [&deleted](std::uint32_t i) { deleted.push_back(i); });
    return deleted;
}

std::string TDuplicateSearch::RemainingLeft() const {
    const std::vector<std::uint64_t> bits = DeletedLeftBits(FRightDone);
    const std::size_t count = FLeft.Count();
    const auto deleted = [&bits](std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1; };
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (!deleted(i))
            size += FLeft.End(i) - FLeft.Start(i) + 2;
    std::string remaining;
    remaining.reserve(size);
    AdviseHugePages(remaining.data(), remaining.capacity());
    // Kept items that end in CR LF follow one another in the text as they will in the result: a
    // run of them is one copy.
    const char *const text = FLeft.Data();
    std::size_t runStart = 0;
    std::size_t runEnd = 0;
    const auto flush = [&] {
        remaining.append(text + runStart, runEnd - runStart);
        runStart = runEnd;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (deleted(i))
            continue;
        const std::size_t start = FLeft.Start(i);
        if (FLeft.EndsWithCrLf(i)) {
            if (runEnd != start) {
                flush();
                runStart = start;
            }
            runEnd = FLeft.Start(i + 1);
        } else {
            flush();
            remaining.append(text + start, FLeft.End(i) - start);
            remaining.append("\r\n", 2);
        }
    }
    flush();
    const std::string_view left = FLeft.Text();
    const bool lastHasNoBreak = !left.empty() && left.back() != '\n' && left.back() != '\r';
    if (lastHasNoBreak && !deleted(count - 1))
        remaining.resize(remaining.size() - 2);
    return remaining;
}

namespace {

// Lines handed over in pieces of about LogPiece bytes, each line followed by CR LF but the last:
// the last two bytes written are held back until more come.
class TLogPieces final {
public:
    TLogPieces(const std::function<void(std::string_view)> &write, std::size_t sizeBound)
        : FWrite(write) {
        FPiece.reserve(std::min(LogPiece, sizeBound) + 2);
    }

    // Bytes of whole lines, each with its CR LF.
    void Add(std::string_view lines) {
        if (FPiece.size() + lines.size() > LogPiece && FPiece.size() > 2) {
            FWrite(std::string_view(FPiece).substr(0, FPiece.size() - 2));
            FPiece.erase(0, FPiece.size() - 2);
        }
        FPiece.append(lines);
    }
    void AddLine(std::string_view line) {
        Add(line);
        FPiece.append("\r\n", 2);
    }
    // Writes what is left but the last line's CR LF.
    void Finish() {
        if (FPiece.size() > 2)
            FWrite(std::string_view(FPiece).substr(0, FPiece.size() - 2));
    }

private:
    const std::function<void(std::string_view)> &FWrite;
    std::string FPiece;
};

} // namespace

// The removed items, a word of right items at a time. A left item deleted that is byte for byte
// its right item is copied from the right list, which is read in order, its line at once where
// it ends in CR LF; one that differs in case is fetched ahead of its turn.
void TDuplicateSearch::WriteLog(const std::function<void(std::string_view piece)> &write) const {
    TLogPieces log(write, LogSizeBound());
    const std::size_t words = (FRightDone + 63) / 64;
    // The removed items of a word that are done so far.
    const auto removesDone = [&](std::size_t word) {
        const std::uint64_t bits = FRemoves[word];
        if (word == words - 1 && FRightDone % 64 != 0)
            return bits & ~(~std::uint64_t{0} << (FRightDone % 64));
        return bits;
    };
    // Those whose text lies in the left list only.
    const auto fromLeft = [&](std::size_t word) {
        return word < words ? removesDone(word) & ~FSameBytes[word] : std::uint64_t{0};
    };
    for (std::size_t word = 0; word < words; ++word) {
        ForEachBit(fromLeft(word + 2), (word + 2) * 64,
                   [&](std::uint32_t j) { FLeft.PrefetchStart(FOutcomes[j]); });
        ForEachBit(fromLeft(word + 1), (word + 1) * 64, [&](std::uint32_t j) {
            __builtin_prefetch(FLeft.Data() + FLeft.Start(FOutcomes[j]));
        });
        const std::uint64_t same = FSameBytes[word];
        ForEachBit(removesDone(word), word * 64, [&](std::uint32_t j) {
            if (!((same >> (j % 64)) & 1)) {
                log.AddLine(FLeft.Item(FOutcomes[j]));
            } else if (FRight.EndsWithCrLf(j)) {
                log.Add(
                    FRight.Text().substr(FRight.Start(j), FRight.NextStart(j) - FRight.Start(j)));
            } else {
                log.AddLine(FRight.Item(j));
            }
        });
    }
    log.Add(FAdded);
    log.Finish();
}

std::string TDuplicateSearch::LogText() const {
    std::string text;
    text.reserve(LogSizeBound());
    WriteLog([&text](std::string_view piece) { text.append(piece); });
    return text;
}

void TDuplicateSearch::AddLogLine(std::string_view line) {
    FAdded.append(line);
    FAdded.append("\r\n", 2);
    ++FAddedLines;
}
