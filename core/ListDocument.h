#pragma once

#include "core/EditHistory.h"
#include "core/TextBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a change did to the text of a document, for the views that follow it: the bytes from
// Position on, OldLength of them before and NewLength after, which took the lines FirstLine to
// OldLastLine before and take FirstLine to NewLastLine after. The bytes it took out are valid
// during the call only (a screen reader is told them). A change of the whole text (Whole) has
// Position 0, the whole text before as the bytes taken out and the whole text after NewLength
// long; its lines are not told.
struct TTextChange {
    bool Whole = false;
    std::size_t Position = 0;
    std::size_t OldLength = 0;
    std::size_t NewLength = 0;
    int FirstLine = 0;
    int OldLastLine = 0;
    int NewLastLine = 0;
    // The bytes taken out; empty for a deletion of items made in place, which keeps no copy of
    // the text before it and puts parts of it together again through RemovedRange instead.
    std::string_view Removed;
    std::function<std::string(std::size_t start, std::size_t end)> RemovedRange;

    // The bytes from start to end of those the change took out.
    std::string RemovedBytes(std::size_t start, std::size_t end) const {
        if (RemovedRange)
            return RemovedRange(start, end);
        end = std::min(end, Removed.size());
        start = std::min(start, end);
        return std::string(Removed.substr(start, end - start));
    }
};

// How an edit of a range places the selection afterwards and joins the history.
enum class TEditKind {
    // The selection stays with the text around it; a step of its own.
    Programmatic,
    // The caret goes after what came in, with nothing selected; a step of its own.
    Insertion,
    // As Insertion, but joining the typing before it in one step.
    Typing,
};

class TListDocument;

// A change of the whole list worked out beside its document: the new text and the step that
// takes it back. Only the document that made it applies it, and only in the state it was made in.
class TListChange final {
public:
    TListChange(TListChange &&) = default;
    TListChange &operator=(TListChange &&) = default;
    // Whether applying it would change the text.
    bool ChangesText() const { return FChangesText; }

private:
    friend class TListDocument;
    TListChange() = default;

    const TListDocument *FDocument = nullptr;
    std::uint64_t FState = 0;
    std::string FText;
    TChange FChange;
    bool FChangesText = false;
};

// A list as a document: its text (UTF-8 in a TTextBuffer, every line break CR LF: an item is a
// line), the history of
// every change, the selection, the marks on its lines and the file it belongs to, without any
// widget. Views show it and follow each change through OnTextChange.
//
// Every change is a step of history that undo takes back whole, the selection, the marks and the
// file side with it: an edit of a range (typing joins its step), a whole new text, a text read
// from a file (with its file's name and format), and the whole-list commands, each kept as small
// as its change (TListChange). The history holds at most the larger of HistoryLimit() and the
// text's own size; past it the oldest steps go first.
//
// No change takes the text past Capacity(): it throws Exception("Text exceeds memo capacity")
// and leaves everything as it was. Modified() tells whether the text is the one in the file,
// as the history knows: undoing back to the saved text makes it unmodified again.
//
// Marks follow the lines they are on through edits of ranges and their undo and redo; a change
// of the whole list, and its undo and redo, takes them all away, as does SetLineMarks for the
// marks that steps kept.
class TListDocument final {
public:
    TListDocument();
    TListDocument(const TListDocument &) = delete;
    TListDocument &operator=(const TListDocument &) = delete;

    const TTextBuffer &Text() const { return FText; }

    // The most bytes the text may take: ListCapacity unless set, and never more than a
    // TTextBuffer holds.
    std::size_t Capacity() const { return FCapacity; }
    void SetCapacity(std::size_t bytes) {
        FCapacity = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, TTextBuffer::MaxSize));
    }

    // Replaces the bytes from start to end with bytes (UTF-8); ends inside a character move out
    // of it. A lone CR or LF of bytes goes in as CR LF.
    void Replace(std::size_t start, std::size_t end, std::string_view bytes, TEditKind kind);
    // Takes text over as the whole text, a lone CR or LF as CR LF; the selection goes to the
    // start.
    void ReplaceAll(std::string text);
    // Takes the text read from a file (DecodeTextFile: CR LF line breaks) over as the whole text,
    // with the format to write it back in; the name stays (SetFileName gives the one it came
    // from).
    void Load(std::string text, const TTextFileFormat &format);
    // The same with the offset just past every line break of text, as a file's reader found
    // them: a long list is not read a second time for its lines.
    void Load(std::string text, THugeVector<std::uint32_t> lineBreaks,
              const TTextFileFormat &format);

    // Whole-list changes of the present text, which they only read: each can be worked out on
    // another thread while this one does not change the document, then applied here.
    // The text without the items given (ascending); each kept item followed by CR LF when
    // endInLineBreak, else every line break as it stands (TTextBuffer::DeleteLines). Only the
    // deleted lines are copied, for undo: the items are deleted in place when the change is
    // applied.
    TListChange Deletion(std::vector<std::uint32_t> items, bool endInLineBreak) const;
    // The items in an order (JoinItemsInOrder).
    TListChange Reordering(std::vector<std::uint32_t> order) const;
    // Bytes cut from the ends of items (CutItems).
    TListChange Cutting(std::vector<TItemCut> cuts) const;
    // Applies a change made in the present state as one step; the selection goes to the
    // start. A change that changes nothing is no step.
    void Apply(TListChange change);

    bool CanUndo() const { return FHistory.CanUndo(); }
    bool CanRedo() const { return FHistory.CanRedo(); }
    void Undo();
    void Redo();
    // The next typing starts a step of its own.
    void EndTypingGroup() { FHistory.EndGroup(); }
    std::size_t UndoCount() const { return FHistory.UndoCount(); }
    std::size_t RedoCount() const { return FHistory.RedoCount(); }
    std::size_t HistoryBytes() const { return FHistory.Bytes(); }
    std::size_t HistoryLimit() const { return FHistory.Limit(); }
    void SetHistoryLimit(std::size_t bytes) { FHistory.SetLimit(bytes, FText.Size()); }

    const TSelectionState &Selection() const { return FSelection; }
    // Positions past the end go to the end.
    void SetSelection(TSelectionState selection);

    const TLineMarks &LineMarks() const { return FMarks; }
    // Marks in line order, one a line at most, in place of those there were.
    void SetLineMarks(TLineMarks marks);

    const TFileName &FileName() const { return FSide->Name; }
    void SetFileName(const TFileName &name) { FSide->Name = name; }
    const TTextFileFormat &FileFormat() const { return FSide->Format; }
    void SetFileFormat(const TTextFileFormat &format) { FSide->Format = format; }
    // Whether the text differs from the one its file holds; false marks the present text as
    // the one saved, which no other state of the history is any longer.
    bool Modified() const { return FSide->SavedState != FHistory.CurrentState(); }
    void SetModified(bool modified);

    // After every change of the text, the selection with it.
    std::function<void(const TTextChange &)> OnTextChange;
    std::function<void(bool modified)> OnModifiedChange;

private:
    void CheckCapacity(std::uint64_t size) const;
    TListChange Prepared(std::string text, TChange change, bool changesText) const;
    void ReplaceRange(std::size_t start, std::size_t end, std::string_view bytes, TEditKind kind);
    void LoadText(std::string text, std::optional<THugeVector<std::uint32_t>> lineBreaks,
                  const TTextFileFormat &format);
    void ReplaceWhole(std::string text, TStep step,
                      std::optional<THugeVector<std::uint32_t>> lineBreaks = std::nullopt);
    // Puts text in place of the whole text and gives back the text it replaced; beyond the
    // store's limits the text stays as it was. Without lineBreaks, the text's own are found.
    std::string Exchanged(std::string text,
                          std::optional<THugeVector<std::uint32_t>> lineBreaks = std::nullopt);
    void ChangedWhole(std::string_view removed, bool wasModified);
    void ApplyDeletion(TLineDeletion deletion);
    // Deletes a deletion step's items in place, with the CR LF it adds after the last item; and
    // puts them back.
    void DeleteInPlace(const TLineDeletion &deletion);
    void RestoreInPlace(const TLineDeletion &deletion);
    // Tells the views of a deletion, or its undoing, made in place on a text oldLength long: the
    // text before it is put together again from the step when a view asks for part of it.
    void ChangedInPlace(const TLineDeletion &deletion, bool undone, std::size_t oldLength,
                        bool wasModified);
    // Takes a step back (undo) or puts it back again.
    void Walk(TStep &step, bool undo);
    void UndoRange(TStep &step, bool undo);
    void WalkDeletion(const TStep &step, const TLineDeletion &deletion, bool undo);
    void SwapWhole(TStep &step, bool undo);
    // The selection and the history's place once step is undone or put back again.
    void Walked(const TStep &step, bool undo);
    std::string RebuiltText(TChange &change, bool undo) const;
    void Changed(const TTextChange &change, bool wasModified);
    void ClearMarks();

    TTextBuffer FText;
    TEditHistory FHistory;
    TSelectionState FSelection;
    TLineMarks FMarks;
    std::uint64_t FMarksGeneration = 1;
    std::shared_ptr<TFileSide> FSide;
    std::size_t FCapacity;
};
