#pragma once

#include "core/DuplicateSearch.h"
#include "core/MissReport.h"
#include "core/NearMisses.h"

#include <vector>

// The near misses of the right items that no left item equals, looked for while the search
// still takes its items in order: the search knows which right items those are from the start,
// and the search for near misses reads only the lists. ReportMisses then adds the other misses:
// those whose equal left items were taken.
class TEarlyNearMisses final {
public:
    explicit TEarlyNearMisses(const TDuplicateSearch &search)
        : FSearch(search) {}
    TEarlyNearMisses(const TEarlyNearMisses &) = delete;
    TEarlyNearMisses &operator=(const TEarlyNearMisses &) = delete;

    // Looks for their near misses, once. It reads only the lists, never what the search has
    // done, so another thread may run it beside Advance.
    void Find();

private:
    friend TMissReport ReportMisses(const TDuplicateSearch &search, const TEarlyNearMisses &early);

    const TDuplicateSearch &FSearch;
    std::vector<TNearMiss> FNear;
};

// The report of a search that has processed every right item, with the near misses that early
// found: its Find must have returned.
TMissReport ReportMisses(const TDuplicateSearch &search, const TEarlyNearMisses &early);
