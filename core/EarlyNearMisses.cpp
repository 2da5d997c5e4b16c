#include "core/EarlyNearMisses.h"

#include <cstdint>

void TEarlyNearMisses::Find() {
    std::size_t count = 0;
    for (std::size_t j = 0; j < FSearch.RightCount(); ++j)
        count += FSearch.Miss(j) == TDuplicateSearch::TMiss::NoEqualItem;
    std::vector<std::uint32_t> items;
    items.reserve(count);
    for (std::size_t j = 0; j < FSearch.RightCount(); ++j)
        if (FSearch.Miss(j) == TDuplicateSearch::TMiss::NoEqualItem)
            items.push_back(static_cast<std::uint32_t>(j));
    FNear =
        FindNearMisses(FSearch.LeftItems(), FSearch.RightItems(), items, FSearch.CaseSensitive());
}

TMissReport ReportMisses(const TDuplicateSearch &search, const TEarlyNearMisses &early) {
    // So far the explanations are the misses whose equal items were taken; every other miss was
    // noted early.
    TMissReport report = ReportMisses(search, false);
    ExplainNearMisses(report, early.FNear);
    return report;
}
