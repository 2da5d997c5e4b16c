/*
 * Drives the main window the way a user does, with mouse clicks, menu actions and drop events, and
 * checks the lists, the log, the message boxes and the bytes on disk afterwards. init() gives a
 * test a new window and temporary folder and diverts message boxes into FBoxes and file dialogs to
 * a callback. A test queues its answers in FAnswers before the click that opens a dialog, and
 * FDialogs then proves which dialogs opened and in what order. Names that are not UTF-8, modes,
 * pipes and hard links are made with POSIX calls, since the file functions of Qt cannot express
 * them.
 */
#include "app/AppFolder.h"
#include "app/FileDialogs.h"
#include "app/Panel.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"
#include "util/ClipboardBackend.h"
#include "util/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <optional>

using namespace std::string_view_literals;
using namespace Qt::StringLiterals;

namespace {

// A clipboard that cannot be read, or that never takes a text, counting the attempts.
class TRefusingClipboard final : public TClipboardBackend {
public:
    // Lets copyGivesUpSilently see how often a copy retried before it gave up.
    int SetAttempts = 0;

    // The text put in Cause is what the user reads: failedPasteShowsTheError expects it after
    // "Cannot open clipboard: ".
    std::optional<QString> TryGetText(QString &Cause) override {
        Cause = QStringLiteral("held by another program");
        return std::nullopt;
    }
    // Refusing each time makes the caller use up its retries, so the final count is its limit.
    bool TrySetText(const QString &) override {
        ++SetAttempts;
        return false;
    }
};

} // namespace

// The list commands of the main window: loading and saving through the dialogs, what they log,
// what their errors show, the line tools, copy and paste, the test files and dropped files.
class tst_ListCommands : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and around each row of its data
    // table, so rows share no window, folder or recorded dialog.
    void init();
    void cleanup();

    void loadLeftSetsWhereSaveWrites();
    void loadLeftLogsItsItems_data();
    void loadLeftLogsItsItems();
    void loadRightLeavesSaveAndLogAlone();
    void cancelledDialogsChangeNothing();
    void failedLoad_data();
    void failedLoad();
    void saveAfterAFailedLoadKeepsTheFileThatFailed_data();
    void saveAfterAFailedLoadKeepsTheFileThatFailed();
    void fileLargerThanAListHolds();
    void firstSaveAsksForTheFile();
    void saveKeepsTheFileFormatThroughTheTools_data();
    void saveKeepsTheFileFormatThroughTheTools();
    void failedSaveShowsTheCause();
    void saveInUtf8WhenTheEncodingCannotHoldTheList();
    void savedFileReadsBackAsTheList_data();
    void savedFileReadsBackAsTheList();
    void failedSaveInAFolderThatTakesNoNewFilesKeepsTheFile();
    void saveKeepsHardLinks();
    void namesOutsideUtf8FromTheDialog();
    void namesTheDialogCannotTellApart();
    void readingWarnings_data();
    void readingWarnings();
    void remDupesLogsTwoCounts();
    void sortAndTrimTheLeftListOnly();
    void copyPutsTheWholeListOnTheClipboard();
    void copyGivesUpSilently();
    void paste_data();
    void paste();
    void failedPasteShowsTheError();
    void testFilesOnDoubleClick();
    void missingTestFiles_data();
    void missingTestFiles();
    void droppedFileLoadsLikeLoad();
    void droppedNameOutsideUtf8();
    void dropOfSeveralFilesIsNotTaken();
    void droppedTextIsInsertedWithCrLf();

private:
    // Builds a path in the test's folder without creating anything; a name may hold a subfolder,
    // as "shared/list.txt" does.
    QString Path(const QString &name) const { return FDir->filePath(name); }
    // Writes the file and returns its full path, so that a call can stand directly in FAnswers.
    QString FileWith(const QString &name, const QByteArray &content) const;
    // A file of the test's folder named by the bytes Name, which need not be UTF-8.
    QByteArray NativePath(const QByteArray &name) const;
    // Creates or replaces the file; failure ends the whole test program, because a test without
    // its input would prove nothing.
    void CreateNative(const QByteArray &name, const QByteArray &content) const;
    // Returns the marker "<unreadable>" when the file cannot be opened, which also serves to prove
    // that a file does not exist.
    QByteArray ReadNative(const QByteArray &name) const;
    // Returns a list by value, so a result taken before a command can be compared with one taken
    // after it.
    QStringList LogLines() const { return FWindow->Log->Lines().Items(); }
    void Click(QPushButton *button);
    void Drop(TVexilMemo *list, QMimeData *data);

    // Declared first, so it would be destroyed last if left to the members' order; cleanup()
    // resets it by hand ahead of the two hooks below.
    std::unique_ptr<TfrmTwinsift> FWindow;
    std::optional<QTemporaryDir> FDir;
    // The message boxes asked for since init(), oldest first. A test that expects no error checks
    // that this is empty.
    QList<TMessageBoxRequest> FBoxes;
    // While this holds a value, message boxes are recorded instead of waiting for a click that
    // would not come.
    std::optional<TScopedMessageBoxPresenter> FPresenter;
    // The dialogs shown, by name, and what the user answers in each: a path, or "" to cancel.
    QStringList FDialogs;
    // Used up from the front, one answer for each dialog; once it is empty, further dialogs count
    // as cancelled.
    QStringList FAnswers;
    std::optional<TScopedFileChooser> FChooser;
};

// Clears what the last test recorded, and installs both hooks before the window exists, so that a
// box or dialog it opens while starting is caught too.
void tst_ListCommands::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    FBoxes.clear();
    FDialogs.clear();
    FAnswers.clear();
    FPresenter.emplace([this](const TMessageBoxRequest &request) { FBoxes += request; });
    // Notes the dialog's object name before answering, so a cancelled dialog shows up in FDialogs
    // as well.
    FChooser.emplace([this](QFileDialog &dialog) {
        FDialogs += dialog.objectName();
        // With no answer queued the dialog is cancelled. An unexpected dialog therefore does not
        // block the run but appears as an extra name in FDialogs.
        return FAnswers.isEmpty() ? QString() : FAnswers.takeFirst();
    });
    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->show();
    // Later clicks and drops are aimed at positions inside widgets, so the window has to be shown
    // and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

// Takes things down in the reverse order of init(): the window goes while the hooks are still in
// place, and the folder goes last because the window may still refer to files in it.
void tst_ListCommands::cleanup() {
    FWindow.reset();
    FChooser.reset();
    FPresenter.reset();
    // Empties the folder explicitly before QTemporaryDir goes; some tests leave names in it that
    // are not UTF-8.
    RemoveTree(FDir->path());
    FDir.reset();
    // A command that sets a wait cursor must take it back on its error paths too. Checked here,
    // this holds for the tests of failures as well as for those of success.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// QVERIFY leaves the function with a plain return, which does not compile in one that returns a
// value, so a failed write ends in qFatal.
QString tst_ListCommands::FileWith(const QString &name, const QByteArray &content) const {
    const QString path = Path(name);
    if (!Write(path, content))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Joins bytes, not QStrings: a lone byte E9 is not UTF-8 and would be lost in a QString, so only
// the folder's path goes through encodeName.
QByteArray tst_ListCommands::NativePath(const QByteArray &name) const {
    return QFile::encodeName(FDir->path()) + '/' + name;
}

// Goes past QFile to open(), which takes the name's bytes as they are.
void tst_ListCommands::CreateNative(const QByteArray &name, const QByteArray &content) const {
    const int fd = ::open(NativePath(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short write counts as failure too. The test of fd comes first, so write() is not called on
    // a descriptor that did not open.
    if (fd < 0 || ::write(fd, content.constData(), std::size_t(content.size())) != content.size())
        qFatal("cannot write %s", NativePath(name).constData());
    ::close(fd);
}

QByteArray tst_ListCommands::ReadNative(const QByteArray &name) const {
    // Content beyond 4096 bytes would be cut off without notice; the files read this way hold a
    // few bytes.
    char buffer[4096];
    const int fd = ::open(NativePath(name).constData(), O_RDONLY);
    if (fd < 0)
        return QByteArray("<unreadable>");
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // read() gives -1 on failure, which is raised to 0 here so that it does not become a negative
    // length; the result is then an empty array.
    return QByteArray(buffer, qsizetype(std::max<ssize_t>(count, 0)));
}

// Sends a press and a release through the event system instead of calling the slot, so a disabled
// button would not react, just as for a user.
void tst_ListCommands::Click(QPushButton *button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Follows one file from load to save. The final "\n" belongs to the format kept: the added "c" is
// written as "c\n" because the list ended in a line break.
void tst_ListCommands::loadLeftSetsWhereSaveWrites() {
    const QString file = FileWith("list.txt", "b\na\nb\n");
    FAnswers = {file};
    Click(FWindow->btnLoadLeft);
    QCOMPARE(FDialogs, QStringList{"OpenDialog"});
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"b", "a", "b"}));

    // Changing the list makes the save visible in the file; an unchanged list would give the same
    // bytes even if nothing had been written.
    FWindow->lboxLeft->Lines().Add(QStringLiteral("c"));
    Click(FWindow->btnSave);
    // No dialog: "Save" writes the loaded file, in its LF style.
    QCOMPARE(FDialogs, QStringList{"OpenDialog"});
    QCOMPARE(ReadAll(file), QByteArray("b\na\nb\nc\n"));
    QVERIFY(FBoxes.isEmpty());
}

void tst_ListCommands::loadLeftLogsItsItems_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("logged");

    // The content has five lines, two of them empty, and the count logged is 3: empty lines are in
    // the list but are not counted.
    QTest::newRow("three items and two empty ones")
        << QByteArray("a\r\n\r\nb\r\n\r\nc\r\n") << "3 items";
    // A line of two blanks is not empty, and the last "x" counts although no line break follows
    // it, which makes 2.
    QTest::newRow("blanks count") << QByteArray("  \r\nx") << "2 items";
    QTest::newRow("empty file") << QByteArray() << "0 items";
}

// The list starts with "old", so a load that added to it instead of replacing it would log one
// item too many.
void tst_ListCommands::loadLeftLogsItsItems() {
    QFETCH(QByteArray, content);
    QFETCH(QString, logged);
    FWindow->lboxLeft->SetText(QStringLiteral("old"));
    FAnswers = {FileWith("list.txt", content)};
    Click(FWindow->btnLoadLeft);
    QCOMPARE(LogLines(), QStringList{logged});
    // Takes the number out of the expected text, "3 items" giving 3, and holds the log and the
    // list's own count to the same value.
    QCOMPARE(FWindow->lboxLeft->CountNonEmptyLines(), logged.split(u' ').front().toInt());
}

// Loading the right list must neither log a count nor change the file "Save" writes. After both
// loads the log has the one line from the left list, and the save goes to left.txt without a
// dialog.
void tst_ListCommands::loadRightLeavesSaveAndLogAlone() {
    FAnswers = {FileWith("left.txt", "left\r\n"), FileWith("right.txt", "x\r\ny\r\n")};
    Click(FWindow->btnLoadLeft);
    Click(FWindow->btnLoadRight);
    QCOMPARE(FWindow->lboxRight->Lines().Items(), (QStringList{"x", "y"}));
    QCOMPARE(LogLines(), QStringList{"1 items"});
    Click(FWindow->btnSave);
    QCOMPARE(FDialogs, (QStringList{"OpenDialog", "OpenDialog"}));
    QCOMPARE(ReadAll(Path("left.txt")), QByteArray("left\r\n"));
    QCOMPARE(ReadAll(Path("right.txt")), QByteArray("x\r\ny\r\n"));
}

// The first three clicks find FAnswers empty and are cancelled. The fourth is cancelled by an
// explicit empty answer, and the fifth gets saved.txt, which explains the three "SaveDialog"
// entries.
void tst_ListCommands::cancelledDialogsChangeNothing() {
    FWindow->lboxLeft->SetText(QStringLiteral("typed"));
    FWindow->lboxRight->SetText(QStringLiteral("other"));
    Click(FWindow->btnLoadLeft);
    Click(FWindow->btnLoadRight);
    Click(FWindow->btnSave);
    // A cancelled first "Save" leaves no file to save to: the next one asks again.
    FAnswers = {QString(), Path("saved.txt")};
    Click(FWindow->btnSave);
    Click(FWindow->btnSave);
    QCOMPARE(FDialogs,
             (QStringList{"OpenDialog", "OpenDialog", "SaveDialog", "SaveDialog", "SaveDialog"}));
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("typed"));
    QCOMPARE(FWindow->lboxRight->Text(), QStringLiteral("other"));
    // The typed text had no final line break, and the save adds none.
    QCOMPARE(ReadAll(Path("saved.txt")), QByteArray("typed"));
    QVERIFY(LogLines().isEmpty());
}

void tst_ListCommands::failedLoad_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("left");
    // "@" stands for the temporary folder, whose path is not known until the test runs.
    QTest::addColumn<QString>("error");
    // Where "Save" writes the left list afterwards.
    QTest::addColumn<QString>("saved");

    // Runs the three kinds of failure for both lists. A failed load on the right has no effect on
    // "Save", so its rows name before.txt.
    for (const bool left : {true, false}) {
        const char *side = left ? "left" : "right";
        // Nothing goes by a missing name, so "Save" may create it; an existing file that could
        // not be read keeps its own content, and "Save" goes on writing the list's file.
        QTest::addRow("missing file, %s", side)
            << "missing.txt" << left
            << "Cannot open file \"@/missing.txt\". No such file or "
               "directory."
            << (left ? "missing.txt" : "before.txt");
        QTest::addRow("folder, %s", side)
            << "folder" << left << "Cannot open file \"@/folder\". Is a directory."
            << "before.txt";
        QTest::addRow("pipe, %s", side)
            << "pipe" << left << "Cannot open file \"@/pipe\". Not a regular file."
            << "before.txt";
    }
}

// Loads a good file first and a bad one second, then checks that the list, its encoding and the
// log are as the first load left them, and last where "Save" writes.
void tst_ListCommands::failedLoad() {
    QFETCH(QString, name);
    QFETCH(bool, left);
    QFETCH(QString, error);
    QFETCH(QString, saved);
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("folder")));
    // Opening a pipe for reading waits until something opens it for writing. Nothing does so here,
    // so a load that did not refuse the pipe would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    TVexilMemo *list = left ? FWindow->lboxLeft : FWindow->lboxRight;
    // The byte E9 alone is not UTF-8, so the file is read as Windows-1252. That differs from the
    // default for a new list, so a format reset by the failed load would be noticed.
    FAnswers = {FileWith("before.txt", "caf\xE9\n")};
    Click(left ? FWindow->btnLoadLeft : FWindow->btnLoadRight);
    // The first load may log lines of its own, so the later check compares with this state and not
    // with an empty log.
    const QStringList logged = LogLines();

    FAnswers = {Path(name)};
    Click(left ? FWindow->btnLoadLeft : FWindow->btnLoadRight);
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text, QString(error).replace(u'@', FDir->path()));
    QCOMPARE(FBoxes.front().Icon, TBoxIcon::Error);
    QCOMPARE(FBoxes.front().Caption, QStringLiteral("Twinsift"));
    QCOMPARE(list->Lines().Items(), QStringList{"caf\u00e9"});
    QCOMPARE(list->Lines().FileFormat().Encoding, TTextEncoding::Windows1252);
    QCOMPARE(LogLines(), logged);

    FWindow->lboxLeft->SetText(QStringLiteral("saved"));
    FAnswers = {Path("before.txt")}; // for the first "Save" of a left list never loaded
    Click(FWindow->btnSave);
    // Still the one box from the failed load: the save itself brought no error.
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(ReadAll(Path(saved)), QByteArray("saved"));
}

// "Save" writes the left list into the file it came from. Told to read an existing file that it
// could not read, the window must not let "Save" replace that file's content with the list's.
void tst_ListCommands::saveAfterAFailedLoadKeepsTheFileThatFailed_data() {
    // Crosses two reasons for failure with two starting states. With a file loaded before, "Save"
    // goes on writing that one; without one it has to ask.
    QTest::addColumn<bool>("unreadable"); // else too large for a list
    QTest::addColumn<bool>("loadedBefore");

    QTest::newRow("unreadable, after a load") << true << true;
    QTest::newRow("unreadable, first load") << true << false;
    QTest::newRow("too large, after a load") << false << true;
    QTest::newRow("too large, first load") << false << false;
}

void tst_ListCommands::saveAfterAFailedLoadKeepsTheFileThatFailed() {
    QFETCH(bool, unreadable);
    QFETCH(bool, loadedBefore);
    QString failing;
    if (unreadable) {
        // Root reads whatever a mode forbids; tst_listcommands_unprivileged runs this as a user.
        if (::geteuid() == 0)
            QSKIP("root reads any file");
        failing = FileWith("b.txt", "b's lines\n");
        // Writable, as a file in a drop folder may be, but not readable.
        QCOMPARE(::chmod(QFile::encodeName(failing).constData(), 0200), 0);
    } else {
        // One byte more than a list can take. The file is sparse, so it has that size without
        // filling the disk.
        failing = Path("huge.txt");
        QVERIFY(SparseFile(failing, qint64(LargestFileFor(ListCapacity)) + 1));
    }
    const QString loaded = FileWith("a.txt", "a\n");
    if (loadedBefore) {
        FAnswers = {loaded};
        Click(FWindow->btnLoadLeft);
    }
    FAnswers = {failing};
    Click(FWindow->btnLoadLeft);
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text, unreadable
                                      ? "Cannot open file \"" + failing + "\". Permission denied."
                                      : QStringLiteral("Text exceeds memo capacity."));

    FWindow->lboxLeft->Lines().Add(QStringLiteral("added"));
    Click(FWindow->btnSave); // cancels the dialog, if one is shown
    // After an earlier load there are two open dialogs and the save asks nothing. On a first load
    // there is one open dialog, and the save then has to ask where to write.
    QCOMPARE(FDialogs, (QStringList{"OpenDialog", loadedBefore ? "OpenDialog" : "SaveDialog"}));
    // With a.txt loaded, "added" goes into it. Without it the save dialog was cancelled, so a.txt
    // keeps its one line.
    QCOMPARE(ReadAll(loaded), loadedBefore ? QByteArray("a\nadded\n") : QByteArray("a\n"));
    if (unreadable) {
        // The file must become readable again before its content can be compared.
        QCOMPARE(::chmod(QFile::encodeName(failing).constData(), 0600), 0);
        QCOMPARE(ReadAll(failing), QByteArray("b's lines\n"));
    } else {
        QCOMPARE(QFileInfo(failing).size(), qint64(LargestFileFor(ListCapacity)) + 1);
    }
}

// The size limit must be reported with the list untouched; "kept" would be gone if the list were
// cleared before the file was checked.
void tst_ListCommands::fileLargerThanAListHolds() {
    QVERIFY(SparseFile(Path("huge.txt"), qint64(LargestFileFor(ListCapacity)) + 1));
    FWindow->lboxLeft->SetText(QStringLiteral("kept"));
    FAnswers = {Path("huge.txt")};
    Click(FWindow->btnLoadLeft);
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text, QStringLiteral("Text exceeds memo capacity."));
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("kept"));
}

// Two saves but one dialog: the file chosen in the first is remembered. The colon and the space in
// its name must reach the disk unchanged.
void tst_ListCommands::firstSaveAsksForTheFile() {
    FWindow->lboxLeft->SetText(QStringLiteral("caf\u00e9\r\none"));
    FAnswers = {Path("12:30 list.txt")};
    Click(FWindow->btnSave);
    // The list has no final line break, so "two" is put after a new CR LF and the file still ends
    // without one.
    FWindow->lboxLeft->Lines().Add(QStringLiteral("two"));
    Click(FWindow->btnSave);
    QCOMPARE(FDialogs, QStringList{"SaveDialog"});
    // Typed in: UTF-8 without a mark, CR LF.
    QCOMPARE(ReadAll(Path("12:30 list.txt")), QByteArray("caf\xC3\xA9\r\none\r\ntwo"));
    QVERIFY(LogLines().isEmpty());
}

// The rows hold the items " b", "a", "b" (or é for b) in different encodings and line breaks, and
// expect "a", "b" back in the same format.
void tst_ListCommands::saveKeepsTheFileFormatThroughTheTools_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    // The "sv" literals carry their length, so the zero bytes of UTF-16 do not end the text. The
    // literal is split after \xFE because a hex escape takes in all hex digits that follow, and
    // "a" is one.
    QTest::newRow("UTF-16 LE, CR LF") << Bytes("\xFF\xFE\x20\0b\0\r\0\n\0a\0\r\0\n\0b\0\r\0\n\0"sv)
                                      << Bytes("\xFF\xFE"
                                               "a\0\r\0\n\0b\0\r\0\n\0"sv);
    QTest::newRow("UTF-16 BE, LF")
        << Bytes("\xFE\xFF\0 \0b\0\n\0a\0\n\0b\0\n"sv) << Bytes("\xFE\xFF\0a\0\n\0b\0\n"sv);
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF b\r\na\r\nb\r\n")
                                << QByteArray("\xEF\xBB\xBF"
                                              "a\r\nb\r\n");
    QTest::newRow("UTF-8, LF") << QByteArray(" b\na\nb\n") << QByteArray("a\nb\n");
    QTest::newRow("Windows-1252, LF") << QByteArray(" \xE9\na\n\xE9\n") << QByteArray("a\n\xE9\n");
}

void tst_ListCommands::saveKeepsTheFileFormatThroughTheTools() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    FAnswers = {FileWith("list.txt", file)};
    Click(FWindow->btnLoadLeft);
    // Trims, removes duplicates, then sorts. Trimming has to come first: " b" and "b" are
    // duplicates only once the blank is gone. The items go from " b", "a", "b" to "b", "a", "b",
    // then "b", "a", then "a", "b".
    Click(FWindow->Button2);
    Click(FWindow->btnRemDupes);
    Click(FWindow->Button1);
    Click(FWindow->btnSave);
    QCOMPARE(ReadAll(Path("list.txt")), saved);
    QVERIFY(FBoxes.isEmpty());
}

// The first save fails because the folder is missing. Once the folder exists, the second succeeds
// without asking, which shows that a failed save does not forget the chosen file.
void tst_ListCommands::failedSaveShowsTheCause() {
    const QString file = Path("missing/list.txt");
    FAnswers = {file};
    FWindow->lboxLeft->SetText(QStringLiteral("a"));
    Click(FWindow->btnSave);
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text, QStringLiteral("Cannot create file \"") + file +
                                      QStringLiteral("\". No such file or directory."));
    // The chosen file stays where "Save" writes.
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("missing")));
    Click(FWindow->btnSave);
    QCOMPARE(FDialogs, QStringList{"SaveDialog"});
    QCOMPARE(ReadAll(file), QByteArray("a"));
}

void tst_ListCommands::saveInUtf8WhenTheEncodingCannotHoldTheList() {
    const QString file = FileWith("list.txt", "caf\xE9\r\n");
    FAnswers = {file};
    Click(FWindow->btnLoadLeft);
    // Two Chinese characters, which Windows-1252 has no codes for, so the encoding the file came
    // in no longer suffices.
    FWindow->lboxLeft->Lines().Add(QStringLiteral("\u4e2d\u6587"));
    Click(FWindow->btnSave);
    QCOMPARE(ReadAll(file), QByteArray("caf\xC3\xA9\r\n\xE4\xB8\xAD\xE6\x96\x87\r\n"));
    // The load has logged two lines, the encoding warning and the count, so what the save adds
    // starts at index 2.
    QCOMPARE(LogLines().mid(2),
             QStringList{u'"' + file +
                         "\" was saved in UTF-8: Windows-1252 cannot hold all of the list."});
    // UTF-8 from now on: no second warning.
    Click(FWindow->btnSave);
    // Two lines from the load and one from the first save.
    QCOMPARE(LogLines().size(), 3);
}

// A list saved in its own encoding must read back as the same list. Where the bytes would read
// as something else, the file is written in an encoding that reads back, and the log says so.
void tst_ListCommands::savedFileReadsBackAsTheList_data() {
    // Each file starts with "x", which keeps the telling bytes away from the start, so it loads in
    // the intended encoding. "Find duplicates" then takes "x" away and those bytes come first.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("right"); // the items "Find duplicates" takes away
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("encoding");

    // Without "x" the list starts with the characters ÿþ, in Windows-1252 the bytes FF FE, which a
    // reader takes for a UTF-16 mark. In UTF-8 they become C3 BF C3 BE.
    QTest::newRow("Windows-1252 starting with the UTF-16 LE mark") << QByteArray("x\r\n\xFF\xFE"
                                                                                 "a\r\n")
                                                                   << "x"
                                                                   << QByteArray("\xC3\xBF\xC3\xBE"
                                                                                 "a\r\n")
                                                                   << "UTF-8";
    QTest::newRow("Windows-1252 starting with the UTF-16 BE mark")
        << QByteArray("x\n\xFE\xFF\n") << "x" << QByteArray("\xC3\xBE\xC3\xBF\n") << "UTF-8";
    // EF BB BF by itself is valid UTF-8, so the lone E9 in the last line is needed to have the
    // file read as Windows-1252 at all.
    QTest::newRow("Windows-1252 starting with the UTF-8 mark")
        << QByteArray("x\r\n\xEF\xBB\xBF"
                      "a\r\n\xE9\r\n")
        << "x"
        << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF"
                      "a\r\n\xC3\xA9\r\n")
        << "UTF-8";
    // The lone E9 makes the file Windows-1252, so C3 A9 loads as two characters. Once "x" and é
    // are taken away just these two are left, and their bytes would read back as one é in UTF-8.
    QTest::newRow("Windows-1252 bytes that are UTF-8")
        << QByteArray("x\r\n\xC3\xA9\r\n\xE9\r\n") << u"x\r\n\u00E9"_s
        << QByteArray("\xC3\x83\xC2\xA9\r\n") << "UTF-8";
    // The item's own U+FEFF would be taken for a mark and dropped on reading. Writing a mark
    // before it gives EF BB BF twice: the first is consumed and the second stays in the item.
    QTest::newRow("UTF-8 starting with U+FEFF") << QByteArray("x\n\xEF\xBB\xBF"
                                                              "a\n")
                                                << "x"
                                                << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                              "a\n")
                                                << "UTF-8 with byte-order mark";
}

void tst_ListCommands::savedFileReadsBackAsTheList() {
    QFETCH(QByteArray, file);
    QFETCH(QString, right);
    QFETCH(QByteArray, saved);
    QFETCH(QString, encoding);
    const QString path = FileWith("list.txt", file);
    FAnswers = {path};
    Click(FWindow->btnLoadLeft);
    FWindow->lboxRight->SetText(right);
    Click(FWindow->btnStart);
    // Taken before the save as the list the file must give back; the encoding is taken here too,
    // because the save may change it and the log names the old one.
    const QStringList items = FWindow->lboxLeft->Lines().Items();
    const TTextEncoding before = FWindow->lboxLeft->Lines().FileFormat().Encoding;
    const int logged = int(LogLines().size());

    Click(FWindow->btnSave);
    QCOMPARE(ReadAll(path), saved);
    // Looks at the lines added since the save, and expects exactly one.
    QCOMPARE(LogLines().mid(logged),
             QStringList{u'"' + path + "\" was saved in " + encoding + ": saved in " +
                         EncodingName(before) + ", it would read back as another list."});
    // The real proof: the saved file is loaded again, into the right list, and must give the same
    // items.
    FAnswers = {path};
    Click(FWindow->btnLoadRight);
    QCOMPARE(FWindow->lboxRight->Lines().Items(), items);
    QVERIFY(FBoxes.isEmpty());
}

// A folder the user may not write takes no temporary file: the file is written in place, and a
// full disk must leave it as it was. tst_listcommands_unprivileged runs this as a user.
void tst_ListCommands::failedSaveInAFolderThatTakesNoNewFilesKeepsTheFile() {
    if (::geteuid() == 0)
        QSKIP("root may write into a folder whose mode forbids it");
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("shared")));
    QByteArray old;
    // Makes 790 bytes: ten lines of 7 and ninety of 8.
    for (int i = 0; i < 100; ++i)
        old += "item " + QByteArray::number(i) + "\n";
    const QString file = FileWith("shared/list.txt", old);
    const QByteArray folder = QFile::encodeName(Path("shared"));
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    // Restores the mode even when a check below leaves the test early; otherwise the files in the
    // folder could not be removed in cleanup().
    const auto restore = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });
    FAnswers = {file};
    Click(FWindow->btnLoadLeft);
    // Brings the text to 790 + 4001 = 4791 bytes, well over the limit set below.
    FWindow->lboxLeft->Lines().Add(QString(4000, u'x'));
    {
        // Lets files grow to 1790 bytes, so the old content fits but the new does not, and the
        // write fails as it would on a full disk. The braces end the limit before the checks.
        const TFileSizeLimit limit(old.size() + 1000);
        QVERIFY(limit.Active());
        Click(FWindow->btnSave);
    }
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text, "Cannot create file \"" + file + "\". File too large.");
    QCOMPARE(ReadAll(file), old);
    // Hidden files are listed too, so a temporary file left behind would show.
    QCOMPARE(QDir(Path("shared")).entryList(QDir::Files | QDir::Hidden), QStringList{"list.txt"});
}

// Writing a new file and renaming it over the old one would leave the second name with the old
// text. Both names must show the sorted list, so the save has to go into the same file.
void tst_ListCommands::saveKeepsHardLinks() {
    const QString file = FileWith("list.txt", "b\na\n");
    const QString other = Path("other name.txt");
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    FAnswers = {file};
    Click(FWindow->btnLoadLeft);
    Click(FWindow->Button1);
    Click(FWindow->btnSave);
    QCOMPARE(ReadAll(file), QByteArray("a\nb\n"));
    QCOMPARE(ReadAll(other), QByteArray("a\nb\n"));
    QVERIFY(FBoxes.isEmpty());
}

// The dialog shows a name that is not UTF-8 with U+FFFD; what it gives leads to the file it
// showed, and "Save" writes that file, not one whose name holds U+FFFD.
void tst_ListCommands::namesOutsideUtf8FromTheDialog() {
    // The name ends in the single byte E9, which is not valid UTF-8.
    CreateNative("caf\xE9", "b\na\n");
    FAnswers = {FDir->path() + u"/caf\uFFFD"_s};
    Click(FWindow->btnLoadLeft);
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"b", "a"}));
    Click(FWindow->Button1);
    Click(FWindow->btnSave);
    QVERIFY(FBoxes.isEmpty());
    QCOMPARE(ReadNative("caf\xE9"), QByteArray("a\nb\n"));
    // EF BF BD is U+FFFD in UTF-8. No file of that name may have been created, so the marker for a
    // failed open is expected.
    QCOMPARE(ReadNative("caf\xEF\xBF\xBD"), QByteArray("<unreadable>"));

    // Messages show the byte escaped.
    CreateNative("\xE9t\xE9", "caf\xE9\n");
    FAnswers = {FDir->path() + u"/\uFFFDt\uFFFD"_s};
    Click(FWindow->btnLoadRight);
    QCOMPARE(LogLines().last(),
             u'"' + FDir->path() + "/\\xE9t\\xE9\" is not UTF-8: read as Windows-1252.");
}

// One name holds the byte E9 and the other a real U+FFFD, and both show alike. Loading and saving
// must then refuse with an error and not pick one, leaving the list and both files as they were.
void tst_ListCommands::namesTheDialogCannotTellApart() {
    CreateNative("caf\xE9", "one\n");
    CreateNative("caf\xEF\xBF\xBD", "other\n");
    FWindow->lboxLeft->SetText(QStringLiteral("kept"));
    const QString shown = FDir->path() + u"/caf\uFFFD"_s;
    FAnswers = {shown};
    Click(FWindow->btnLoadLeft);
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text,
             "Cannot tell which file \"" + shown + "\" names: 2 files show under that name.");
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("kept"));
    // The first answer was used up by the load, so the same name is queued again for the save
    // dialog.
    FAnswers = {shown};
    Click(FWindow->btnSave);
    QCOMPARE(FBoxes.size(), 2);
    QCOMPARE(ReadNative("caf\xE9"), QByteArray("one\n"));
    QCOMPARE(ReadNative("caf\xEF\xBF\xBD"), QByteArray("other\n"));
}

void tst_ListCommands::readingWarnings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("left");
    // "@" stands for the quoted path of the file. Rows for the left list also expect the count of
    // items, which the right list does not log.
    QTest::addColumn<QStringList>("warnings");

    const QString latin = "@ is not UTF-8: read as Windows-1252";
    // The left list can be saved, so its warning also says in which encoding; the right one stops
    // after the reading.
    QTest::newRow("Windows-1252, left")
        << QByteArray("caf\xE9") << true
        << QStringList{latin + ", and saved as Windows-1252.", "1 items"};
    QTest::newRow("Windows-1252, right")
        << QByteArray("caf\xE9") << false << QStringList{latin + "."};
    QTest::newRow("mixed line breaks, left")
        << QByteArray("a\nb\r\n") << true
        << QStringList{"@ mixes line-break styles: saving writes every line break as CR LF.",
                       "2 items"};
    // The same bytes as in the row above, but without a warning: it is about saving, which the
    // right list does not do.
    QTest::newRow("mixed line breaks, right") << QByteArray("a\nb\r\n") << false << QStringList{};
    // Three bytes follow the mark: "a" takes two, and the third has no partner.
    QTest::newRow("UTF-16, odd byte count")
        << Bytes("\xFF\xFE"
                 "a\0b"sv)
        << false << QStringList{"@ ends in half a UTF-16 character: its last byte was dropped."};
    // D8 00 is a first half of a surrogate pair, and the file ends before the second.
    QTest::newRow("UTF-16, unpaired surrogate")
        << Bytes("\xFE\xFF\xD8\x00"sv) << false
        << QStringList{"@ holds UTF-16 surrogates without their partner: they were read as "
                       "U+FFFD."};
    QTest::newRow("UTF-8 mark, other bytes")
        << QByteArray("\xEF\xBB\xBF\xE9") << false
        << QStringList{"@ is marked as UTF-8 but holds bytes that are not UTF-8: they are kept as "
                       "they are."};
    QTest::newRow("nothing to say") << QByteArray("\xEF\xBB\xBF"
                                                  "a\n")
                                    << false << QStringList{};
}

void tst_ListCommands::readingWarnings() {
    QFETCH(QByteArray, file);
    QFETCH(bool, left);
    QFETCH(QStringList, warnings);
    const QString path = FileWith("list.txt", file);
    FAnswers = {path};
    Click(left ? FWindow->btnLoadLeft : FWindow->btnLoadRight);
    QCOMPARE(LogLines(), warnings.replaceInStrings(QStringLiteral("@"), u'"' + path + u'"'));
}

// Duplicates are found without regard to case, and the first spelling stays: of "a", "A", "b", "a"
// the second and the fourth go, so 2 are removed and 2 are left.
void tst_ListCommands::remDupesLogsTwoCounts() {
    FWindow->lboxLeft->SetText(QStringLiteral("a\r\nA\r\nb\r\na\r\n"));
    Click(FWindow->btnRemDupes);
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"a", "b"}));
    QCOMPARE(LogLines(), (QStringList{"2 duplicate items removed.", "2 items"}));
}

// Button2 trims blanks and tabs at both ends and keeps the order; Button1 sorts. The right list
// starts with the same text, so a tool that also touched it would be noticed.
void tst_ListCommands::sortAndTrimTheLeftListOnly() {
    FWindow->lboxLeft->SetText(QStringLiteral("b\r\n a\t\r\n"));
    FWindow->lboxRight->SetText(QStringLiteral("b\r\n a\t\r\n"));
    Click(FWindow->Button2);
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"b", "a"}));
    Click(FWindow->Button1);
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"a", "b"}));
    QCOMPARE(FWindow->lboxRight->Text(), QStringLiteral("b\r\n a\t\r\n"));
    QVERIFY(LogLines().isEmpty());
}

// The text goes to the clipboard as it is, with its final line break where there is one.
void tst_ListCommands::copyPutsTheWholeListOnTheClipboard() {
    FWindow->lboxLeft->SetText(QStringLiteral("x\r\n\u00e9\r\n"));
    FWindow->lboxRight->SetText(QStringLiteral("right"));
    FWindow->mnuCopyLeft->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x\r\n\u00e9\r\n"));
    FWindow->mnuCopyRight->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("right"));
}

void tst_ListCommands::copyGivesUpSilently() {
    TRefusingClipboard clipboard;
    // Declared after the clipboard it points to, so it is destroyed first and the pointer stays
    // valid for its whole life.
    const TScopedClipboardBackend backend(&clipboard);
    FWindow->lboxLeft->SetText(QStringLiteral("x"));
    FWindow->mnuCopyLeft->trigger();
    // The copy tries ten times and then stops without telling the user, unlike a failed paste,
    // which shows a box.
    QCOMPARE(clipboard.SetAttempts, 10);
    QVERIFY(FBoxes.isEmpty());
}

void tst_ListCommands::paste_data() {
    QTest::addColumn<QString>("list");
    // The texts pasted one after another; an empty one stands for a cleared clipboard.
    QTest::addColumn<QStringList>("clipboard");
    QTest::addColumn<QString>("text");

    // Whether the result ends in a line break follows the list: an empty one, or one ending in a
    // break, gets a break after the pasted text, while "a" without a break gives "a\r\nb". An
    // empty clipboard still adds an empty line.
    QTest::newRow("into an empty list") << "" << QStringList{"x\r\ny"} << "x\r\ny\r\n";
    QTest::newRow("twice") << "" << QStringList{"x\r\ny", "z"} << "x\r\ny\r\nz\r\n";
    QTest::newRow("after a last item without break") << "a" << QStringList{"b"} << "a\r\nb";
    QTest::newRow("nothing on the clipboard") << "a\r\n" << QStringList{""} << "a\r\n\r\n";
}

void tst_ListCommands::paste() {
    QFETCH(QString, list);
    QFETCH(QStringList, clipboard);
    QFETCH(QString, text);
    // Both lists must behave alike, so each row runs through both menus.
    for (const bool left : {true, false}) {
        TVexilMemo *memo = left ? FWindow->lboxLeft : FWindow->lboxRight;
        memo->SetText(list);
        for (const QString &content : clipboard) {
            if (content.isEmpty())
                QApplication::clipboard()->clear();
            else
                QApplication::clipboard()->setText(content);
            (left ? FWindow->mnuPasteLeft : FWindow->mnuPasteRight)->trigger();
        }
        QCOMPARE(memo->Text(), text);
    }
    QVERIFY(FBoxes.isEmpty());
}

// A failed read must bring the clipboard's cause to the user and leave the list as it was.
void tst_ListCommands::failedPasteShowsTheError() {
    TRefusingClipboard clipboard;
    const TScopedClipboardBackend backend(&clipboard);
    FWindow->lboxRight->SetText(QStringLiteral("kept"));
    FWindow->mnuPasteRight->trigger();
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text,
             QStringLiteral("Cannot open clipboard: held by another program."));
    QCOMPARE(FWindow->lboxRight->Text(), QStringLiteral("kept"));
}

void tst_ListCommands::testFilesOnDoubleClick() {
    // The file names are appended directly, so the folder's path has to end in a separator.
    const QString folder = AppFolder();
    QVERIFY(Write(folder + "test1.txt", Bytes("\xFF\xFE"
                                              "a\0\r\0\n\0"sv)));
    QVERIFY(Write(folder + "test2.txt", "b\nc\n"));
    // These files lie outside the temporary folder, so cleanup() does not reach them. Left behind,
    // they would upset missingTestFiles, which needs one of them to be absent.
    const auto removeFiles = qScopeGuard([&] {
        QFile::remove(folder + "test1.txt");
        QFile::remove(folder + "test2.txt");
    });
    // On the panel's own edge, beside the left list.
    QTest::mouseDClick(FWindow->pnlInput, Qt::LeftButton, Qt::NoModifier, QPoint(0, 300));
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), QStringList{"a"});
    QCOMPARE(FWindow->lboxRight->Lines().Items(), (QStringList{"b", "c"}));
    // The test files go through the same detection of encoding as loaded ones, here by the mark FF
    // FE.
    QCOMPARE(FWindow->lboxLeft->Lines().FileFormat().Encoding, TTextEncoding::Utf16LE);
    QVERIFY(LogLines().isEmpty());
    // No file to save to yet.
    Click(FWindow->btnSave);
    // Loading test1.txt this way does not make it the file "Save" writes. The dialog is cancelled,
    // as no answer is queued.
    QCOMPARE(FDialogs, QStringList{"SaveDialog"});
}

void tst_ListCommands::missingTestFiles_data() {
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::newRow("test1.txt missing") << false << true;
    QTest::newRow("test2.txt missing") << true << false;
}

void tst_ListCommands::missingTestFiles() {
    QFETCH(bool, first);
    QFETCH(bool, second);
    const QString folder = AppFolder();
    if (first)
        QVERIFY(Write(folder + "test1.txt", "one"));
    if (second)
        QVERIFY(Write(folder + "test2.txt", "two"));
    const auto removeFiles = qScopeGuard([&] {
        QFile::remove(folder + "test1.txt");
        QFile::remove(folder + "test2.txt");
    });
    FWindow->lboxLeft->SetText(QStringLiteral("left"));
    FWindow->lboxRight->SetText(QStringLiteral("right"));
    // Emits the panel's signal directly, as testFilesOnDoubleClick already covers the real double
    // click.
    emit FWindow->pnlInput->DoubleClicked();
    // The load stops at the first failure. Without test1.txt the right list stays as it was
    // although test2.txt exists, and there is one box; without test2.txt the left list has already
    // been replaced by "one".
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes.front().Text, QStringLiteral("Cannot open file \"") + folder +
                                      (first ? "test2.txt" : "test1.txt") +
                                      QStringLiteral("\". No such file or directory."));
    QCOMPARE(FWindow->lboxLeft->Text(), first ? QStringLiteral("one") : QStringLiteral("left"));
    QCOMPARE(FWindow->lboxRight->Text(), QStringLiteral("right"));
}

// Sends the events of a real drag in their order: enter, move, drop. They go to the viewport, the
// widget that receives drops in a scroll area, and sendEvent returns once each is handled, so data
// may live on the caller's stack.
void tst_ListCommands::Drop(TVexilMemo *list, QMimeData *data) {
    QWidget *viewport = list->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

void tst_ListCommands::droppedFileLoadsLikeLoad() {
    const QString left = FileWith("left.txt", "x\ny\n");
    const QString right = FileWith("right.txt", "caf\xE9");
    QMimeData leftData, rightData;
    leftData.setUrls({QUrl::fromLocalFile(left)});
    // File managers offer the path as text too; the file wins.
    leftData.setText(left);
    rightData.setUrls({QUrl::fromLocalFile(right)});
    // Both drops are made before either result is awaited; the log below then shows the files
    // loaded in the order they were dropped.
    Drop(FWindow->lboxLeft, &leftData);
    Drop(FWindow->lboxRight, &rightData);
    // Loaded once the drop has ended.
    QTRY_COMPARE(FWindow->lboxRight->Lines().Items(), QStringList{"caf\u00e9"});
    QTRY_COMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"x", "y"}));
    QCOMPARE(LogLines(),
             (QStringList{"2 items", u'"' + right + "\" is not UTF-8: read as Windows-1252."}));
    // The dropped left file is where "Save" writes.
    FWindow->lboxLeft->Lines().Add(QStringLiteral("z"));
    Click(FWindow->btnSave);
    QVERIFY(FDialogs.isEmpty());
    QCOMPARE(ReadAll(left), QByteArray("x\ny\nz\n"));
}

// A file manager names a file by its bytes, escaped in the URL.
void tst_ListCommands::droppedNameOutsideUtf8() {
    CreateNative("caf\xE9", "b\na\n");
    // Shows under the same name as the file dropped. Going by the URL's bytes, the load must not
    // confuse the two or report them as ambiguous.
    CreateNative("caf\xEF\xBF\xBD", "other\n");
    QMimeData data;
    // Written as raw text/uri-list data so that %E9 arrives as that single byte. The slashes of
    // the folder's path are left out of the escaping to keep it a path.
    data.setData(QStringLiteral("text/uri-list"),
                 "file://" + QUrl::toPercentEncoding(FDir->path(), "/") + "/caf%E9\r\n");
    Drop(FWindow->lboxLeft, &data);
    QTRY_COMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"b", "a"}));
    Click(FWindow->Button1);
    Click(FWindow->btnSave);
    QVERIFY(FBoxes.isEmpty());
    QCOMPARE(ReadNative("caf\xE9"), QByteArray("a\nb\n"));
    QCOMPARE(ReadNative("caf\xEF\xBF\xBD"), QByteArray("other\n"));
}

void tst_ListCommands::dropOfSeveralFilesIsNotTaken() {
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(FileWith("a.txt", "a")), QUrl::fromLocalFile(FileWith("b.txt", "b"))});
    FWindow->lboxLeft->SetText(QStringLiteral("kept"));
    Drop(FWindow->lboxLeft, &data);
    // A dropped file is loaded after the drop has ended, so the event loop has to run once;
    // otherwise a load wrongly queued would come too late for the checks.
    QCoreApplication::processEvents();
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("kept"));
    QVERIFY(LogLines().isEmpty());
}

// Dropped text goes in as text, not as a file, and its lone LF becomes CR LF, the line break used
// inside the lists.
void tst_ListCommands::droppedTextIsInsertedWithCrLf() {
    QMimeData data;
    data.setText(QStringLiteral("x\ny"));
    FWindow->lboxLeft->SetText(QString());
    Drop(FWindow->lboxLeft, &data);
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("x\r\ny"));
}

// Builds the application object and runs the slots in the order they are declared. The moc output
// has to be included below, because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_ListCommands)
#include "tst_listcommands.moc"
