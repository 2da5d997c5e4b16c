#pragma once

#include "core/DuplicateSearch.h"
#include "core/HugePages.h"
#include "core/NearMisses.h"

#include <cstdint>
#include <vector>

// What a run of "Find duplicates" tells of the right items that deleted nothing.
struct TMissReport {
    enum class TReason : std::uint8_t {
        // Every equal left item was taken by right items before this one.
        EqualItemsTaken,
        // A left item equals it once both are normalized (NearMisses.h).
        NearMiss,
    };
    struct TExplained {
        std::uint32_t Right;
        // Numbered as before the run: the last of the equal left items, or the near miss.
        std::uint32_t Left;
        TReason Reason;
        // For a near miss, the normalizations it took.
        TNearMissKinds Kinds;
    };

    // The right items that are not empty and deleted nothing, in order.
    THugeVector<std::uint32_t> Unmatched;
    // Those of them whose miss the run can explain, in order.
    THugeVector<TExplained> Explained;
};

// The report of a search that has processed every right item; without nearMisses, only the
// misses whose equal left items were all taken are explained.
TMissReport ReportMisses(const TDuplicateSearch &search, bool nearMisses = true);

// Adds near misses of right items that report leaves unexplained (in the order of the right
// items) to its explanations.
void ExplainNearMisses(TMissReport &report, const std::vector<TNearMiss> &near);
