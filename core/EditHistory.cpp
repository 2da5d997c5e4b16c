#include "core/EditHistory.h"

#include <algorithm>
#include <utility>

namespace {

int LineBreaks(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

void TEditHistory::DropRedo() {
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
    FGroupOpen = false;
    TStep &step = FSteps[--FDone];
    if (step.Whole) {
        text.Swap(step.Other);
        TApplied applied{step.Before, true, step.Tag};
        applied.Replaced = &step.Other;
        return applied;
    }
    const TChange &change = step.Change;
    text.Replace(change.Position, change.Position + change.Inserted.size(), change.Removed);
    TApplied applied{step.Before,
                     false,
                     0,
                     change.Position,
                     change.Inserted.size(),
                     change.Removed.size(),
                     LineBreaks(change.Removed) - LineBreaks(change.Inserted)};
    applied.Removed = change.Inserted;
    return applied;
}

TEditHistory::TApplied TEditHistory::Redo(TTextBuffer &text) {
    FGroupOpen = false;
    TStep &step = FSteps[FDone++];
    if (step.Whole) {
        text.Swap(step.Other);
        TApplied applied{step.After, true, step.Tag};
        applied.Replaced = &step.Other;
        return applied;
    }
    const TChange &change = step.Change;
    text.Replace(change.Position, change.Position + change.Removed.size(), change.Inserted);
    TApplied applied{step.After,
                     false,
                     0,
                     change.Position,
                     change.Removed.size(),
                     change.Inserted.size(),
                     LineBreaks(change.Inserted) - LineBreaks(change.Removed)};
    applied.Removed = change.Removed;
    return applied;
}

void TEditHistory::MarkSaved() {
    FSavePoint = FDone;
    FGroupOpen = false;
}
