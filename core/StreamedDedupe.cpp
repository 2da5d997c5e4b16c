/*
 * Copies a list to a sink in one pass, dropping repeats: a table remembers the items met so far,
 * and an item goes out when first met.
 */
#include "core/StreamedDedupe.h"

#include "core/HashedItems.h"
#include "core/ItemCounts.h"

#include <limits>
#include <new>

TDedupeTotals RemoveDuplicatesStreamed(TListBytes &bytes, TTextEncoding encoding,
                                       TItemSink &result) {
    using TTable = TItemCounts<true>;
    TTable seen(std::numeric_limits<std::size_t>::max());
    TDedupeTotals totals;
    TItemReader reader(bytes, encoding);
    ForEachHashedItem(reader, seen, [&](std::string_view item, std::uint64_t hash, bool) {
        const TTable::TRecord record = seen.Add(item, hash);
        if (record == 0) // more distinct items than the table can place
            throw std::bad_alloc();
        // First serves as a mark here: 0 until the item is passed on, then 1.
        if (seen.First(record) > 0) {
            ++totals.Removed;
            return;
        }
        seen.SetFirst(record, 1);
        result.Add(item, true);
        // An empty item reaches the sink too, but is not counted as kept.
        totals.Kept += !item.empty();
    });
    bytes.Rewind();
    return totals;
}
