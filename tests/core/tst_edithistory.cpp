/*
 * Drives TEditHistory together with a TTextBuffer and checks the text after each undo and redo,
 * how typing joins into steps and when the text counts as saved. The helper TEdited changes the
 * buffer first and then records the change, so the two stay in step. Small edits are recorded with
 * the text they removed and inserted, whole replacements by handing over the old buffer. Undo and
 * Redo then work on the same buffer, so a change made to it without being recorded would make them
 * apply to the wrong text.
 */
#include "core/EditHistory.h"

#include <QtTest>

#include <string>

namespace {

// A text with its history, edited as an editor edits it.
struct TEdited {
    TTextBuffer Text;
    TEditHistory History;

    explicit TEdited(const std::string &text)
        : Text(text) {}

    void Edit(std::size_t start, std::size_t end, const std::string &inserted, bool typing) {
        // A copy is taken before Replace, since afterwards the range no longer holds the removed
        // text.
        const std::string removed(Text.View(start, end));
        Text.Replace(start, end, inserted);
        // The first pair lies at the start of the edit and the second just past the inserted text:
        // typing "x" at 1 passes {1, 1} and {2, 2}.
        History.RecordEdit(start, removed, inserted, {start, start},
                           {start + inserted.size(), start + inserted.size()}, typing);
    }
    void Type(std::size_t at, const std::string &typed) {
        // Each byte is recorded as an edit of its own, so any joining into one step is done by the
        // history.
        for (std::size_t i = 0; i < typed.size(); ++i)
            Edit(at + i, at + i, typed.substr(i, 1), true);
    }
    void ReplaceAll(const std::string &text, int tag) {
        TTextBuffer replaced(text);
        // After the swap, replaced holds the old text, and that is what the history needs in order
        // to undo. Recording before the swap would store the new text instead.
        Text.Swap(replaced);
        History.RecordReplacement(std::move(replaced), {}, tag);
    }
    std::string Undo() {
        History.Undo(Text);
        return std::string(Text.Text());
    }
    std::string Redo() {
        History.Redo(Text);
        return std::string(Text.Text());
    }
};

} // namespace

// Undo and redo of a list editor, the steps typing joins into, and the save point.
class tst_EditHistory : public QObject {
    Q_OBJECT

private slots:
    void typingJoinsOneStep();
    void backspaceAndDeleteJoinTheirSteps();
    void somethingElseBetweenEndsTheStep();
    void editsThatAreNotTypingStandAlone();
    void aNewEditDropsTheRedo();
    void wholeReplacementExchangesTheTexts();
    void wholeReplacementDropsTheStepsBefore();
    void appliedTellsWhatChanged();
    void savePoint();
    void savePointThatEditsMakeUnreachable();
    void savePointKeptAcrossAReplacement();
};

void tst_EditHistory::typingJoinsOneStep() {
    TEdited e("ab");
    e.Type(1, "xyz");
    QVERIFY(e.Text.Text() == "axyzb");
    QCOMPARE(e.Undo(), std::string("ab"));
    QVERIFY(!e.History.CanUndo());
    QCOMPARE(e.Redo(), std::string("axyzb"));
}

void tst_EditHistory::backspaceAndDeleteJoinTheirSteps() {
    TEdited e("abcdef");
    // Backspace three times from after "d", then Delete twice at "a".
    for (std::size_t at = 4; at > 1; --at)
        e.Edit(at - 1, at, "", true);
    QVERIFY(e.Text.Text() == "aef");
    // Needed to keep the two runs apart, as the first Delete starts at 1, where the last Backspace
    // ended.
    e.History.EndGroup();
    // Delete stays at position 1 while the text moves up to it: "e" goes first, then "f".
    e.Edit(1, 2, "", true);
    e.Edit(1, 2, "", true);
    QVERIFY(e.Text.Text() == "a");
    QCOMPARE(e.Undo(), std::string("aef"));
    QCOMPARE(e.Undo(), std::string("abcdef"));
    QVERIFY(!e.History.CanUndo());
}

void tst_EditHistory::somethingElseBetweenEndsTheStep() {
    TEdited e("");
    e.Type(0, "ab");
    e.History.EndGroup();
    // Position 2 is right where "ab" ended, so only EndGroup separates the two steps.
    e.Type(2, "cd");
    // Typing somewhere else ends the step too.
    e.Type(0, "x");
    QCOMPARE(e.Undo(), std::string("abcd"));
    QCOMPARE(e.Undo(), std::string("ab"));
    QCOMPARE(e.Undo(), std::string(""));
}

void tst_EditHistory::editsThatAreNotTypingStandAlone() {
    TEdited e("");
    e.Edit(0, 0, "paste", false);
    // The "x" follows the paste directly and still gets its own step, and so does the edit after
    // it.
    e.Type(5, "x");
    e.Edit(6, 6, "more", false);
    QCOMPARE(e.Undo(), std::string("pastex"));
    QCOMPARE(e.Undo(), std::string("paste"));
    QCOMPARE(e.Undo(), std::string(""));
}

void tst_EditHistory::aNewEditDropsTheRedo() {
    TEdited e("");
    e.Type(0, "a");
    e.History.EndGroup();
    e.Type(1, "b");
    e.Undo();
    QVERIFY(e.History.CanRedo());
    // Takes the place of the undone "b", so redo has nothing left to lead to and undo goes back to
    // "a".
    e.Type(1, "c");
    QVERIFY(!e.History.CanRedo());
    QCOMPARE(e.Undo(), std::string("a"));
}

void tst_EditHistory::wholeReplacementExchangesTheTexts() {
    TEdited e("old\r\ntext");
    const std::size_t size = e.Text.Size();
    e.ReplaceAll("new", 7);
    const TEditHistory::TApplied undone = e.History.Undo(e.Text);
    QVERIFY(undone.Whole);
    QCOMPARE(undone.ReplacementTag, 7);
    // Undo hands back the text it took out of the buffer, along with the tag given when the
    // replacement was recorded.
    QVERIFY(undone.Replaced && undone.Replaced->Text() == "new");
    QVERIFY(e.Text.Text() == "old\r\ntext");
    QCOMPARE(e.Text.Size(), size);
    QCOMPARE(e.Text.LineCount(), 2);
    QCOMPARE(e.Redo(), std::string("new"));
}

void tst_EditHistory::wholeReplacementDropsTheStepsBefore() {
    // Undo past the replacement would replay edits made on another text.
    TEdited e("");
    e.Type(0, "abc");
    e.ReplaceAll("sorted", 1);
    e.Type(6, "!");
    QCOMPARE(e.Undo(), std::string("sorted"));
    QCOMPARE(e.Undo(), std::string("abc"));
    // The step that typed "abc" is gone, so undo ends at that text and not at the empty one.
    QVERIFY(!e.History.CanUndo());
}

void tst_EditHistory::appliedTellsWhatChanged() {
    TEdited e("a\r\nb");
    e.Edit(1, 1, "x\r\ny\r\n", false);
    const TEditHistory::TApplied undone = e.History.Undo(e.Text);
    QVERIFY(!undone.Whole);
    QCOMPARE(undone.Position, std::size_t(1));
    // The lengths are seen from the undo itself: it takes out the 6 inserted bytes and puts
    // nothing in their place, which removes two line breaks.
    QCOMPARE(undone.OldLength, std::size_t(6));
    QCOMPARE(undone.NewLength, std::size_t(0));
    QCOMPARE(undone.LinesAdded, -2);
    QVERIFY(undone.Removed == "x\r\ny\r\n");
    const TEditHistory::TApplied redone = e.History.Redo(e.Text);
    QCOMPARE(redone.OldLength, std::size_t(0));
    QCOMPARE(redone.NewLength, std::size_t(6));
    QCOMPARE(redone.LinesAdded, 2);
    QVERIFY(redone.Removed.empty());
    // Replaces "ax" by "z", so undo takes out "z" and redo takes out "ax".
    e.Edit(0, 2, "z", false);
    QVERIFY(e.History.Undo(e.Text).Removed == "z");
    QVERIFY(e.History.Redo(e.Text).Removed == "ax");
}

void tst_EditHistory::savePoint() {
    TEdited e("");
    // A new history counts as saved before anything is recorded.
    QVERIFY(e.History.AtSavePoint());
    e.Type(0, "ab");
    QVERIFY(!e.History.AtSavePoint());
    e.History.MarkSaved();
    QVERIFY(e.History.AtSavePoint());
    // Typing after the save is a step of its own, so undo leads back to the saved text.
    e.Type(2, "c");
    QVERIFY(!e.History.AtSavePoint());
    QCOMPARE(e.Undo(), std::string("ab"));
    QVERIFY(e.History.AtSavePoint());
    e.Undo();
    QVERIFY(!e.History.AtSavePoint());
    e.Redo();
    QVERIFY(e.History.AtSavePoint());
}

void tst_EditHistory::savePointThatEditsMakeUnreachable() {
    TEdited e("");
    e.Type(0, "a");
    e.History.MarkSaved();
    e.Undo();
    // The saved text was in the redo that a new edit drops.
    e.Type(0, "b");
    QVERIFY(!e.History.AtSavePoint());
    e.Undo();
    QVERIFY(!e.History.AtSavePoint());
    // Makes the current text the saved one first, so that ForgetSaved has a save point to drop.
    e.History.MarkSaved();
    e.History.ForgetSaved();
    QVERIFY(!e.History.AtSavePoint());
}

void tst_EditHistory::savePointKeptAcrossAReplacement() {
    TEdited e("");
    e.Type(0, "text");
    e.History.MarkSaved();
    e.ReplaceAll("other", 1);
    QVERIFY(!e.History.AtSavePoint());
    // Undoing the replacement alone leads back to the saved text, so the save point survives it.
    e.Undo();
    QVERIFY(e.History.AtSavePoint());

    // Saved before edits that the replacement drops: unreachable.
    TEdited f("");
    f.History.MarkSaved();
    f.Type(0, "x");
    f.ReplaceAll("y", 1);
    // Leads back to "x" and no further, because the step that typed it was dropped. The saved
    // empty text is out of reach.
    f.Undo();
    QVERIFY(!f.History.AtSavePoint());
}

QTEST_APPLESS_MAIN(tst_EditHistory)
#include "tst_edithistory.moc"
