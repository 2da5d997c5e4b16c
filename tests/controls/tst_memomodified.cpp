/*
 * Drives a shown memo, mostly by key events, to check that Modified() and ModifiedChanged follow
 * the saved point through edits, undo and redo. init() builds a fresh window and memo for each
 * test or data row, and cleanup() destroys them. Most tests call Saved() first, which fills the
 * list and marks that text as saved, then compare text, flag and often the signal count. The
 * signal is expected when the flag flips, not once per edit.
 */
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using TAction = std::function<void(TVexilMemo &)>;
Q_DECLARE_METATYPE(TAction)

// Whether a list differs from its saved text, told through Modified and ModifiedChanged, as the
// user changes the list and takes the changes back.
class tst_MemoModified : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newListIsUnchanged();
    void changeAndUndoBackToTheSavedText_data();
    void changeAndUndoBackToTheSavedText();
    void savedAfterACommand();
    void commandOnAChangedListIsUndoneToTheSavedText();
    void typingOverAnUndoneSaveLosesTheSavedText();
    void setModifiedHoldsUntilSaved();

private:
    // Control is the default modifier, so Key(Qt::Key_A) selects all and Key(Qt::Key_End) goes to
    // the end of the text.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(FMemo, key, modifiers);
    }
    void Undo() { Key(Qt::Key_Z); }
    void Redo() { Key(Qt::Key_Y); }
    // A list holding text, marked as saved.
    void Saved(const QString &text);

    // Owns the memo through the widget tree, so FMemo is valid only between init() and cleanup().
    std::unique_ptr<QWidget> FWindow;
    TVexilMemo *FMemo = nullptr;
    QTemporaryDir FDir;
};

void tst_MemoModified::init() {
    FWindow = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(FWindow.get());
    FMemo = new TVexilMemo(FWindow.get());
    layout->addWidget(FMemo);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    FMemo->setFocus();
}

void tst_MemoModified::cleanup() {
    FWindow.reset();
}

// SetText() counts as a change itself, so the mark has to be set after it. A failing QVERIFY
// leaves just this helper: the calling test is recorded as failed but runs on.
void tst_MemoModified::Saved(const QString &text) {
    FMemo->SetText(text);
    FMemo->SetModified(false);
    QVERIFY(!FMemo->Modified());
}

void tst_MemoModified::newListIsUnchanged() {
    QSignalSpy changes(FMemo, &TVexilMemo::ModifiedChanged);
    QVERIFY(!FMemo->Modified());
    // Moving around and selecting change nothing.
    Key(Qt::Key_A);
    Key(Qt::Key_End);
    QVERIFY(!FMemo->Modified());
    QCOMPARE(changes.count(), 0);
}

// Qt Test calls this before init(), when there is no memo, so each action receives the memo as an
// argument once its row runs.
void tst_MemoModified::changeAndUndoBackToTheSavedText_data() {
    QTest::addColumn<TAction>("action");
    QTest::addColumn<int>("undoSteps");

    const QString dir = FDir.path();
    const auto row = [](const char *name, TAction action, int undoSteps = 1) {
        QTest::newRow(name) << action << undoSteps;
    };
    row("typing", [](TVexilMemo &m) { QTest::keyClicks(&m, "xy"); });
    row("Backspace", [](TVexilMemo &m) {
        QTest::keyClick(&m, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&m, Qt::Key_Backspace);
    });
    row("Enter", [](TVexilMemo &m) { QTest::keyClick(&m, Qt::Key_Return); });
    row("paste", [](TVexilMemo &m) {
        QApplication::clipboard()->setText(QStringLiteral("p\r\nq"));
        QTest::keyClick(&m, Qt::Key_V, Qt::ControlModifier);
    });
    row("sort", [](TVexilMemo &m) { m.SortLines(); });
    row("remove duplicates", [](TVexilMemo &m) { m.RemoveDuplicates(); });
    row("trim", [](TVexilMemo &m) { m.Trim(); });
    row("add an item", [](TVexilMemo &m) { m.Lines().Add(QStringLiteral("new")); });
    row("replace all", [](TVexilMemo &m) { m.SetText(QStringLiteral("other")); });
    // dir is captured by value because the action runs after this function has returned.
    row("load a file", [dir](TVexilMemo &m) {
        const QString file = dir + "/list.txt";
        QVERIFY(Write(file, "one\r\n"));
        m.Lines().LoadFromFile(TFileName::FromText(file));
    });
    // Typing after a command: both are taken back.
    row(
        "sort, then typing",
        [](TVexilMemo &m) {
            m.SortLines();
            QTest::keyClicks(&m, "z");
        },
        2);
}

void tst_MemoModified::changeAndUndoBackToTheSavedText() {
    QFETCH(TAction, action);
    QFETCH(int, undoSteps);
    // Unsorted, with b twice and spaces at the edges of two lines, so that sort, remove duplicates
    // and trim each have something to change.
    const QString saved = QStringLiteral("b\r\n a\r\nb\r\nc ");
    Saved(saved);
    QSignalSpy changes(FMemo, &TVexilMemo::ModifiedChanged);

    action(*FMemo);
    QVERIFY(FMemo->Text() != saved);
    QVERIFY(FMemo->Modified());
    // One signal even where the action makes several edits, such as two typed letters or a sort
    // followed by typing.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);

    // In the two-step row the first undo gives the sorted text, which still counts as modified, so
    // the next signal waits for the second undo.
    for (int i = 0; i < undoSteps; ++i)
        Undo();
    QCOMPARE(FMemo->Text(), saved);
    QVERIFY(!FMemo->Modified());
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(1).at(0).toBool(), false);

    // One redo is enough in the two-step row as well: it brings back the sorted text, which
    // already differs from the saved one.
    Redo();
    QVERIFY(FMemo->Text() != saved);
    QVERIFY(FMemo->Modified());
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.at(2).at(0).toBool(), true);
}

void tst_MemoModified::savedAfterACommand() {
    Saved(QStringLiteral("b\r\na\r\n"));
    FMemo->SortLines();
    FMemo->SetModified(false);
    QVERIFY(!FMemo->Modified());
    // The text before the command is no longer the saved one.
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("b\r\na\r\n"));
    QVERIFY(FMemo->Modified());
    Redo();
    QCOMPARE(FMemo->Text(), QStringLiteral("a\r\nb\r\n"));
    QVERIFY(!FMemo->Modified());
}

void tst_MemoModified::commandOnAChangedListIsUndoneToTheSavedText() {
    Saved(QStringLiteral("b\r\na\r\n"));
    QTest::keyClicks(FMemo, "x");
    FMemo->SortLines();
    // Created after the edits, so its first signal is the false of the second undo; the redo adds
    // a true and SetModified(false) another false, three in all.
    QSignalSpy changes(FMemo, &TVexilMemo::ModifiedChanged);
    // Back to the typed text, which was never saved, then to the saved one.
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("xb\r\na\r\n"));
    QVERIFY(FMemo->Modified());
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("b\r\na\r\n"));
    QVERIFY(!FMemo->Modified());
    Redo();
    QVERIFY(FMemo->Modified());
    QCOMPARE(changes.count(), 2);
    FMemo->SetModified(false);
    QVERIFY(!FMemo->Modified());
    QCOMPARE(changes.count(), 3);
}

void tst_MemoModified::typingOverAnUndoneSaveLosesTheSavedText() {
    Saved(QStringLiteral("a"));
    QTest::keyClick(FMemo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(FMemo, "b");
    // The saved text is now "ab", which the undo below leaves reachable by redo alone.
    FMemo->SetModified(false);
    Undo();
    QVERIFY(FMemo->Modified());
    // A new edit drops the redo, and with it the saved text.
    QTest::keyClicks(FMemo, "c");
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("a"));
    QVERIFY(FMemo->Modified());
}

void tst_MemoModified::setModifiedHoldsUntilSaved() {
    Saved(QStringLiteral("a"));
    QSignalSpy changes(FMemo, &TVexilMemo::ModifiedChanged);
    // A flag set by hand is not tied to a text, so typing and undoing back to "a" neither clears
    // it nor signals. The two signals counted are this call and SetModified(false).
    FMemo->SetModified(true);
    QVERIFY(FMemo->Modified());
    QTest::keyClicks(FMemo, "b");
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("a"));
    QVERIFY(FMemo->Modified());
    FMemo->SetModified(false);
    QVERIFY(!FMemo->Modified());
    QCOMPARE(changes.count(), 2);
}

QTEST_MAIN(tst_MemoModified)
#include "tst_memomodified.moc"
