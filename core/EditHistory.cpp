/*
 * Keeps the steps that undo and redo walk through, with FDone counting the applied ones: steps
 * before it can be undone, steps from it on redone. An edit either grows the last typing step or
 * drops the redo steps and adds its own, while a whole replacement leaves itself as the sole step.
 * Undo and redo move FDone and hand the step to one shared routine, which changes the text and
 * reports what changed. FSavePoint is a value of FDone, so whatever erases steps must adjust it.
 */
#include "core/EditHistory.h"

#include <algorithm>
#include <utility>

namespace {

int LineBreaks(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

void TEditHistory::DropRedo() {
    // With five steps saved at 5 and undone to 3, a new edit erases the steps leading to the saved
    // text, so no count may stand for it any more; a save point of 3 or less stays valid.
    if (FSavePoint != NoSavePoint && FSavePoint > FDone)
        FSavePoint = NoSavePoint;
    FSteps.erase(FSteps.begin() + static_cast<std::ptrdiff_t>(FDone), FSteps.end());
}

bool TEditHistory::JoinsLastStep(std::size_t position, std::string_view removed,
                                 std::string_view inserted, bool typing) const {
    // A step the save point stands after must stay whole, or undo could not reach that text.
    if (!typing || !FGroupOpen || FDone == 0 || FDone != FSteps.size() || FSavePoint == FDone)
        return false;
    const TStep &last = FSteps.back();
    const TChange &change = last.Change;
    if (!last.Typing || removed.empty() == inserted.empty())
        return false;
    // An insertion of 3 bytes at 10 is continued only by one at 13.
    if (removed.empty())
        return change.Removed.empty() && change.Position + change.Inserted.size() == position;
    // Backspace removes what stands before the last removal, Delete what follows it.
    return change.Inserted.empty() &&
           (position + removed.size() == change.Position || position == change.Position);
}

void TEditHistory::RecordEdit(std::size_t position, std::string_view removed,
                              std::string_view inserted, TSelectionState before,
                              TSelectionState after, bool typing) {
    if (JoinsLastStep(position, removed, inserted, typing)) {
        TStep &last = FSteps.back();
        TChange &change = last.Change;
        if (removed.empty())
            change.Inserted.append(inserted);
        else if (position == change.Position)
            change.Removed.append(removed);
        else {
            // Backspace works leftwards, so its bytes go in front and the start moves: removing 1
            // byte at 9 after a removal at 10 leaves the step at 9. Before stays that of the first
            // edit.
            change.Removed.insert(0, removed);
            change.Position = position;
        }
        last.After = after;
        return;
    }
    DropRedo();
    TStep step;
    step.Change = {position, std::string(removed), std::string(inserted)};
    step.Typing = typing;
    step.Before = before;
    step.After = after;
    FSteps.push_back(std::move(step));
    FDone = FSteps.size();
    FGroupOpen = typing;
}

void TEditHistory::RecordReplacement(TTextBuffer &&before, TSelectionState selectionBefore,
                                     int tag) {
    DropRedo();
    // The steps before this one were made on a text that undo could no longer bring back.
    FSavePoint = FSavePoint == FDone ? 0 : NoSavePoint;
    FSteps.clear();
    TStep step;
    step.Other.Swap(before);
    step.Whole = true;
    step.Tag = tag;
    step.Before = selectionBefore;
    FSteps.push_back(std::move(step));
    FDone = 1;
    FGroupOpen = false;
}

void TEditHistory::Clear() {
    FSteps.clear();
    FDone = 0;
    FSavePoint = NoSavePoint;
    FGroupOpen = false;
}

TEditHistory::TApplied TEditHistory::Undo(TTextBuffer &text) {
    // FDone must be above 0; it drops first, since the last applied step is at FDone - 1.
    return Apply(FSteps[--FDone], text, true);
}

TEditHistory::TApplied TEditHistory::Redo(TTextBuffer &text) {
    return Apply(FSteps[FDone++], text, false);
}

TEditHistory::TApplied TEditHistory::Apply(TStep &step, TTextBuffer &text, bool undo) {
    // Otherwise typing after an undo and redo could join the old step.
    FGroupOpen = false;
    TApplied applied;
    applied.Selection = undo ? step.Before : step.After;
    if (step.Whole) {
        // Swapping serves both directions: the step then holds the text needed to go back.
        text.Swap(step.Other);
        applied.Whole = true;
        applied.ReplacementTag = step.Tag;
        applied.Replaced = &step.Other;
        return applied;
    }
    // What the text holds now gives way to what it held on the other side of the step.
    const TChange &change = step.Change;
    const std::string &now = undo ? change.Inserted : change.Removed;
    const std::string &other = undo ? change.Removed : change.Inserted;
    text.Replace(change.Position, change.Position + now.size(), other);
    applied.Position = change.Position;
    applied.OldLength = now.size();
    applied.NewLength = other.size();
    // Negative when line breaks go: undoing an insertion of two gives -2.
    applied.LinesAdded = LineBreaks(other) - LineBreaks(now);
    applied.Removed = now;
    return applied;
}

void TEditHistory::MarkSaved() {
    FSavePoint = FDone;
    FGroupOpen = false;
}
