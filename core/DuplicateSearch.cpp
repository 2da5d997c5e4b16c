#include "core/DuplicateSearch.h"

#include "core/ByteFold.h"
#include "core/HugePages.h"
#include "core/LineBreakScan.h"
#include "core/WorkThreads.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Left and right items of a list: positions below 2^31, so that an outcome has a bit to spare.
constexpr std::size_t MaxItems = 0x7FFFFFF0U;
// Left items per partition, about: the index of so many fits the cache.
constexpr std::size_t PartitionItems = 8192;
// Items looked ahead of their use, so that their texts are on the way from memory.
constexpr std::size_t Ahead = 16;
// Right items looked ahead in the steps: half of them find nothing and take no time.
constexpr std::size_t StepsAhead = 32;

constexpr std::uint32_t NoNext = 0xFFFFFFFFU;
constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;
// Set in a slot's head when every left item of that hash is deleted; the head still names one
// of them.
constexpr std::uint32_t Exhausted = 0x80000000U;

// An item sorted into its partition, with the two halves of its hash.
struct TEntry {
    std::uint32_t Index;
    std::uint32_t Low;
    std::uint32_t High;
};

struct TSlot {
    std::uint32_t Low;
    // The topmost remaining left item of the slot's hash, as a position in the partition;
    // flagged Exhausted when none remains.
    std::uint32_t Head;
};

// A buffer of count elements, left unwritten, on 2 MB pages where it is large.
template <typename T> std::unique_ptr<T[]> HugeArray(std::size_t count) {
    std::unique_ptr<T[]> array(new T[count]);
    AdviseHugePages(array.get(), count * sizeof(T));
    return array;
}

} // namespace

// The search.

namespace {

using TItems = TTextItems;

// The items of one side, hashed and placed in partitions by the top bits of their hashes, the
// items of a partition in the order of the list.
template <bool Fold> class TPartitioned {
public:
    TPartitioned(const TItems &items, unsigned bits, std::uint64_t hashBits, unsigned threads)
        : FPartitions(std::size_t{1} << bits)
        , FEntries(HugeArray<TEntry>(items.Count()))
        , FFirst(FPartitions + 1, 0) {
        const std::size_t count = items.Count();
        const char *const data = items.Data();
        const char *const end = data + items.Text().size();
        const auto hashOf = [&](std::size_t i) {
            const std::size_t start = items.Start(i);
            return HashItem<Fold>(data + start, items.End(i) - start, end) & hashBits;
        };
        const auto partitionOf = [bits](std::uint64_t hash) {
            return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> (64 - bits));
        };
        // Each thread takes a run of items; its items go into every partition after those of
        // the threads before it, so each partition keeps the order of the list. The items are
        // hashed twice, once to count them and once to place them: cheaper than keeping every
        // hash in memory.
        std::vector<std::vector<std::size_t>> next(threads, std::vector<std::size_t>(FPartitions));
        const auto range = [count, threads](unsigned t) { return ShareOf(count, t, threads); };
        OnThreads(threads, [&](unsigned t) {
            const auto [from, to] = range(t);
            for (std::size_t i = from; i < to; ++i)
                ++next[t][partitionOf(hashOf(i))];
        });
        std::size_t position = 0;
        for (std::size_t p = 0; p < FPartitions; ++p) {
            FFirst[p] = position;
            for (unsigned t = 0; t < threads; ++t)
                position += std::exchange(next[t][p], position);
        }
        FFirst[FPartitions] = position;
        OnThreads(threads, [&](unsigned t) {
            const auto [from, to] = range(t);
            for (std::size_t i = from; i < to; ++i) {
                const std::uint64_t hash = hashOf(i);
                FEntries[next[t][partitionOf(hash)]++] = {static_cast<std::uint32_t>(i),
                                                          static_cast<std::uint32_t>(hash),
                                                          static_cast<std::uint32_t>(hash >> 32)};
            }
        });
    }

    std::size_t Partitions() const { return FPartitions; }
    const TEntry *Begin(std::size_t partition) const { return &FEntries[FFirst[partition]]; }
    std::size_t Size(std::size_t partition) const {
        return FFirst[partition + 1] - FFirst[partition];
    }
    std::size_t Largest() const {
        std::size_t largest = 0;
        for (std::size_t p = 0; p < FPartitions; ++p)
            largest = std::max(largest, Size(p));
        return largest;
    }

private:
    std::size_t FPartitions;
    std::unique_ptr<TEntry[]> FEntries;
    std::vector<std::size_t> FFirst;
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
        if (a.Low != b.Low || a.High != b.High)
            return false;
        if constexpr (CompareTexts) {
            const std::string_view x = aItems.Item(a.Index);
            const std::string_view y = FLeftItems.Item(b.Index);
            return x.size() == y.size() &&
                   EqualItems<Fold>(x.data(), aItems.Data() + aItems.Text().size(), y.data(),
                                    FLeftItems.Data() + FLeftItems.Text().size(), x.size());
        }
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
                return 0xFFFFFFFFU;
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

template <bool Fold, bool CompareTexts>
void SolveAll(const TItems &left, const TItems &right, std::uint64_t hashBits,
              std::uint32_t *outcomes) {
    unsigned bits = 0;
    while ((left.Count() >> bits) > PartitionItems && bits < 20)
        ++bits;
    const unsigned threads = ThreadsFor(left.Count() + right.Count());
    const TPartitioned<Fold> lefts(left, bits, hashBits, threads);
    const TPartitioned<Fold> rights(right, bits, hashBits, threads);
    const std::size_t largest = lefts.Largest();
    std::atomic<std::size_t> nextPartition{0};
    OnThreads(threads, [&](unsigned) {
        TPartitionSearch<Fold, CompareTexts> search(left, right, largest);
        for (std::size_t p = nextPartition++; p < lefts.Partitions(); p = nextPartition++)
            search.Run(lefts.Begin(p), lefts.Size(p), rights.Begin(p), rights.Size(p), outcomes);
    });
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
    Solve(false);
    FDeleted.assign((FLeft.Count() + 63) / 64, 0);
    // The deleted items can never outgrow every left item with a CR LF, and the caller's lines
    // are few; untouched capacity costs no memory.
    FLog.reserve(FLeft.Text().size() + 2 * FLeft.Count() + 256);
    AdviseHugePages(FLog.data(), FLog.capacity());
}

void TDuplicateSearch::Solve(bool compareTexts) {
    if (FOutcomes.empty()) {
        FOutcomes.reserve(FRight.Count());
        AdviseHugePages(FOutcomes.data(), FRight.Count() * sizeof(std::uint32_t));
        FOutcomes.resize(FRight.Count());
    }
    std::uint32_t *const outcomes = FOutcomes.data();
    if (FFold)
        compareTexts ? SolveAll<true, true>(FLeft, FRight, FHashBits, outcomes)
                     : SolveAll<true, false>(FLeft, FRight, FHashBits, outcomes);
    else
        compareTexts ? SolveAll<false, true>(FLeft, FRight, FHashBits, outcomes)
                     : SolveAll<false, false>(FLeft, FRight, FHashBits, outcomes);
    FTextsCompared = compareTexts;
}

bool TDuplicateSearch::Holds(std::size_t rightIndex, std::uint32_t outcome) const {
    if (outcome == NotFound)
        return true;
    const std::string_view a = FRight.Item(rightIndex);
    const std::string_view b = FLeft.Item(outcome & ~Taken);
    if (a.size() != b.size())
        return false;
    // The texts' own ends let the last bytes of an item be read as one word.
    return FFold ? EqualItems<true>(a.data(), FRight.Data() + FRight.Text().size(), b.data(),
                                    FLeft.Data() + FLeft.Text().size(), a.size())
                 : a == b;
}

void TDuplicateSearch::Advance(std::size_t count) {
    const std::size_t total = RightCount();
    const std::size_t end = total - FRightDone < count ? total : FRightDone + count;
    for (std::size_t j = FRightDone; j < end; ++j) {
        // The left item of a later step, also one of the next call: first where it starts and
        // its bit, then its text.
        if (j + 2 * StepsAhead < total && FOutcomes[j + 2 * StepsAhead] != NotFound) {
            const std::uint32_t index = FOutcomes[j + 2 * StepsAhead] & ~Taken;
            FLeft.PrefetchStart(index);
            __builtin_prefetch(&FDeleted[index / 64], 1);
        }
        if (j + StepsAhead < total && FOutcomes[j + StepsAhead] != NotFound)
            __builtin_prefetch(FLeft.Data() + FLeft.Start(FOutcomes[j + StepsAhead] & ~Taken));
        // Two different texts that share a hash would have given an answer that their texts
        // deny: the whole answer is then worked out again from the texts.
        if (!FTextsCompared && !Holds(j, FOutcomes[j]))
            Solve(true);
        const std::uint32_t outcome = FOutcomes[j];
        if (outcome >= Taken)
            continue;
        // Logged before anything changes, so a failure leaves the state consistent.
        const std::string_view item = FLeft.Item(outcome);
        if (!item.empty()) {
            FLog.append(item);
            FLog.append("\r\n", 2);
            ++FRemovedCount;
        }
        FDeleted[outcome / 64] |= std::uint64_t{1} << (outcome % 64);
        ++FDeletedCount;
    }
    FRightDone = end;
}

std::vector<std::uint32_t> TDuplicateSearch::DeletedLeftItems() const {
    std::vector<std::uint32_t> deleted;
    deleted.reserve(FDeletedCount);
    for (std::size_t word = 0; word < FDeleted.size(); ++word)
        for (std::uint64_t bits = FDeleted[word]; bits != 0; bits &= bits - 1)
            deleted.push_back(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
    return deleted;
}

std::string TDuplicateSearch::RemainingLeft() const {
    const std::size_t count = FLeft.Count();
    const auto deleted = [this](std::size_t i) { return (FDeleted[i / 64] >> (i % 64)) & 1; };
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

std::string_view TDuplicateSearch::LogText() const {
    std::string_view text = FLog;
    if (!text.empty())
        text.remove_suffix(2);
    return text;
}

void TDuplicateSearch::AddLogLine(std::string_view line) {
    FLog.append(line);
    FLog.append("\r\n", 2);
}
