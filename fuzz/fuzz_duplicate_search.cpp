// Differential fuzzing of the duplicate search engine against the literal nested scan, with the
// report of the right items that deleted nothing and why.
#include "core/ByteLines.h"
#include "core/DuplicateSearch.h"
#include "core/MissReport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Without caseSensitive only the bytes a to z are folded, to upper case, so letters outside ASCII
// still have to match byte for byte.
bool Equal(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (!caseSensitive) {
            x = (x >= 'a' && x <= 'z') ? char(x - 32) : x;
            y = (y >= 'a' && y <= 'z') ? char(y - 32) : y;
        }
        if (x != y)
            return false;
    }
    return true;
}

struct Reference {
    std::string remaining;
    std::string removed;
    size_t removedCount = 0;
    // The right items, not empty, that deleted nothing.
    std::vector<std::uint32_t> unmatched;
};

Reference Scan(std::string_view left, std::string_view right, bool caseSensitive) {
    std::vector<std::string_view> items = SplitItems(left);
    // The 0 for an empty list only keeps size() - 1 from wrapping; the loops over items do not run
    // then.
    const size_t originalLast = items.empty() ? 0 : items.size() - 1;
    // The index each remaining item had in left. It is erased in step with items, so that the
    // original last item can still be told after others have gone.
    std::vector<size_t> origin(items.size());
    for (size_t i = 0; i < origin.size(); ++i)
        origin[i] = i;
    Reference result;
    const std::vector<std::string_view> rights = SplitItems(right);
    for (size_t j = 0; j < rights.size(); ++j) {
        const std::string_view r = rights[j];
        bool found = false;
        // A right item takes at most the first equal left item: with left items a, b, a and one
        // right item a, the items b, a remain. A second a on the right would take the other one.
        for (size_t i = 0; i < items.size() && !found; ++i) {
            if (!Equal(items[i], r, caseSensitive))
                continue;
            // An empty item that matches is erased too, but is neither logged nor counted.
            if (!items[i].empty()) {
                // The count before the increment is 0 for the first item, so breaks stand only
                // between logged items.
                if (result.removedCount++)
                    result.removed += "\r\n";
                result.removed.append(items[i]);
            }
            items.erase(items.begin() + i);
            origin.erase(origin.begin() + i);
            found = true;
        }
        // Indices are added in rising order, which the binary search in the fuzz entry relies on.
        if (!found && !r.empty())
            result.unmatched.push_back(std::uint32_t(j));
    }
    // Only the original last item can lack a break. From "a\r\nb", taking b leaves "a\r\n", while
    // taking a leaves "b".
    const bool lastHadNoBreak = !left.empty() && !EndsWithLineBreak(left);
    for (size_t i = 0; i < items.size(); ++i) {
        result.remaining.append(items[i]);
        if (!(lastHadNoBreak && origin[i] == originalLast))
            result.remaining += "\r\n";
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const bool caseSensitive = data[0] & 1;
    // Steps run from 1 to 16, taken from bits that the case flag does not use: a first byte of 7
    // gives case-sensitive and step 4.
    const size_t step = 1 + (data[0] >> 1) % 16;
    // The divisor is at least 1 here, and split is at most size - 2, the length of body, so either
    // side may be empty.
    const size_t split = data[1] % (size - 1);
    const std::string_view body(reinterpret_cast<const char *>(data) + 2, size - 2);
    const std::string_view left = body.substr(0, split);
    const std::string_view right = body.substr(split);

    TDuplicateSearch search(left, right, caseSensitive);
    while (!search.Finished())
        search.Advance(step);
    const Reference expected = Scan(left, right, caseSensitive);
    if (search.RemainingLeft() != expected.remaining || search.LogText() != expected.removed ||
        search.RemovedCount() != expected.removedCount)
        std::abort();

    const TMissReport report = ReportMisses(search);
    if (!std::equal(report.Unmatched.begin(), report.Unmatched.end(), expected.unmatched.begin(),
                    expected.unmatched.end()))
        std::abort();
    const std::vector<std::string_view> lefts = SplitItems(left);
    const std::vector<std::string_view> rights = SplitItems(right);
    for (const TMissReport::TExplained &explained : report.Explained) {
        // Left is checked before it indexes lefts below; finding Right among the unmatched indices
        // also proves it is within rights.
        if (explained.Left >= lefts.size() ||
            !std::binary_search(expected.unmatched.begin(), expected.unmatched.end(),
                                explained.Right))
            std::abort();
        // A taken item names a left item equal to it; a near miss one that is not.
        const bool equal = Equal(lefts[explained.Left], rights[explained.Right], caseSensitive);
        if (equal != (explained.Reason == TMissReport::TReason::EqualItemsTaken))
            std::abort();
    }
    return 0;
}
