#pragma once

#include "core/FileName.h"
#include "core/LineEdits.h"
#include "core/LineMarks.h"
#include "core/TextFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Where the selection of an editor stands: its anchor and its caret, as byte positions.
struct TSelectionState {
    std::size_t Anchor = 0;
    std::size_t Caret = 0;

    bool operator==(const TSelectionState &) const = default;
};

// The file a list's text belongs to: its name (bytes, as the system names files), the format to
// write it in, and which state of the history the file holds, if any.
struct TFileSide {
    static constexpr std::uint64_t NoState = UINT64_MAX;

    TFileName Name;
    TTextFileFormat Format;
    std::uint64_t SavedState = NoState;
};

// The changes a step of history keeps, each as small as the change itself:

// A range of the text replaced: the bytes it removed and those it put in, and the marks of the
// lines on either side (those the removed bytes spanned, those the inserted bytes span).
struct TRangeChange {
    std::size_t Position = 0;
    std::string Removed;
    std::string Inserted;
    bool Typing = false;
    TLineMarks MarksBefore;
    TLineMarks MarksAfter;
};
// A whole new text: the text it replaced, and once undone the one it put in.
struct TWholeChange {
    std::string Other;
};
// Lines deleted (TTextBuffer::DeleteLines): the items and their lines' bytes; LastBreakAdded when a
// CR LF then ended the text.
struct TLineDeletion {
    std::vector<std::uint32_t> Items;
    std::string Removed;
    bool LastBreakAdded = false;
};
// The items put in another order (JoinItemsInOrder).
struct TItemOrder {
    std::vector<std::uint32_t> Order;
    bool LastBreakAdded = false;
};
// Bytes cut from the ends of items (CutItems).
struct TItemCuts {
    std::vector<TItemCut> Cuts;
    std::string Cut;
};
using TChange = std::variant<TRangeChange, TWholeChange, TLineDeletion, TItemOrder, TItemCuts>;

struct TStep {
    TChange Change;
    TSelectionState Before;
    TSelectionState After;
    // Set on a step that gave the text another file: undo brings back the one before.
    std::shared_ptr<TFileSide> SideBefore;
    std::shared_ptr<TFileSide> SideAfter;
    // Marks kept by a step hold only while no other marks took their place since.
    std::uint64_t MarksGeneration = 0;
    std::uint64_t StateAfter = 0;
    // Memory the step holds.
    std::size_t Bytes = 0;
};

// The steps that undo and redo of a list take back and put back. Every state the text passes
// through has a number of its own, never given again, so that a file side knows which one it
// holds however the history changes.
//
// Typing joins one step until something else happens (EndGroup): characters typed one after
// another, or characters deleted one after another with Backspace or Delete.
//
// The steps hold at most the larger of Limit() and the text's own size in bytes: past it the
// oldest steps go first, never the last one.
class TEditHistory final {
public:
    static constexpr std::size_t DefaultLimit = std::size_t{1} << 30;

    std::uint64_t CurrentState() const {
        return FDone == 0 ? FBaseState : FSteps[FDone - 1].StateAfter;
    }

    // Adds a step after the present state, dropping those redo would have put back.
    void Add(TStep step, std::size_t textSize);
    // The last step, when the next typing edit at position with these bytes joins it; none
    // when the state saved stands after it, as undo could no longer reach that text.
    TStep *TypingStepToJoin(std::size_t position, std::string_view removed,
                            std::string_view inserted, std::uint64_t savedState);
    // After the last step took a typing edit in: a new state.
    void Joined(TSelectionState after, std::size_t textSize);
    void EndGroup() { FGroupOpen = false; }

    bool CanUndo() const { return FDone > 0; }
    bool CanRedo() const { return FDone < FSteps.size(); }
    std::size_t UndoCount() const { return FDone; }
    std::size_t RedoCount() const { return FSteps.size() - FDone; }
    // The step undo takes back next, then Undone() once it is; likewise for redo.
    TStep &NextUndo() { return FSteps[FDone - 1]; }
    void Undone();
    TStep &NextRedo() { return FSteps[FDone]; }
    void Redone();
    // After a step's change was exchanged with what it kept: its memory again.
    void Recount(TStep &step);

    std::size_t Bytes() const { return FBytes; }
    std::size_t Limit() const { return FLimit; }
    void SetLimit(std::size_t limit, std::size_t textSize);

    // Every file side the steps know.
    template <typename Visit> void ForEachSide(Visit &&visit) const {
        for (const TStep &step : FSteps) {
            if (step.SideBefore)
                visit(*step.SideBefore);
            if (step.SideAfter)
                visit(*step.SideAfter);
        }
    }

private:
    void DropOldest(std::size_t textSize);

    std::deque<TStep> FSteps;
    // Steps applied: those before it can be undone, those from it on redone.
    std::size_t FDone = 0;
    // The state before the first step kept.
    std::uint64_t FBaseState = 0;
    std::uint64_t FNextState = 1;
    bool FGroupOpen = false;
    std::size_t FBytes = 0;
    std::size_t FLimit = DefaultLimit;
};
