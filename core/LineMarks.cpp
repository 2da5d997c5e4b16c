/*
 * Keeps a sorted list of line marks in step with edits to the text. Lines are found by binary
 * search, so each change must leave the marks ascending with one a line at most. Marks saved by
 * MarksOnLines before an edit can be handed to RestoreMarks when it is undone.
 */
#include "core/LineMarks.h"

#include <algorithm>

namespace {

TLineMarks::iterator FirstOnOrAfter(TLineMarks &marks, int line) {
    return std::lower_bound(marks.begin(), marks.end(), line,
                            [](const TLineMark &m, int l) { return m.Line < l; });
}

TLineMarks::const_iterator FirstOnOrAfter(const TLineMarks &marks, int line) {
    return std::lower_bound(marks.begin(), marks.end(), line,
                            [](const TLineMark &m, int l) { return m.Line < l; });
}

} // namespace

TLineMarks MarksOnLines(const TLineMarks &marks, int first, int last) {
    return {FirstOnOrAfter(marks, first), FirstOnOrAfter(marks, last + 1)};
}

void FollowEdit(TLineMarks &marks, int first, int oldLast, int newLast, bool fromLineStart,
                const std::function<bool(int line)> &emptyLine) {
    if (marks.empty())
        return;
    const auto begin = FirstOnOrAfter(marks, first);
    if (first != oldLast || first != newLast) {
        const int shift = newLast - oldLast;
        auto out = begin;
        for (auto mark = begin; mark != marks.end(); ++mark) {
            int line = mark->Line;
            if (line == first && first == oldLast)
                line = fromLineStart ? line + shift : line;
            else if (line == first)
                line = fromLineStart ? -1 : line;
            else if (line < oldLast)
                line = -1;
            else
                line += shift;
            // Two marks may land on one line; the earlier one stays.
            if (line < 0 || (out != marks.begin() && std::prev(out)->Line >= line))
                continue;
            *out++ = {line, mark->Value};
        }
        marks.erase(out, marks.end());
    }
    // Searched again, since the marks have new numbers now.
    const auto from = FirstOnOrAfter(marks, first);
    const auto to = FirstOnOrAfter(marks, newLast + 1);
    marks.erase(std::remove_if(
                    from, to, [&emptyLine](const TLineMark &mark) { return emptyLine(mark.Line); }),
                to);
}

void RestoreMarks(TLineMarks &marks, int first, int lastNow, int lastThen, const TLineMarks &kept) {
    const int shift = lastThen - lastNow;
    const auto from = FirstOnOrAfter(marks, first);
    const auto to = FirstOnOrAfter(marks, lastNow + 1);
    for (auto mark = to; mark != marks.end(); ++mark)
        mark->Line += shift;
    // The shift comes before this, as erasing invalidates to.
    const auto at = marks.erase(from, to);
    marks.insert(at, kept.begin(), kept.end());
}
