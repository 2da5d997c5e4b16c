#include "core/EarlyNearMisses.h"

#include "core/BitWords.h"
#include "core/WorkThreads.h"

#include <algorithm>

TEarlyNearMisses::TEarlyNearMisses(const TDuplicateSearch &search)
    : FSearch(search)
    , FNoted((search.RightCount() + 63) / 64, 0) {
    const std::size_t count = search.RightCount();
    const unsigned threads = ThreadsFor(count);
    // Each thread writes words of its own.
    OnThreads(threads, [&](unsigned t) {
        const auto [from, to] = ShareOf(FNoted.size(), t, threads);
        for (std::size_t word = from; word < to; ++word) {
            const std::size_t first = word * 64;
            const std::size_t end = std::min(count, first + 64);
            std::uint64_t bits = 0;
            for (std::size_t j = first; j < end; ++j)
                bits |= std::uint64_t{search.Miss(j) == TDuplicateSearch::TMiss::NoEqualItem}
                        << (j - first);
            FNoted[word] = bits;
        }
    });
}

void TEarlyNearMisses::Find() {
    std::vector<std::uint32_t> items;
    for (std::size_t word = 0; word < FNoted.size(); ++word)
        ForEachBit(FNoted[word], word * 64, [&](std::uint32_t j) { items.push_back(j); });
    FNear =
        FindNearMisses(FSearch.LeftItems(), FSearch.RightItems(), items, FSearch.CaseSensitive());
}

TMissReport ReportMisses(const TDuplicateSearch &search, const TEarlyNearMisses &early) {
    TMissReport report = ReportMisses(search, false);
    // So far the explanations are the misses whose equal items were taken. The other misses
    // not noted early are those whose hashed answer the texts denied: rare, and looked up now.
    std::vector<std::uint32_t> others;
    auto taken = report.Explained.cbegin();
    for (const std::uint32_t j : report.Unmatched) {
        if (taken != report.Explained.cend() && taken->Right == j)
            ++taken;
        else if (!early.Noted(j))
            others.push_back(j);
    }
    ExplainNearMisses(report, early.FNear);
    if (!others.empty())
        ExplainNearMisses(report, FindNearMisses(search.LeftItems(), search.RightItems(), others,
                                                 search.CaseSensitive()));
    return report;
}
