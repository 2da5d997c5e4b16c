#include "core/MissReport.h"

#include "core/BitWords.h"
#include "core/WorkThreads.h"

#include <algorithm>
#include <bit>

namespace {

bool IsEmptyItem(const TTextItems &items, std::size_t index) {
    const std::size_t next =
        index + 1 < items.Count() ? items.Start(index + 1) : items.Text().size();
    // An item with a line break of two bytes or less after it may be empty; most are longer.
    return next - items.Start(index) <= 2 && items.Item(index).empty();
}

// Right items are looked at 64 at a time, as the bits of a word: which of them missed, and
// which of those found their equal left items taken. Whether an item was deleted follows no
// pattern, so a branch on it would be mispredicted half of the time.
constexpr std::size_t BlockItems = 64;

struct TBlock {
    std::uint64_t Missed = 0;
    std::uint64_t Taken = 0;
};

TBlock BlockAt(const TDuplicateSearch &search, std::size_t block) {
    const std::size_t first = block * BlockItems;
    const std::size_t end = std::min(search.RightItemsDone(), first + BlockItems);
    TBlock bits;
    for (std::size_t j = first; j < end; ++j) {
        const std::uint64_t missed =
            std::uint64_t{!search.Deleted(j)} & std::uint64_t{!IsEmptyItem(search.RightItems(), j)};
        const std::uint64_t taken = search.Miss(j) == TDuplicateSearch::TMiss::EqualItemsTaken;
        bits.Missed |= missed << (j - first);
        bits.Taken |= (missed & taken) << (j - first);
    }
    return bits;
}

} // namespace

TMissReport ReportMisses(const TDuplicateSearch &search, bool nearMisses) {
    const std::size_t blocks = (search.RightItemsDone() + BlockItems - 1) / BlockItems;
    // Each thread counts the misses of its share of the right items first, so that it can then
    // write them where they go in the whole.
    const unsigned threads = ThreadsFor(search.RightItemsDone());
    struct TCounts {
        std::size_t Unmatched = 0;
        std::size_t Taken = 0;
    };
    std::vector<TCounts> counts(threads + 1);
    THugeVector<TBlock> bits(blocks);
    OnThreads(threads, [&](unsigned t) {
        const auto [from, to] = ShareOf(blocks, t, threads);
        TCounts &own = counts[t + 1];
        for (std::size_t b = from; b < to; ++b) {
            bits[b] = BlockAt(search, b);
            own.Unmatched += static_cast<std::size_t>(std::popcount(bits[b].Missed));
            own.Taken += static_cast<std::size_t>(std::popcount(bits[b].Taken));
        }
    });
    for (unsigned t = 1; t <= threads; ++t) {
        counts[t].Unmatched += counts[t - 1].Unmatched;
        counts[t].Taken += counts[t - 1].Taken;
    }
    const TCounts &total = counts[threads];
    TMissReport report;
    report.Unmatched.resize(total.Unmatched);
    report.Explained.resize(total.Taken);
    OnThreads(threads, [&](unsigned t) {
        const auto [from, to] = ShareOf(blocks, t, threads);
        std::uint32_t *unmatched = report.Unmatched.data() + counts[t].Unmatched;
        TMissReport::TExplained *explained = report.Explained.data() + counts[t].Taken;
        for (std::size_t b = from; b < to; ++b) {
            const TBlock block = bits[b];
            const std::size_t first = b * BlockItems;
            // The taken items are passed over by the search for near misses.
            ForEachBit(block.Missed, first, [&](std::uint32_t j) {
                *unmatched++ = (block.Taken >> (j - first)) & 1 ? j | PassedOver : j;
            });
            ForEachBit(block.Taken, first, [&](std::uint32_t j) {
                *explained++ = {j, static_cast<std::uint32_t>(search.LastEqualLeftItem(j)),
                                TMissReport::TReason::EqualItemsTaken, TNearMissKinds()};
            });
        }
    });
    const std::vector<TNearMiss> near =
        nearMisses ? FindNearMisses(search.LeftItems(), search.RightItems(), report.Unmatched,
                                    search.CaseSensitive())
                   : std::vector<TNearMiss>();
    for (std::uint32_t &j : report.Unmatched)
        j &= ~PassedOver;
    ExplainNearMisses(report, near);
    return report;
}

void ExplainNearMisses(TMissReport &report, const std::vector<TNearMiss> &near) {
    if (near.empty())
        return;
    // Both are in the order of the right items.
    THugeVector<TMissReport::TExplained> explained = std::move(report.Explained);
    report.Explained.clear();
    report.Explained.reserve(explained.size() + near.size());
    auto e = explained.begin();
    for (const TNearMiss &miss : near) {
        for (; e != explained.end() && e->Right < miss.Right; ++e)
            report.Explained.push_back(*e);
        report.Explained.push_back(
            {miss.Right, miss.Left, TMissReport::TReason::NearMiss, miss.Kinds});
    }
    report.Explained.insert(report.Explained.end(), e, explained.end());
}
