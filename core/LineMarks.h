#pragma once

#include "core/HugePages.h"

#include <functional>

// A mark on a line of a list, with a value its owner gives meaning to. A list may hold millions
// of them, in line order, one a line at most.
struct TLineMark {
    int Line;
    int Value;

    bool operator==(const TLineMark &) const = default;
};
using TLineMarks = THugeVector<TLineMark>;

// The marks on the lines first to last.
TLineMarks MarksOnLines(const TLineMarks &marks, int first, int last);

// Moves the marks after an edit that replaced the lines first to oldLast with the lines first to
// newLast; fromLineStart when the edit began where line first begins. Typing inside a line moves
// no mark. A line wholly inside the replaced text goes with its mark; the line where the edit
// ends keeps its mark on the line it ends up in, unless the line before keeps one there. A line
// the edit left empty (emptyLine says which) holds no item to mark.
void FollowEdit(TLineMarks &marks, int first, int oldLast, int newLast, bool fromLineStart,
                const std::function<bool(int line)> &emptyLine);

// Puts back the marks of the lines first to lastThen, which an edit made the lines first to
// lastNow: the marks now on those go, those after them move by lastThen - lastNow, and kept
// takes their place.
void RestoreMarks(TLineMarks &marks, int first, int lastNow, int lastThen, const TLineMarks &kept);
