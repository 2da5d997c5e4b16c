#include "core/EarlyNearMisses.h"

#include "core/WorkThreads.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Near misses and explanations are kept in the order of their right items.
constexpr auto ByRight = [](const auto &a, const auto &b) { return a.Right < b.Right; };

} // namespace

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
                bits |= std::uint64_t{search.NoEqualItem(j)} << (j - first);
            FNoted[word] = bits;
        }
    });
}

void TEarlyNearMisses::Find() {
    std::vector<std::uint32_t> items;
    for (std::size_t word = 0; word < FNoted.size(); ++word)
        for (std::uint64_t bits = FNoted[word]; bits != 0; bits &= bits - 1)
            items.push_back(static_cast<std::uint32_t>(
                word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    FNear =
        FindNearMisses(FSearch.LeftItems(), FSearch.RightItems(), items, FSearch.CaseSensitive());
}

TMissReport ReportMisses(const TDuplicateSearch &search, TEarlyNearMisses &early) {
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
    std::vector<TNearMiss> near = std::move(early.FNear);
    if (!others.empty()) {
        const std::vector<TNearMiss> more =
            FindNearMisses(search.LeftItems(), search.RightItems(), others, search.CaseSensitive());
        std::vector<TNearMiss> all(near.size() + more.size());
        std::merge(near.begin(), near.end(), more.begin(), more.end(), all.begin(), ByRight);
        near = std::move(all);
    }
    if (near.empty())
        return report;
    THugeVector<TMissReport::TExplained> nearly;
    nearly.reserve(near.size());
    for (const TNearMiss &miss : near)
        nearly.push_back({miss.Right, miss.Left, TMissReport::TReason::NearMiss, miss.Kinds});
    THugeVector<TMissReport::TExplained> explained(report.Explained.size() + nearly.size());
    std::merge(report.Explained.begin(), report.Explained.end(), nearly.begin(), nearly.end(),
               explained.begin(), ByRight);
    report.Explained = std::move(explained);
    return report;
}
