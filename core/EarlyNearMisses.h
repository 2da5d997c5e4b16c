#pragma once

#include "core/DuplicateSearch.h"
#include "core/MissReport.h"
#include "core/NearMisses.h"

#include <cstdint>
#include <vector>

// The near misses of the right items that no left item equals, looked for while the search
// still takes its items in order. Comparing texts can deny an equality that hashes gave but
// never make one, so the hashes already tell which right items those are; and the search for
// near misses reads only the lists. ReportMisses then looks only at the other misses: those
// whose equal left items were taken, and any whose hashed answer the texts denied.
class TEarlyNearMisses final {
public:
    // Notes the right items that no left item equals: on the search's thread, before Advance.
    explicit TEarlyNearMisses(const TDuplicateSearch &search);
    TEarlyNearMisses(const TEarlyNearMisses &) = delete;
    TEarlyNearMisses &operator=(const TEarlyNearMisses &) = delete;

    // Looks for their near misses, once. It reads only the lists, never what the search has
    // done, so another thread may run it beside Advance.
    void Find();

private:
    friend TMissReport ReportMisses(const TDuplicateSearch &search, const TEarlyNearMisses &early);
    bool Noted(std::size_t rightIndex) const {
        return (FNoted[rightIndex / 64] >> (rightIndex % 64)) & 1;
    }

    const TDuplicateSearch &FSearch;
    // One bit per right item, set when no left item equals it.
    std::vector<std::uint64_t> FNoted;
    std::vector<TNearMiss> FNear;
};

// The report of a search that has processed every right item, with the near misses that early
// found: its Find must have returned.
TMissReport ReportMisses(const TDuplicateSearch &search, const TEarlyNearMisses &early);
