/*
 * Carries out edits on a list's text and keeps its selection, line marks, undo history and file
 * side in step with it. An edit checks the capacity, changes FText, adjusts marks and selection,
 * records a step in FHistory and then tells the listeners. Small edits store the bytes of a range,
 * while whole-list changes are first prepared by const methods and later handed to Apply, which
 * accepts them only in the history state they were made from. Undo and redo walk the same steps in
 * either direction. FMarksGeneration tells whether the marks stored in a step still fit the
 * current ones.
 */
#include "core/ListDocument.h"

#include "core/DocumentText.h"
#include "core/Exception.h"

#include <algorithm>
#include <stdexcept>

namespace {

int LineBreaksIn(std::string_view text) {
    // Counting LF is enough because Replace brings the breaks it inserts to CR LF.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Where the selection goes after the bytes from start to end were replaced by inserted bytes.
TSelectionState SelectionAfter(TSelectionState selection, std::size_t start, std::size_t end,
                               std::size_t inserted, TEditKind kind) {
    // Any other kind of edit leaves a bare caret behind the inserted bytes.
    if (kind != TEditKind::Programmatic)
        return {start + inserted, start + inserted};
    // With bytes 10 to 14 replaced by 6 bytes, position 20 becomes 22, position 12 inside the
    // range falls back to 10, and position 10 stays.
    const auto follow = [&](std::size_t position) {
        if (position <= start)
            return position;
        return position >= end ? position - (end - start) + inserted : start;
    };
    return {follow(selection.Anchor), follow(selection.Caret)};
}

// The size of a text size long once a deletion is made in it, or undone.
std::uint64_t SizeOnceWalked(const TLineDeletion &deletion, std::size_t size, bool undo) {
    // The added break is a CR LF, 2 bytes. A text of 100 bytes that loses 30 and gains the break
    // has 72; undoing gives 72 - 2 + 30 = 100.
    const std::uint64_t lastBreak = deletion.LastBreakAdded ? 2 : 0;
    return undo ? std::uint64_t{size} - lastBreak + deletion.Removed.size()
                : std::uint64_t{size} - deletion.Removed.size() + lastBreak;
}

} // namespace

TListDocument::TListDocument()
    : FSide(std::make_shared<TFileSide>())
    , FCapacity(ListCapacity) {
    // The state the history starts in counts as saved, as after SetModified(false).
    FSide->SavedState = FHistory.CurrentState();
}

// Callers run this before they touch the text, so an exception leaves the document as it was. A
// size equal to the capacity is allowed. The 64-bit parameter keeps sums from wrapping where
// std::size_t is narrower.
void TListDocument::CheckCapacity(std::uint64_t size) const {
    if (size > FCapacity)
        throw Exception(QString::fromLatin1(TextExceedsCapacity));
}

// wasModified has to be read before the edit, since the history and the file side both move during
// it. Listeners hear of the text first, then of the modified state, and of that only when it
// flips.
void TListDocument::Changed(const TTextChange &change, bool wasModified) {
    if (OnTextChange)
        OnTextChange(change);
    if (Modified() != wasModified && OnModifiedChange)
        OnModifiedChange(Modified());
}

// removed is a view, so its owner must stay alive and unchanged until the listeners have returned.
void TListDocument::ChangedWhole(std::string_view removed, bool wasModified) {
    TTextChange change;
    change.Whole = true;
    change.OldLength = removed.size();
    change.NewLength = FText.Size();
    change.Removed = removed;
    Changed(change, wasModified);
}

void TListDocument::ClearMarks() {
    FMarks = {};
    // Steps recorded before this carry an older number, so undoing them no longer puts back marks
    // for lines that may have been replaced.
    ++FMarksGeneration;
}

// Edits.

void TListDocument::Replace(std::size_t start, std::size_t end, std::string_view bytes,
                            TEditKind kind) {
    const std::size_t size = FText.Size();
    // end is limited first and start then to end, so a start beyond end gives an empty range at
    // end.
    end = std::min(end, size);
    start = std::min(start, end);
    // An edit never splits a CR LF pair, nor leaves a lone CR or LF: every line break is one.
    const auto insideBreak = [this](std::size_t at) {
        return at > 0 && at < FText.Size() && FText.At(at - 1) == '\r' && FText.At(at) == '\n';
    };
    // In "a", CR, LF, "b" an insertion at 2 moves to 1, before the break. A range ending at 2
    // grows to 3 to take the LF, and one starting at 2 begins at 1 to take the CR.
    if (insideBreak(end))
        end = start == end ? end - 1 : end + 1;
    if (insideBreak(start))
        --start;
    // Declared outside the condition because bytes may view it until the end of the method.
    std::string normalized;
    if (!HasOnlyCrLfBreaks(bytes)) {
        normalized = WithCrLfBreaks(bytes);
        bytes = normalized;
    }
    // Nothing goes and nothing comes, so no step is recorded and no listener is called.
    if (start == end && bytes.empty())
        return;
    CheckCapacity(std::uint64_t{size} - (end - start) + bytes.size());
    // Typing stays a range change so that it can join the step before it, and so does filling an
    // empty text, which has nothing to keep.
    if (kind != TEditKind::Typing && start == 0 && end == size && size > 0) {
        // A paste over the whole text keeps only the text it replaced.
        TStep step;
        step.Change = TWholeChange{};
        step.Before = FSelection;
        step.After = SelectionAfter(FSelection, start, end, bytes.size(), kind);
        ReplaceWhole(std::string(bytes), std::move(step));
        return;
    }
    ReplaceRange(start, end, bytes, kind);
}

void TListDocument::ReplaceRange(std::size_t start, std::size_t end, std::string_view bytes,
                                 TEditKind kind) {
    const bool wasModified = Modified();
    const TSelectionState before = FSelection;
    // A copy, because FText.Replace below overwrites these bytes.
    std::string removed(FText.View(start, end));
    TStep *joined = kind == TEditKind::Typing
                        ? FHistory.TypingStepToJoin(start, removed, bytes, FSide->SavedState)
                        : nullptr;
    // If the marks were set or cleared since that step, its MarksBefore cannot be combined with
    // the current ones, so the edit gets a step of its own.
    if (joined && joined->MarksGeneration != FMarksGeneration)
        joined = nullptr;
    // Line numbers of the text as it stands before the edit; newLast below is the counterpart
    // after it.
    const int first = FText.LineOf(start);
    const int oldLast = FText.LineOf(end);
    TLineMarks marksBefore = MarksOnLines(FMarks, first, oldLast);
    if (joined) {
        // The step takes in the lines this edit reaches beyond those it made: their marks as
        // they were before it.
        const auto &change = std::get<TRangeChange>(joined->Change);
        const int madeFirst = FText.LineOf(change.Position);
        const int madeLast = FText.LineOf(change.Position + change.Inserted.size());
        const int shift = madeLast - (madeFirst + LineBreaksIn(change.Removed));
        TLineMarks combined;
        for (const TLineMark &mark : marksBefore)
            if (mark.Line < madeFirst)
                combined.push_back(mark);
        // Marks from above the step, the step's own and those from below are added in this order,
        // which keeps the list ascending by line.
        combined.insert(combined.end(), change.MarksBefore.begin(), change.MarksBefore.end());
        for (const TLineMark &mark : marksBefore)
            if (mark.Line > madeLast)
                combined.push_back({mark.Line - shift, mark.Value});
        marksBefore = std::move(combined);
    }
    const bool fromLineStart = start == FText.LineStart(first);

    FText.Replace(start, end, bytes);

    const int newLast = FText.LineOf(start + bytes.size());
    // Runs after the replacement because the callback looks for empty lines in the new text.
    FollowEdit(FMarks, first, oldLast, newLast, fromLineStart,
               [this](int line) { return FText.LineStart(line) == FText.LineEnd(line); });
    FSelection = SelectionAfter(before, start, end, bytes.size(), kind);
    if (joined) {
        auto &change = std::get<TRangeChange>(joined->Change);
        // Typed bytes go at the end of Inserted. Deleting forward in "abcd" from 1 takes "b", then
        // "c" at the same position, so each is appended to Removed. Deleting backward takes "c" at
        // 2, then "b" at 1, so the later one goes in front and Position moves back. Both ways
        // Removed ends up as "bc".
        if (removed.empty())
            change.Inserted.append(bytes);
        else if (start == change.Position)
            change.Removed.append(removed);
        else {
            change.Removed.insert(0, removed);
            change.Position = start;
        }
        change.MarksBefore = std::move(marksBefore);
        // Read only after Position and Inserted have their new values, so that the marks cover the
        // whole grown range.
        change.MarksAfter = MarksOnLines(FMarks, FText.LineOf(change.Position),
                                         FText.LineOf(change.Position + change.Inserted.size()));
        FHistory.Joined(FSelection, FText.Size());
        Changed({false, start, end - start, bytes.size(), first, oldLast, newLast, removed, {}},
                wasModified);
    } else {
        TStep step;
        // removed is moved into the step here, so the notification below has to read the bytes
        // from the history.
        step.Change = TRangeChange{start,
                                   std::move(removed),
                                   std::string(bytes),
                                   kind == TEditKind::Typing,
                                   std::move(marksBefore),
                                   MarksOnLines(FMarks, first, newLast)};
        step.Before = before;
        step.After = FSelection;
        step.MarksGeneration = FMarksGeneration;
        FHistory.Add(std::move(step), FText.Size());
        // The history keeps the last step whatever its limit: the bytes removed are there.
        const std::string_view kept = std::get<TRangeChange>(FHistory.NextUndo().Change).Removed;
        Changed({false, start, end - start, bytes.size(), first, oldLast, newLast, kept, {}},
                wasModified);
    }
}

void TListDocument::ReplaceAll(std::string text) {
    if (!HasOnlyCrLfBreaks(text))
        text = WithCrLfBreaks(text);
    CheckCapacity(text.size());
    TStep step;
    // step.After keeps its default value, which ReplaceWhole then makes the selection. A step is
    // added even if the new text equals the old one.
    step.Change = TWholeChange{};
    step.Before = FSelection;
    ReplaceWhole(std::move(text), std::move(step));
}

void TListDocument::Load(std::string text, const TTextFileFormat &format) {
    LoadText(std::move(text), std::nullopt, format);
}

void TListDocument::Load(std::string text, THugeVector<std::uint32_t> lineBreaks,
                         const TTextFileFormat &format) {
    // Passes on line breaks the caller has already found, so FText.Assign gets them along with the
    // text.
    LoadText(std::move(text), std::move(lineBreaks), format);
}

void TListDocument::LoadText(std::string text, std::optional<THugeVector<std::uint32_t>> lineBreaks,
                             const TTextFileFormat &format) {
    CheckCapacity(text.size());
    TStep step;
    step.Change = TWholeChange{};
    step.Before = FSelection;
    step.SideBefore = FSide;
    // A new object rather than a change to the current side, so that undoing the load can bring
    // back the old format and saved state. The name carries over.
    step.SideAfter = std::make_shared<TFileSide>(TFileSide{FSide->Name, format});
    ReplaceWhole(std::move(text), std::move(step), std::move(lineBreaks));
}

// Puts the new text in and returns the old one without copying either. If Assign throws, the old
// text goes back in before the exception is passed on.
std::string TListDocument::Exchanged(std::string text,
                                     std::optional<THugeVector<std::uint32_t>> lineBreaks) {
    std::string old = FText.Release();
    try {
        if (lineBreaks)
            FText.Assign(std::move(text), std::move(*lineBreaks));
        else
            FText.Assign(std::move(text));
    } catch (...) {
        FText.Assign(std::move(old));
        throw;
    }
    return old;
}

void TListDocument::ReplaceWhole(std::string text, TStep step,
                                 std::optional<THugeVector<std::uint32_t>> lineBreaks) {
    // Read before the side and the history change, as both bear on the answer.
    const bool wasModified = Modified();
    std::string old = Exchanged(std::move(text), std::move(lineBreaks));
    // A whole new text keeps the old one; a command keeps only what it changed, and the old
    // text goes once the views have been told.
    const bool keepsText = std::holds_alternative<TWholeChange>(step.Change);
    if (keepsText)
        std::get<TWholeChange>(step.Change).Other = std::move(old);
    if (step.SideAfter)
        FSide = step.SideAfter;
    FSelection = step.After;
    // Comes before the step takes its number, so that the step belongs to the new generation.
    ClearMarks();
    step.MarksGeneration = FMarksGeneration;
    FHistory.Add(std::move(step), FText.Size());
    // A kept text has been moved into the history by now, so the view is taken from there;
    // otherwise the local string still owns it.
    ChangedWhole(keepsText ? std::get<TWholeChange>(FHistory.NextUndo().Change).Other : old,
                 wasModified);
}

// Whole-list changes.

TListChange TListDocument::Prepared(std::string text, TChange change, bool changesText) const {
    TListChange prepared;
    // The document and its history state are noted so that Apply can refuse the change once either
    // differs.
    prepared.FDocument = this;
    prepared.FState = FHistory.CurrentState();
    prepared.FText = std::move(text);
    prepared.FChange = std::move(change);
    prepared.FChangesText = changesText;
    return prepared;
}

TListChange TListDocument::Deletion(std::vector<std::uint32_t> items, bool endInLineBreak) const {
    const TTextItems text(FText.Text(), FText.LineBreaks());
    TLineDeletion deletion;
    deletion.Removed = DeletedLines(text, items);
    // Only a kept last item can lack a line break once the others are gone.
    const bool lastKept = items.empty() || items.back() + std::size_t{1} != text.Count();
    // Deleting item 0 of "a", CR LF, "b" keeps "b" as the last item, which has no break and gets
    // one if endInLineBreak is set.
    deletion.LastBreakAdded =
        endInLineBreak && lastKept && !text.Text().empty() && text.Text().back() != '\n';
    // A missing last break is a change in itself, even when no item goes.
    const bool changes = !items.empty() || deletion.LastBreakAdded;
    deletion.Items = std::move(items);
    // The text stays empty because a deletion is carried out in place and needs no second copy of
    // the list.
    return Prepared({}, std::move(deletion), changes);
}

void TListDocument::ApplyDeletion(TLineDeletion deletion) {
    const std::size_t size = FText.Size();
    CheckCapacity(SizeOnceWalked(deletion, size, false));
    const bool wasModified = Modified();
    TStep step;
    step.Before = FSelection;
    // Done while deletion still holds its items, which the next statement moves into the step.
    DeleteInPlace(deletion);
    step.Change = std::move(deletion);
    FSelection = step.After;
    ClearMarks();
    step.MarksGeneration = FMarksGeneration;
    FHistory.Add(std::move(step), FText.Size());
    // Takes the deletion from the history, where it now lives, because the notification refers to
    // it.
    ChangedInPlace(std::get<TLineDeletion>(FHistory.NextUndo().Change), false, size, wasModified);
}

void TListDocument::DeleteInPlace(const TLineDeletion &deletion) {
    FText.DeleteLines(deletion.Items);
    if (deletion.LastBreakAdded)
        FText.Replace(FText.Size(), FText.Size(), "\r\n");
}

void TListDocument::RestoreInPlace(const TLineDeletion &deletion) {
    // Undoes the two steps of DeleteInPlace in reverse: the added break goes first, so that
    // InsertLines meets the text as the bare deletion left it.
    if (deletion.LastBreakAdded)
        FText.Replace(FText.Size() - 2, FText.Size(), {});
    FText.InsertLines(deletion.Items, deletion.Removed);
}

void TListDocument::ChangedInPlace(const TLineDeletion &deletion, bool undone,
                                   std::size_t oldLength, bool wasModified) {
    TTextChange change;
    change.Whole = true;
    change.OldLength = oldLength;
    change.NewLength = FText.Size();
    // Works out pieces of the old text on demand instead of keeping a copy. It refers to the
    // deletion and reads the current text, so a listener may call it only during the notification.
    change.RemovedRange = [this, &deletion, undone, oldLength](std::size_t start, std::size_t end) {
        std::string_view text = FText.Text();
        std::span<const std::uint32_t> breaks = FText.LineBreaks();
        if (undone) {
            // The text before held the lines kept, and the CR LF the deletion added after them.
            std::string range =
                DeletedLinesRange(TTextItems(text, breaks), deletion.Items, start, end);
            // With oldLength 72 the added break lay at 70 and 71, so a request for 60 to 71 gets
            // the CR but not the LF.
            if (deletion.LastBreakAdded)
                for (std::size_t at = std::max(start, oldLength - 2); at < std::min(end, oldLength);
                     ++at)
                    range += "\r\n"[at - (oldLength - 2)];
            return range;
        }
        // The CR LF the deletion added was no line of the text.
        if (deletion.LastBreakAdded) {
            // The break is taken off the views of the text and of its line breaks alike, so that
            // the two still agree; FText itself is not changed.
            text.remove_suffix(2);
            breaks = breaks.first(breaks.size() - 1);
        }
        return InsertedLinesRange(TTextItems(text, breaks), deletion.Items, deletion.Removed, start,
                                  end);
    };
    Changed(change, wasModified);
}

TListChange TListDocument::Reordering(std::vector<std::uint32_t> order) const {
    const TTextItems items(FText.Text(), FText.LineBreaks());
    // Uses the order before it is moved into the change below.
    std::string text = JoinItemsInOrder(items, order);
    const bool lastBreakAdded = !items.Text().empty() && items.Text().back() != '\n';
    // Compares the texts, so an order that gives the same bytes adds no step.
    const bool changes = text != items.Text();
    return Prepared(std::move(text), TItemOrder{std::move(order), lastBreakAdded}, changes);
}

TListChange TListDocument::Cutting(std::vector<TItemCut> cuts) const {
    const TTextItems items(FText.Text(), FText.LineBreaks());
    TItemCuts change;
    // Also collects the bytes cut in change.Cut, from which UncutItems restores them on undo.
    std::string text = CutItems(items, cuts, &change.Cut);
    const bool changes = !cuts.empty();
    change.Cuts = std::move(cuts);
    return Prepared(std::move(text), std::move(change), changes);
}

void TListDocument::Apply(TListChange change) {
    // Item indexes and cuts fit only the text they were worked out from, so a change prepared
    // before another edit is refused.
    if (change.FDocument != this || change.FState != FHistory.CurrentState())
        throw std::logic_error("A change of a list applied to another text than its own.");
    if (!change.FChangesText)
        return;
    // A deletion carries no text of its own and must branch off before the code that installs
    // change.FText.
    if (auto *deletion = std::get_if<TLineDeletion>(&change.FChange)) {
        ApplyDeletion(std::move(*deletion));
        return;
    }
    CheckCapacity(change.FText.size());
    TStep step;
    step.Change = std::move(change.FChange);
    step.Before = FSelection;
    ReplaceWhole(std::move(change.FText), std::move(step));
}

// Undo and redo.

void TListDocument::Undo() {
    if (CanUndo())
        Walk(FHistory.NextUndo(), true);
}

void TListDocument::Redo() {
    if (CanRedo())
        Walk(FHistory.NextRedo(), false);
}

void TListDocument::Walk(TStep &step, bool undo) {
    // A range is replaced in place, a deletion is repeated or reversed in place, and the other
    // kinds exchange the whole text.
    if (std::holds_alternative<TRangeChange>(step.Change))
        UndoRange(step, undo);
    else if (const auto *deletion = std::get_if<TLineDeletion>(&step.Change))
        WalkDeletion(step, *deletion, undo);
    else
        SwapWhole(step, undo);
}

void TListDocument::Walked(const TStep &step, bool undo) {
    // Called once the text has changed, so a failed walk leaves the history where it was, and
    // before the listeners are told, so that Modified() answers for the new state.
    FSelection = undo ? step.Before : step.After;
    if (undo)
        FHistory.Undone();
    else
        FHistory.Redone();
}

void TListDocument::UndoRange(TStep &step, bool undo) {
    const auto &change = std::get<TRangeChange>(step.Change);
    // now is what the text holds at Position and then what it shall hold. For "ab" typed at 5,
    // undo replaces bytes 5 to 7 with nothing, and redo inserts "ab" at 5 again.
    const std::string &now = undo ? change.Inserted : change.Removed;
    const std::string &then = undo ? change.Removed : change.Inserted;
    CheckCapacity(std::uint64_t{FText.Size()} - now.size() + then.size());
    const bool wasModified = Modified();
    const std::size_t position = change.Position;
    const int first = FText.LineOf(position);
    const int oldLast = FText.LineOf(position + now.size());
    const bool fromLineStart = position == FText.LineStart(first);

    FText.Replace(position, position + now.size(), then);

    const int newLast = FText.LineOf(position + then.size());
    // If the marks have not been set or cleared since, the step's own are put back exactly.
    // Otherwise the current marks follow the change as they would follow a new edit.
    if (step.MarksGeneration == FMarksGeneration)
        RestoreMarks(FMarks, first, oldLast, newLast,
                     undo ? change.MarksBefore : change.MarksAfter);
    else
        FollowEdit(FMarks, first, oldLast, newLast, fromLineStart,
                   [this](int line) { return FText.LineStart(line) == FText.LineEnd(line); });
    Walked(step, undo);
    Changed({false, position, now.size(), then.size(), first, oldLast, newLast, now, {}},
            wasModified);
}

// Commands store no text, only how to get from one to the other: redo repeats the call that made
// the change and undo runs its inverse. Whole changes and deletions must be handled before this,
// as std::get throws for them.
std::string TListDocument::RebuiltText(TChange &change, bool undo) const {
    const TTextItems items(FText.Text(), FText.LineBreaks());
    if (const auto *order = std::get_if<TItemOrder>(&change))
        return undo ? RestoreItemOrder(items, order->Order, order->LastBreakAdded)
                    : JoinItemsInOrder(items, order->Order);
    const auto &cuts = std::get<TItemCuts>(change);
    return undo ? UncutItems(items, cuts.Cuts, cuts.Cut) : CutItems(items, cuts.Cuts);
}

void TListDocument::WalkDeletion(const TStep &step, const TLineDeletion &deletion, bool undo) {
    const std::size_t size = FText.Size();
    CheckCapacity(SizeOnceWalked(deletion, size, undo));
    const bool wasModified = Modified();
    if (undo)
        RestoreInPlace(deletion);
    else
        DeleteInPlace(deletion);
    // Line numbers shift all over the list, so the marks are dropped in both directions.
    ClearMarks();
    Walked(step, undo);
    ChangedInPlace(deletion, undo, size, wasModified);
}

void TListDocument::SwapWhole(TStep &step, bool undo) {
    const bool wasModified = Modified();
    // The text the step takes away: a whole change keeps it, a command's goes once the views
    // have been told.
    std::string old;
    std::string_view removed;
    if (auto *whole = std::get_if<TWholeChange>(&step.Change)) {
        CheckCapacity(whole->Other.size());
        // Other and the current text change places, so the same step serves the next walk the
        // other way.
        whole->Other = Exchanged(std::move(whole->Other));
        removed = whole->Other;
        // The step now holds a text of another length, so the history has to count its size again.
        FHistory.Recount(step);
    } else {
        std::string text = RebuiltText(step.Change, undo);
        CheckCapacity(text.size());
        old = Exchanged(std::move(text));
        removed = old;
    }
    // Among the steps made here, only a load has sides; the others leave the file side alone.
    if (step.SideBefore)
        FSide = undo ? step.SideBefore : step.SideAfter;
    ClearMarks();
    Walked(step, undo);
    ChangedWhole(removed, wasModified);
}

// Selection, marks and the file.

void TListDocument::SetSelection(TSelectionState selection) {
    // Positions past the end become the end: in a text of 10 bytes, 4 and 25 become 4 and 10.
    FSelection = {std::min(selection.Anchor, FText.Size()),
                  std::min(selection.Caret, FText.Size())};
}

void TListDocument::SetLineMarks(TLineMarks marks) {
    FMarks = std::move(marks);
    // Older steps must not put their marks over the ones set here, and typing no longer joins a
    // step from before.
    ++FMarksGeneration;
}

void TListDocument::SetModified(bool modified) {
    const bool wasModified = Modified();
    FHistory.EndGroup();
    if (modified) {
        // NoState stands for no state of the history, so undo and redo do not lead back to an
        // unmodified text.
        FSide->SavedState = TFileSide::NoState;
    } else {
        FSide->SavedState = FHistory.CurrentState();
        // The file holds this text now, whatever other state of the history it held before.
        FHistory.ForEachSide([this](TFileSide &side) {
            // Sides with the same name stand for the same file. After a load, an undo and a save,
            // redoing the load must not show its text as saved. The current side is skipped
            // because it has just been given its state.
            if (&side != FSide.get() && side.Name == FSide->Name)
                side.SavedState = TFileSide::NoState;
        });
    }
    if (Modified() != wasModified && OnModifiedChange)
        OnModifiedChange(Modified());
}
