/*
 * Checks when the main window counts the left list as changed, and what becomes of the changes on
 * closing, loading and saving. The test answers for the user: file dialogs take names from FFiles,
 * the closing question returns FAnswer, and message boxes are recorded in FBoxes. A typical test
 * loads a file, types into the list, queues the next answer, then closes or saves and compares the
 * files on disk with the recorded dialogs and questions. questionBox alone builds the real
 * question box, which the handler replaces when the window closes.
 */
#include "app/FileDialogs.h"
#include "app/SaveQuestion.h"
#include "app/Unit1.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "util/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

// Declared ahead because the action type takes a reference to the class, and the metatype
// declarations must come before the functions that use these types in a table.
class tst_UnsavedChanges;
using TUserAction = std::function<void(tst_UnsavedChanges &)>;
// QTest::addColumn and QFETCH accept a type only if the meta-object system knows it.
Q_DECLARE_METATYPE(TUserAction)
Q_DECLARE_METATYPE(TSaveAnswer)

// The left list's changes are never lost without a question: closing the window with changes
// asks, each answer does what it says, and "Save as..." saves the list to another file.
class tst_UnsavedChanges : public QObject {
    Q_OBJECT

public:
    std::unique_ptr<TfrmTwinsift> FWindow;
    std::optional<QTemporaryDir> FDir;
    // What the file dialogs answer, one after the other; the empty text cancels.
    QStringList FFiles;
    // Object names of the dialogs in the order they opened, which tells an "OpenDialog" from a
    // "SaveDialog".
    QStringList FDialogs;

    QString FileWith(const QString &name, const QByteArray &content) const;
    void Type(const QString &text);
    // Sent to the left list with Ctrl held, unless other modifiers are passed as for Ctrl+Shift+S
    // in saveAs.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(FWindow->lboxLeft, key, modifiers);
    }
    void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The queue is replaced, not extended, and the load uses up its one name. A later dialog is
    // therefore cancelled unless FFiles is set again after this call.
    void LoadLeft(const QString &file) {
        FFiles = {file};
        Click(FWindow->btnLoadLeft);
    }

private slots:
    void init();
    void cleanup();

    void closingAsksOnlyAfterChanges_data();
    void closingAsksOnlyAfterChanges();
    void answers_data();
    void answers();
    void saveAsksForAFileWhenTheListHasNone_data();
    void saveAsksForAFileWhenTheListHasNone();
    void failedSaveKeepsTheWindowOpen();
    void loadingOverAChangedListIsUndone();
    void questionBox_data();
    void questionBox();
    void saveAs_data();
    void saveAs();
    void saveAsKeepsTheEncoding();
    void cancelledSaveAsChangesNothing();
    void saveAsIsTheWayOutOfAFailedSave();
    void saveAsOnlyInTheLeftMenu();

private:
    std::optional<TScopedFileChooser> FChooser;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
    std::optional<TScopedSaveQuestion> FQuestion;
    QList<TMessageBoxRequest> FBoxes;
    // The file named in each question, or the empty text for a list without one. Its size is the
    // number of times the window asked.
    QStringList FQuestions;
    TSaveAnswer FAnswer = TSaveAnswer::Cancel;
};

void tst_UnsavedChanges::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    FFiles.clear();
    FDialogs.clear();
    FBoxes.clear();
    FQuestions.clear();
    // Cancel keeps the window open, so a test that means to close it with changes has to choose
    // another answer itself.
    FAnswer = TSaveAnswer::Cancel;
    FChooser.emplace([this](QFileDialog &dialog) {
        FDialogs += dialog.objectName();
        return FFiles.isEmpty() ? QString() : FFiles.takeFirst();
    });
    FPresenter.emplace([this](const TMessageBoxRequest &request) { FBoxes += request; });
    // The handler has to return an answer, so a wrong parent ends the run with qFatal; a QVERIFY
    // would return without a value.
    FQuestion.emplace([this](QWidget *parent, const QString &file) {
        if (parent != FWindow.get())
            qFatal("the question is not over the window");
        FQuestions += file;
        return FAnswer;
    });
    // Created after the handlers, so that a dialog, box or question it raises reaches them and
    // does not wait for a user.
    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->show();
    // Active, not just exposed: Qt matches a window's shortcuts, such as Ctrl+Shift+S, against the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    FWindow->lboxLeft->setFocus();
}

void tst_UnsavedChanges::cleanup() {
    // The window goes while the handlers it may call are still in place; the folder goes last,
    // with its files.
    FWindow.reset();
    FQuestion.reset();
    FChooser.reset();
    FPresenter.reset();
    FDir.reset();
}

QString tst_UnsavedChanges::FileWith(const QString &name, const QByteArray &content) const {
    const QString path = FDir->filePath(name);
    if (!Write(path, content))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Ctrl+End puts the cursor behind the last line break, so typing x into a loaded "a\r\n" gives
// "a\r\nx", a new last line without a break. The comparisons with the files rely on these exact
// bytes.
void tst_UnsavedChanges::Type(const QString &text) {
    FWindow->lboxLeft->setFocus();
    QTest::keyClick(FWindow->lboxLeft, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(FWindow->lboxLeft, text);
}

// The action is run on a new window, and "asks" tells whether closing must then raise the
// question.
void tst_UnsavedChanges::closingAsksOnlyAfterChanges_data() {
    QTest::addColumn<TUserAction>("action");
    QTest::addColumn<bool>("asks");

    // Takes "asks" before the action so that the lambda can come last in the call; the cells still
    // go in the order of the columns.
    const auto row = [](const char *name, bool asks, TUserAction action) {
        QTest::newRow(name) << action << asks;
    };
    row("nothing done", false, [](tst_UnsavedChanges &) {});
    // The right list is not guarded: changes in it do not count.
    row("right list typed into", false,
        [](tst_UnsavedChanges &t) { QTest::keyClicks(t.FWindow->lboxRight, "x"); });
    row("typed", true, [](tst_UnsavedChanges &t) { t.Type("x"); });
    // One undo brings back the state the window started in, which counts as unchanged.
    row("typed and undone", false, [](tst_UnsavedChanges &t) {
        t.Type("x");
        t.Key(Qt::Key_Z);
    });
    row("loaded", false, [](tst_UnsavedChanges &t) { t.LoadLeft(t.FileWith("a.txt", "a\r\n")); });
    // Undoing a load brings back the list as it was, changed or not.
    row("loaded and undone", false, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\n"));
        t.Key(Qt::Key_Z);
    });
    row("loaded twice, the second undone", false, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\n"));
        t.LoadLeft(t.FileWith("b.txt", "b\r\n"));
        t.Key(Qt::Key_Z);
    });
    // "Save as..." puts b's text into a.txt, the file the first list came from. Undo brings back
    // the list a, but a.txt now holds b, so the list no longer matches its file and closing must
    // ask.
    row("loaded, saved elsewhere, undone", true, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\n"));
        t.LoadLeft(t.FileWith("b.txt", "b\r\n"));
        t.FFiles = {t.FDir->filePath("a.txt")};
        t.FWindow->mnuSaveAsLeft->trigger();
        t.Key(Qt::Key_Z);
    });
    row("loaded and sorted", true, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "b\r\na\r\n"));
        t.Click(t.FWindow->Button1);
    });
    row("loaded, sorted and undone", false, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "b\r\na\r\n"));
        t.Click(t.FWindow->Button1);
        t.Key(Qt::Key_Z);
    });
    row("duplicates found", true, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\nb\r\n"));
        t.FWindow->lboxRight->SetText(QStringLiteral("a"));
        t.Click(t.FWindow->btnStart);
    });
    // Nothing in the left list matches c, so the command removes nothing and must not mark the
    // list as changed.
    row("no duplicates found", false, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\nb\r\n"));
        t.FWindow->lboxRight->SetText(QStringLiteral("c"));
        t.Click(t.FWindow->btnStart);
    });
    row("Rem dupes", true, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\na\r\n"));
        t.Click(t.FWindow->btnRemDupes);
    });
    row("pasted", true, [](tst_UnsavedChanges &t) {
        QApplication::clipboard()->setText(QStringLiteral("p"));
        t.FWindow->mnuPasteLeft->trigger();
    });
    row("typed and saved", false, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\n"));
        t.Type("x");
        t.Click(t.FWindow->btnSave);
    });
    // The save makes "a\r\nx" the unchanged state. Undoing the x leaves "a\r\n", which differs
    // from the file.
    row("saved, then undone", true, [](tst_UnsavedChanges &t) {
        t.LoadLeft(t.FileWith("a.txt", "a\r\n"));
        t.Type("x");
        t.Click(t.FWindow->btnSave);
        t.Key(Qt::Key_Z);
    });
    // Filling the list through Lines(), unlike loading it with the button, counts as a change.
    row("test files loaded", true, [](tst_UnsavedChanges &t) {
        t.FileWith("test1.txt", "one\r\n");
        t.FWindow->lboxLeft->Lines().LoadFromFile(
            TFileName::FromText(t.FDir->filePath("test1.txt")));
    });
}

void tst_UnsavedChanges::closingAsksOnlyAfterChanges() {
    QFETCH(TUserAction, action);
    QFETCH(bool, asks);
    action(*this);
    // A box here would mean that the action itself failed, and the checks below would then prove
    // nothing.
    QVERIFY(FBoxes.isEmpty());
    QCOMPARE(FWindow->isWindowModified(), asks);
    // The caption stays the status line.
    QVERIFY(!FWindow->windowTitle().contains(u'*'));
    FAnswer = TSaveAnswer::Cancel;
    // With Cancel as the answer, close() succeeds exactly when no question is asked.
    QCOMPARE(FWindow->close(), !asks);
    QCOMPARE(FQuestions.size(), asks ? 1 : 0);
    QCOMPARE(FWindow->isVisible(), asks);
}

// The file starts as "a\r\n", and the typed x reaches it in the Save row alone.
void tst_UnsavedChanges::answers_data() {
    QTest::addColumn<TSaveAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("Save") << TSaveAnswer::Save << true << QByteArray("a\r\nx");
    QTest::newRow("Discard") << TSaveAnswer::Discard << true << QByteArray("a\r\n");
    QTest::newRow("Cancel") << TSaveAnswer::Cancel << false << QByteArray("a\r\n");
}

void tst_UnsavedChanges::answers() {
    QFETCH(TSaveAnswer, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, onDisk);
    const QString file = FileWith("list.txt", "a\r\n");
    LoadLeft(file);
    Type("x");
    FAnswer = answer;
    QCOMPARE(FWindow->close(), closes);
    QCOMPARE(FQuestions, QStringList{file});
    QCOMPARE(ReadAll(file), onDisk);
    QVERIFY(FBoxes.isEmpty());
    // The load's dialog is the only one: Save writes to the file the list came from without asking
    // for a name.
    QCOMPARE(FDialogs, QStringList{"OpenDialog"});
    // A window kept open keeps the changes, and asks again.
    if (!closes) {
        QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("a\r\nx"));
        QVERIFY(!FWindow->close());
        QCOMPARE(FQuestions.size(), 2);
    }
}

void tst_UnsavedChanges::saveAsksForAFileWhenTheListHasNone_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("dialog cancelled") << false;
}

// A list that was never loaded has no file, so the answer Save leads on to the save dialog.
// Cancelling that dialog must stop the closing too, because the typed text has not been saved
// anywhere.
void tst_UnsavedChanges::saveAsksForAFileWhenTheListHasNone() {
    QFETCH(bool, chosen);
    const QString file = FDir->filePath("new.txt");
    Type("typed");
    FAnswer = TSaveAnswer::Save;
    FFiles = {chosen ? file : QString()};
    QCOMPARE(FWindow->close(), chosen);
    QCOMPARE(FQuestions, QStringList{QString()});
    QCOMPARE(FDialogs, QStringList{"SaveDialog"});
    QCOMPARE(QFile::exists(file), chosen);
    if (chosen)
        QCOMPARE(ReadAll(file), QByteArray("typed"));
    else
        QVERIFY(FWindow->isVisible());
}

void tst_UnsavedChanges::failedSaveKeepsTheWindowOpen() {
    const QString folder = FDir->filePath("gone");
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + "/list.txt";
    QVERIFY(Write(file, "a\r\n"));
    LoadLeft(file);
    Type("x");
    // With its folder gone the file cannot be created again, which makes the save fail even for
    // root; taking away write permission would not.
    QVERIFY(QDir(folder).removeRecursively());

    FAnswer = TSaveAnswer::Save;
    // Save was chosen but did not succeed, so closing now would lose the x.
    QVERIFY(!FWindow->close());
    QCOMPARE(FBoxes.size(), 1);
    QVERIFY2(FBoxes[0].Text.startsWith("Cannot create file \"" + file + "\"."),
             qPrintable(FBoxes[0].Text));
    QVERIFY(FWindow->isVisible());
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("a\r\nx"));
    // Giving the changes up closes it.
    FAnswer = TSaveAnswer::Discard;
    QVERIFY(FWindow->close());
}

void tst_UnsavedChanges::loadingOverAChangedListIsUndone() {
    const QString first = FileWith("first.txt", "one\r\n");
    const QString second = FileWith("second.txt", "two\r\n");
    LoadLeft(first);
    Type("x");
    // Loading does not ask: the changed list is one Ctrl+Z away.
    LoadLeft(second);
    QVERIFY(FQuestions.isEmpty());
    QVERIFY(FBoxes.isEmpty());
    // The text is that of second.txt, so the list counts as unchanged although a changed one lies
    // one undo step back.
    QVERIFY(!FWindow->lboxLeft->Modified());
    Key(Qt::Key_Z);
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("one\r\nx"));
    // The changed state comes back together with the text, and so does the file name that the
    // question gives below.
    QVERIFY(FWindow->lboxLeft->Modified());
    // Redone, the list is the second file as loaded.
    Key(Qt::Key_Y);
    QVERIFY(!FWindow->lboxLeft->Modified());
    // Returns to the changed first list, so that the closing below has something to ask about.
    Key(Qt::Key_Z);

    // Saving writes the changed list back to its own file.
    FAnswer = TSaveAnswer::Save;
    QVERIFY(FWindow->close());
    QCOMPARE(FQuestions, QStringList{first});
    QCOMPARE(ReadAll(first), QByteArray("one\r\nx"));
    QCOMPARE(ReadAll(second), QByteArray("two\r\n"));
}

void tst_UnsavedChanges::questionBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<TSaveAnswer>("answer");
    QTest::newRow("Save") << "Save" << TSaveAnswer::Save;
    QTest::newRow("Discard") << "Discard" << TSaveAnswer::Discard;
    QTest::newRow("Cancel") << "Cancel" << TSaveAnswer::Cancel;
}

void tst_UnsavedChanges::questionBox() {
    QFETCH(QString, button);
    QFETCH(TSaveAnswer, answer);
    // As rich text the tags in this name would vanish and turn "list" bold. The name must appear
    // character for character.
    const std::unique_ptr<QMessageBox> box =
        CreateSaveQuestion(FWindow.get(), QStringLiteral("/tmp/<b>list</b>.txt"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Twinsift"));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->informativeText(),
             QStringLiteral("Save them to \"/tmp/<b>list</b>.txt\" before closing?"));
    QStringList captions;
    for (const QAbstractButton *each : box->buttons())
        captions += each->text().remove(u'&');
    // The order of the buttons depends on the platform, so the captions are compared sorted,
    // without their & marks.
    captions.sort();
    QCOMPARE(captions, (QStringList{"Cancel", "Discard", "Save"}));
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Save"));
    // Esc must keep the window open rather than give up the changes.
    QCOMPARE(box->escapeButton()->text(), QStringLiteral("Cancel"));

    QAbstractButton *chosen = nullptr;
    for (QAbstractButton *each : box->buttons())
        if (each->text().remove(u'&') == button)
            chosen = each;
    QVERIFY(chosen);
    // exec() does not return until the box ends, so the click is queued first and runs once the
    // box's event loop has started.
    QTimer::singleShot(0, chosen, &QAbstractButton::click);
    box->exec();
    QCOMPARE(SaveAnswerOf(*box), answer);
}

void tst_UnsavedChanges::saveAs_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("menu") << false;
    QTest::newRow("Ctrl+Shift+S") << true;
}

void tst_UnsavedChanges::saveAs() {
    QFETCH(bool, byKey);
    const QString first = FileWith("first.txt", "a\r\n");
    const QString other = FDir->filePath("other.txt");
    LoadLeft(first);
    Type("x");
    FFiles = {other};
    if (byKey)
        Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    else
        FWindow->mnuSaveAsLeft->trigger();
    QCOMPARE(FDialogs, (QStringList{"OpenDialog", "SaveDialog"}));
    QCOMPARE(ReadAll(other), QByteArray("a\r\nx"));
    // The change goes to the new file alone; the file that was loaded keeps its old text.
    QCOMPARE(ReadAll(first), QByteArray("a\r\n"));
    QVERIFY(!FWindow->lboxLeft->Modified());

    // "Save" now goes to the new file, without a dialog.
    Type("y");
    Click(FWindow->btnSave);
    QCOMPARE(ReadAll(other), QByteArray("a\r\nxy"));
    QCOMPARE(ReadAll(first), QByteArray("a\r\n"));
    QCOMPARE(FDialogs.size(), 2);
    QVERIFY(FBoxes.isEmpty());
    QVERIFY(FWindow->close());
}

// Nothing is edited, so the copy must match byte for byte: 2 bytes of mark and 4 characters of 2
// bytes, 10 in all. A swapped byte order, a lost mark or CR LF breaks would show.
void tst_UnsavedChanges::saveAsKeepsTheEncoding() {
    // UTF-16 big-endian with its mark, and LF line breaks only.
    const QString first = FileWith("be.txt", QByteArray("\xFE\xFF\0a\0\n\0\xE9\0\n", 10));
    const QString other = FDir->filePath("copy.txt");
    LoadLeft(first);
    FFiles = {other};
    FWindow->mnuSaveAsLeft->trigger();
    QCOMPARE(ReadAll(other), ReadAll(first));
}

void tst_UnsavedChanges::cancelledSaveAsChangesNothing() {
    const QString first = FileWith("first.txt", "a\r\n");
    LoadLeft(first);
    Type("x");
    // The load used up FFiles, so the save dialog gets the null text and is cancelled.
    FWindow->mnuSaveAsLeft->trigger();
    QCOMPARE(FDialogs, (QStringList{"OpenDialog", "SaveDialog"}));
    QVERIFY(FWindow->lboxLeft->Modified());
    // No second file may appear, not even an empty one.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files), QStringList{"first.txt"});
    // "Save" still goes to the loaded file.
    Click(FWindow->btnSave);
    QCOMPARE(ReadAll(first), QByteArray("a\r\nx"));
    QCOMPARE(FDialogs.size(), 2);
}

void tst_UnsavedChanges::saveAsIsTheWayOutOfAFailedSave() {
    const QString folder = FDir->filePath("stick");
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + "/list.txt";
    QVERIFY(Write(file, "a\r\n"));
    LoadLeft(file);
    Type("x");
    QVERIFY(QDir(folder).removeRecursively());

    // Ctrl+S tries the list's own file, whose folder has just been removed.
    Key(Qt::Key_S);
    QCOMPARE(FBoxes.size(), 1);
    QVERIFY2(FBoxes[0].Text.startsWith("Cannot create file \"" + file + "\"."),
             qPrintable(FBoxes[0].Text));
    QVERIFY(FWindow->lboxLeft->Modified());

    // A failed "Save as..." leaves the list where it was.
    FFiles = {FDir->filePath("missing/elsewhere.txt")};
    // The folder "missing" was never created, so this save fails as well and must not count as
    // done.
    FWindow->mnuSaveAsLeft->trigger();
    QCOMPARE(FBoxes.size(), 2);
    QVERIFY(FWindow->lboxLeft->Modified());

    const QString elsewhere = FDir->filePath("elsewhere.txt");
    FFiles = {elsewhere};
    FWindow->mnuSaveAsLeft->trigger();
    // Still the two boxes from before, so this save raised none.
    QCOMPARE(FBoxes.size(), 2);
    QCOMPARE(ReadAll(elsewhere), QByteArray("a\r\nx"));
    QVERIFY(!FWindow->lboxLeft->Modified());
    QVERIFY(FWindow->close());
    // The successful "Save as..." left nothing unsaved, so the window closed without asking.
    QVERIFY(FQuestions.isEmpty());
}

void tst_UnsavedChanges::saveAsOnlyInTheLeftMenu() {
    QStringList left;
    // A separator is written as a bar, so that its place in the menu is compared too.
    for (const QAction *action : FWindow->popLeft->actions())
        left += action->isSeparator() ? QStringLiteral("|") : action->text();
    QCOMPARE(left, (QStringList{"Copy", "Paste", "|", "Save as..."}));
    QCOMPARE(FWindow->mnuSaveAsLeft->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QStringList right;
    for (const QAction *action : FWindow->popRight->actions())
        right += action->isSeparator() ? QStringLiteral("|") : action->text();
    QCOMPARE(right, (QStringList{"Copy", "Paste", "|", "Copy items not found"}));

    // Ctrl+Shift+S in the right list saves the left one, as everywhere in the window.
    const QString file = FDir->filePath("left.txt");
    Type("left");
    FFiles = {file};
    // The key goes to the right list, yet the shortcut works for the whole window and saves the
    // left one.
    QTest::keyClick(FWindow->lboxRight, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ReadAll(file), QByteArray("left"));
    QVERIFY(FWindow->lboxRight->Text().isEmpty());
}

// Creates the QApplication that the widgets need and runs the private slots as tests.
QTEST_MAIN(tst_UnsavedChanges)
#include "tst_unsavedchanges.moc"
