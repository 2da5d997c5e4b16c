/*
 * Clicks the main window's buttons, presses keys in its left list and compares the list's text,
 * the files on disk and the message boxes with what undo and redo should give. init makes a
 * temporary folder, puts handlers in place of the file dialogs and message boxes, and creates the
 * window last. A test queues file names in FAnswers, and the dialogs opened by the load and save
 * buttons take them from the front. Boxes are recorded in FBoxes, so a test can tell an error from
 * a quiet success.
 */
#include "app/FileDialogs.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

// The window's whole-list commands are each undone by one Ctrl+Z in their list and redone by
// Ctrl+Y, one after another back to the list's first text; the log keeps what they wrote, and
// undoing a load gives "Save" back its old file in its format.
class tst_UndoCommands : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and each data row, so no row sees
    // the window, files or queued names of another.
    void init();
    void cleanup();

    void commandIsUndoneInOneStep_data();
    void commandIsUndoneInOneStep();
    void undoneLoadSavesToTheFileBefore();
    void undoneFirstLoadAsksWhereToSave();
    void everyCommandIsUndoneInTurn();
    void undoneLoadSavesInTheFormerFilesEncoding();
    void typingPastTheCapacityShowsTheErrorBox();

private:
    QString FileWith(const QString &name, const QByteArray &content) const;
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(FWindow->lboxLeft, key, modifiers);
    }

    std::unique_ptr<TfrmTwinsift> FWindow;
    std::optional<QTemporaryDir> FDir;
    // Names for the file dialogs, one per dialog. Once the queue is empty a dialog gets the null
    // text, which cancels it.
    QStringList FAnswers;
    QStringList FDialogs;
    std::optional<TScopedFileChooser> FChooser;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
    QList<TMessageBoxRequest> FBoxes;
};

void tst_UndoCommands::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    FAnswers.clear();
    FDialogs.clear();
    FBoxes.clear();
    FChooser.emplace([this](QFileDialog &dialog) {
        FDialogs += dialog.objectName();
        return FAnswers.isEmpty() ? QString() : FAnswers.takeFirst();
    });
    FPresenter.emplace([this](const TMessageBoxRequest &request) { FBoxes += request; });
    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    FWindow->lboxLeft->setFocus();
}

void tst_UndoCommands::cleanup() {
    FWindow.reset();
    FChooser.reset();
    FPresenter.reset();
    FDir.reset();
}

// A failed write ends the run with qFatal: QVERIFY returns without a value, so it cannot stand in
// a function that returns a path.
QString tst_UndoCommands::FileWith(const QString &name, const QByteArray &content) const {
    const QString path = FDir->filePath(name);
    if (!Write(path, content))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// An empty "after" marks a row whose exact text is not compared. With a, x and " c" on the right
// and chkCase checked, finding duplicates drops those three from the left list but leaves A, while
// "Rem dupes" drops A as a second a.
void tst_UndoCommands::commandIsUndoneInOneStep_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");
    QTest::newRow("Find duplicates") << "btnStart"
                                     << "b\r\nA\r\n";
    QTest::newRow("Rem dupes") << "btnRemDupes"
                               << "b\r\na\r\n c\r\nx\r\n";
    // Where a and A go depends on the locale's collation.
    QTest::newRow("Sort") << "Button1" << QString();
    QTest::newRow("Trim") << "Button2"
                          << "b\r\na\r\nc\r\nA\r\nx\r\n";
}

void tst_UndoCommands::commandIsUndoneInOneStep() {
    QFETCH(QString, button);
    QFETCH(QString, after);
    const QString before = QStringLiteral("b\r\na\r\n c\r\nA\r\nx\r\n");
    FWindow->lboxLeft->SetText(before);
    FWindow->lboxRight->SetText(QStringLiteral("a\r\nx\r\n c"));
    FWindow->chkCase->setChecked(true);
    QTest::mouseClick(FWindow->findChild<QPushButton *>(button), Qt::LeftButton);
    if (after.isEmpty()) {
        // Sorted, " c" is at index 0 and b and x are at 3 and 4, so five items are left. That
        // leaves 1 and 2 to a and A in either order.
        const QStringList items = FWindow->lboxLeft->Lines().Items();
        QCOMPARE(items.mid(0, 1), QStringList{" c"});
        QCOMPARE(items.mid(3), (QStringList{"b", "x"}));
    } else {
        QCOMPARE(FWindow->lboxLeft->Text(), after);
    }
    // Read from the window, not from the row, so that redo has an exact text to match after a sort
    // too.
    const QString done = FWindow->lboxLeft->Text();
    const QString log = FWindow->Log->Lines().Text();

    FWindow->lboxLeft->setFocus();
    Key(Qt::Key_Z);
    QCOMPARE(FWindow->lboxLeft->Text(), before);
    // The log is no list: it keeps what the command wrote.
    QCOMPARE(FWindow->Log->Lines().Text(), log);
    Key(Qt::Key_Y);
    QCOMPARE(FWindow->lboxLeft->Text(), done);
    QCOMPARE(FWindow->lboxRight->Text(), QStringLiteral("a\r\nx\r\n c"));
}

void tst_UndoCommands::undoneLoadSavesToTheFileBefore() {
    const QString first = FileWith("first.txt", "one\r\n");
    const QString second = FileWith("second.txt", "two\r\n");
    FAnswers = {first, second};
    QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("two\r\n"));

    // The second file was the wrong one: its list is taken back, and saving must not write the
    // first list over the second file.
    FWindow->lboxLeft->setFocus();
    Key(Qt::Key_Z);
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("one\r\n"));
    FWindow->lboxLeft->Lines().Add(QStringLiteral("more"));
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    QCOMPARE(ReadAll(first), QByteArray("one\r\nmore\r\n"));
    QCOMPARE(ReadAll(second), QByteArray("two\r\n"));
    QVERIFY(FBoxes.isEmpty());
}

void tst_UndoCommands::undoneFirstLoadAsksWhereToSave() {
    const QString file = FileWith("list.txt", "loaded\r\n");
    FWindow->lboxLeft->SetText(QStringLiteral("typed"));
    FAnswers = {file};
    QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    FWindow->lboxLeft->setFocus();
    Key(Qt::Key_Z);
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("typed"));

    // No file belonged to the list before the load, so "Save" asks again (here: cancelled).
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    // The load used up the one name in FAnswers, so the save dialog was cancelled and the file
    // must still hold what was loaded.
    QCOMPARE(FDialogs, (QStringList{"OpenDialog", "SaveDialog"}));
    QCOMPARE(ReadAll(file), QByteArray("loaded\r\n"));

    // Redone, the load gives "Save" its file again.
    Key(Qt::Key_Y);
    FWindow->lboxLeft->Lines().Add(QStringLiteral("more"));
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    QCOMPARE(ReadAll(file), QByteArray("loaded\r\nmore\r\n"));
}

// Load, Trim, Sort, Rem dupes, Find duplicates: Ctrl+Z takes each back in turn, to the list as
// it was before the load, and Ctrl+Y puts them all back.
void tst_UndoCommands::everyCommandIsUndoneInTurn() {
    FAnswers = {FileWith("list.txt", " b\r\na \r\nB\r\nc\r\n")};
    FWindow->lboxLeft->SetText(QStringLiteral("typed"));
    QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    FWindow->lboxRight->SetText(QStringLiteral("c"));
    // texts[0] is the list before the load and texts[1] the loaded one; the four commands add one
    // entry each, six in all.
    QStringList texts{QStringLiteral("typed"), FWindow->lboxLeft->Text()};
    for (QPushButton *button :
         {FWindow->Button2, FWindow->Button1, FWindow->btnRemDupes, FWindow->btnStart}) {
        QTest::mouseClick(button, Qt::LeftButton);
        // With two equal neighbours in texts, a Ctrl+Z that did nothing would still pass below.
        QVERIFY2(FWindow->lboxLeft->Text() != texts.last(), qPrintable(button->text()));
        texts += FWindow->lboxLeft->Text();
    }
    // Trim leaves b, a, B and c, "Rem dupes" makes one item of b and B, and c goes because the
    // right list holds it: two items.
    QCOMPARE(FWindow->lboxLeft->Lines().Items().size(), 2);
    FWindow->lboxLeft->setFocus();
    // Starts at texts[4], since texts[5] is the text already shown, and ends at "typed".
    for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        Key(Qt::Key_Z);
        QCOMPARE(FWindow->lboxLeft->Text(), texts[i]);
    }
    for (qsizetype i = 1; i < texts.size(); ++i) {
        Key(Qt::Key_Y);
        QCOMPARE(FWindow->lboxLeft->Text(), texts[i]);
    }
    QVERIFY(FBoxes.isEmpty());
}

void tst_UndoCommands::undoneLoadSavesInTheFormerFilesEncoding() {
    // The zero bytes make the explicit length necessary: 2 bytes of mark and 5 characters of 2
    // bytes are 12.
    const QString first = FileWith("utf16.txt", QByteArray("\xff\xfeo\0n\0e\0\r\0\n\0", 12));
    // Differs from the first file in both encoding and line break, so a format left over from this
    // load would show in the saved bytes.
    const QString second = FileWith("marked.txt", "\xEF\xBB\xBFtwo\n");
    FAnswers = {first, second};
    QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    FWindow->lboxLeft->setFocus();
    Key(Qt::Key_Z);
    FWindow->lboxLeft->Lines().Add(QStringLiteral("more"));
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    // "more" and its CR LF add 6 characters of 2 bytes, so 12 + 12 = 24.
    QCOMPARE(ReadAll(first), QByteArray("\xff\xfeo\0n\0e\0\r\0\n\0m\0o\0r\0e\0\r\0\n\0", 24));
    QCOMPARE(ReadAll(second), QByteArray("\xEF\xBB\xBFtwo\n"));
    QVERIFY(FBoxes.isEmpty());
}

void tst_UndoCommands::typingPastTheCapacityShowsTheErrorBox() {
    FWindow->lboxLeft->SetText(QStringLiteral("abc"));
    // The three characters of "abc" fill the memo, so the next key must leave the text alone and
    // raise one box.
    FWindow->lboxLeft->Document().SetCapacity(3);
    QTest::keyClicks(FWindow->lboxLeft, QStringLiteral("x"));
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("abc"));
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes[0].Text, QStringLiteral("Text exceeds memo capacity."));
    QCOMPARE(FBoxes[0].Caption, QStringLiteral("Twinsift"));
}

// The moc file is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
QTEST_MAIN(tst_UndoCommands)
#include "tst_undocommands.moc"
