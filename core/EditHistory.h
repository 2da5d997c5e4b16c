#pragma once

#include "core/TextBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the selection of an editor stands: its anchor and its caret, as byte positions.
struct TSelectionState {
    std::size_t Anchor = 0;
    std::size_t Caret = 0;
};

// What undo and redo of a list editor take back and put back.
//
// An edit replaces a range of the text. Typing joins one step until something else happens
// (EndGroup): characters typed one after another, or characters deleted one after another with
// Backspace or Delete. A replacement of the whole text is one step that
// keeps the other text whole, so undo and redo exchange the two texts without a copy. Only the
// last such replacement is kept: the steps before it are dropped, which bounds the memory the
// history holds to one text besides the shown one.
//
// The history also knows whether the text is the one last saved: the step count at that moment
// is the save point, which edits may make unreachable.
class TEditHistory final {
public:
    // Records that at position the bytes removed were replaced with inserted.
    void RecordEdit(std::size_t position, std::string_view removed, std::string_view inserted,
                    TSelectionState before, TSelectionState after, bool typing);
    // Records a replacement of the whole text: before is the text it replaced. Tag names the
    // step to whoever made it.
    void RecordReplacement(TTextBuffer &&before, TSelectionState selectionBefore, int tag);
    // The next typing starts a step of its own.
    void EndGroup() { FGroupOpen = false; }
    void Clear();

    bool CanUndo() const { return FDone > 0; }
    bool CanRedo() const { return FDone < FSteps.size(); }

    // What an undo or redo changed: the whole text, or the bytes from Position on, OldLength
    // of them before and NewLength after, with LinesAdded more line breaks.
    struct TApplied {
        TSelectionState Selection;
        bool Whole = false;
        // The tag of a whole replacement.
        int ReplacementTag = 0;
        std::size_t Position = 0;
        std::size_t OldLength = 0;
        std::size_t NewLength = 0;
        int LinesAdded = 0;
        // The bytes the step took out of the text; for a whole exchange, the text it took away.
        // Valid until the history next changes.
        std::string_view Removed;
        const TTextBuffer *Replaced = nullptr;
    };
    // Takes the last step back on text; CanUndo() must hold.
    TApplied Undo(TTextBuffer &text);
    // Puts the next step back on text; CanRedo() must hold.
    TApplied Redo(TTextBuffer &text);

    // The present text is the saved one.
    void MarkSaved();
    // The present text is not the saved one, and no undo or redo leads back to it.
    void ForgetSaved() { FSavePoint = NoSavePoint; }
    bool AtSavePoint() const { return FSavePoint == FDone; }

private:
    struct TChange {
        std::size_t Position;
        std::string Removed;
        std::string Inserted;
    };
    struct TStep {
        TChange Change;
        TTextBuffer Other;
        bool Whole = false;
        bool Typing = false;
        int Tag = 0;
        TSelectionState Before;
        TSelectionState After;
    };
    static constexpr std::size_t NoSavePoint = static_cast<std::size_t>(-1);

    // Drops the steps that redo would have put back.
    void DropRedo();
    // Takes step back (undo) or puts it back on text.
    TApplied Apply(TStep &step, TTextBuffer &text, bool undo);
    bool JoinsLastStep(std::size_t position, std::string_view removed, std::string_view inserted,
                       bool typing) const;

    std::vector<TStep> FSteps;
    // Steps applied: those before it can be undone, those from it on redone.
    std::size_t FDone = 0;
    std::size_t FSavePoint = 0;
    bool FGroupOpen = false;
};
