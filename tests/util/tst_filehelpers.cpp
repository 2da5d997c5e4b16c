/*
 * Runs the path, write-access and file-writing helpers against a small real folder tree that is
 * built anew for each test row. Paths in the data tables are written with "@" and expanded by
 * Path() only when the test runs, because the temporary folder does not exist yet when the rows
 * are made. Message boxes are caught by a recorder and collected in FShown, so a test can check
 * whether one was asked for and with which icon and text. Tests that need a refusal from the
 * system use a read-only file, /proc, /dev/full or a file size limit, and skip where that is not
 * to be had.
 */
#include "core/Exception.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"
#include "util/FileHelpers.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

// The trial file's name as these tests expect TestWriteAccess to use it. If the helper took
// another name, the tests that plant or look for this one would pass without checking anything.
const QString Probe = QStringLiteral("WriteAccessTest.DeleteMe");
// Not interchangeable with the hint below: this one starts with a single line break and has
// another after the first sentence.
const QString StringToFileHint =
    QStringLiteral("\r\nFile may be read-only, hidden or locked by other programs.\r\nSome "
                   "antivirus programs are also known to be the reason for this error.");
const QString WriteTextFileHint =
    QStringLiteral("\r\n\r\nFile may be read-only, hidden or locked by other programs. Some "
                   "antivirus programs are also known to be the reason for this error.");

// A rooted path of exactly that many bytes, the slash included: LongPath(4) is "/aaa". Each
// character is one byte in UTF-8, so characters and bytes agree. Needs at least 1.
QString LongPath(int bytes) {
    return QLatin1Char('/') + QString(bytes - 1, u'a');
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row where a slot
// ending in _data supplies rows.
class TestFileHelpers final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void trailPath_data();
    void trailPath();

    void extractFolder_data();
    void extractFolder();
    void extractFolderRejects_data();
    void extractFolderRejects();

    void folderTests_data();
    void folderTests();

    void testWriteAccess_data();
    void testWriteAccess();
    void testWriteAccessKeepsAnExistingFile();
    void testWriteAccessKeepsAProbeItDidNotMake();
    void testWriteAccessOnReadOnlyFile();
    void testWriteAccessOnKernelFolder();
    void testWriteAccessPassesPathErrorsOn_data();
    void testWriteAccessPassesPathErrorsOn();

    void checkWriteAccess_data();
    void checkWriteAccess();
    void checkWriteAccessShowsNothingForPathErrors();

    void cannotWriteMessage();

    void stringToFileAppendsOrOverwrites_data();
    void stringToFileAppendsOrOverwrites();
    void stringToFileErrors_data();
    void stringToFileErrors();
    void stringToFileShortWrite_data();
    void stringToFileShortWrite();
    void stringToFileKeepsDevices();

    void writeTextFile_data();
    void writeTextFile();
    void writeTextFileErrors_data();
    void writeTextFileErrors();
    void writeTextFileFailureKeepsOldContent();
    void writeTextFileKeepsPermissionsAndLinks();
    void writeTextFileToAReadOnlyFile();
    void writeTextFileLongText();

private:
    QString Path(const QString &relative) const;
    QStringList Entries() const;

    // Optional, so that each test gets a fresh folder: init() creates it and cleanup() removes it
    // with all its content.
    std::optional<QTemporaryDir> FDir;
    // The boxes asked for since init(), oldest first.
    std::vector<TMessageBoxRequest> FShown;
    // Holds a callback that writes to FShown through this object. Being declared last, it is also
    // destroyed before FShown.
    std::optional<TScopedMessageBoxPresenter> FRecorder;
};

// "@" stands for the test's own folder.
QString TestFileHelpers::Path(const QString &relative) const {
    // replace() works in place, hence the copy. Every "@" is replaced, so no test name can contain
    // a literal one, and a path without it, such as "/proc", passes through unchanged. Expected
    // error texts are expanded the same way.
    QString path = relative;
    return path.replace(u'@', FDir->path());
}

// Lists the top level only. QDir::System is needed for the dangling link, which Qt leaves out
// otherwise.
QStringList TestFileHelpers::Entries() const {
    return QDir(FDir->path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Leaves the same five entries for every test: a folder, a file, a link to each, and a link to
// nothing.
void TestFileHelpers::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("dir")));
    QVERIFY(Write(Path("@/file.txt"), "file content"));
    QVERIFY(QFile::link(Path("@/dir"), Path("@/link-to-dir")));
    QVERIFY(QFile::link(Path("@/file.txt"), Path("@/link-to-file")));
    // Neither the target nor its parent folder exists, so a file cannot be created through this
    // link either.
    QVERIFY(QFile::link(Path("@/nowhere/target"), Path("@/dangling")));
    FShown.clear();
    FRecorder.emplace([this](const TMessageBoxRequest &request) { FShown.push_back(request); });
    // A setting shared by the whole process, so it is put into a known state before every test.
    SetTaskDialogsAvailable(true);
}

// Runs after failed and skipped tests too. The recorder goes first, so that it is not left
// installed between tests.
void TestFileHelpers::cleanup() {
    FRecorder.reset();
    FDir.reset();
}

void TestFileHelpers::trailPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // An empty path stays empty; adding a separator would turn it into the root.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("folder") << "/data"
                            << "/data/";
    QTest::newRow("already trailed") << "/data/"
                                     << "/data/";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("backslash is no separator") << "C:\\Data\\"
                                               << "C:\\Data\\/";
    QTest::newRow("relative") << "data"
                              << "data/";
}

void TestFileHelpers::trailPath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(TrailPath(path), expected);
}

void TestFileHelpers::extractFolder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");

    QTest::newRow("file in a folder") << "/data/list.txt"
                                      << "/data/";
    QTest::newRow("folder with separator") << "/data/"
                                           << "/data/";
    // The path is split as text, without looking at the disk: whatever follows the last separator
    // is dropped, even if it is a folder.
    QTest::newRow("folder without separator") << "/data"
                                              << "/";
    QTest::newRow("file in the root") << "/list.txt"
                                      << "/";
    // "/" alone gives an empty text, while "/list.txt" above gives "/".
    QTest::newRow("root") << "/"
                          << "";
    QTest::newRow("bare file name") << "list.txt"
                                    << "";
    QTest::newRow("relative") << "data/list.txt"
                              << "data/";
    // Blanks at both ends are dropped before the path is split.
    QTest::newRow("blanks around") << "  /data/list.txt  "
                                   << "/data/";
    // Separators that pile up before the name shrink to one.
    QTest::newRow("double separator") << "/data//list.txt"
                                      << "/data/";
    QTest::newRow("double root") << "//list.txt"
                                 << "/";
    QTest::newRow("backslashes are no separators") << "C:\\Data\\list.txt"
                                                   << "";
    QTest::newRow("colon allowed") << "/data/12:30.txt"
                                   << "/data/";
    // PATH_MAX includes the terminating NUL, so one byte less is the longest path accepted. The
    // first row of extractFolderRejects_data() is the other side of this limit.
    QTest::newRow("longest path") << LongPath(PATH_MAX - 1) << "/";
    // The path stays a QString throughout: a conversion to UTF-8 and back would replace the
    // 0xD800.
    QTest::newRow("lone surrogate") << QStringLiteral("/d") + QChar(0xD800) + QStringLiteral("/f")
                                    << QStringLiteral("/d") + QChar(0xD800) + QStringLiteral("/");
}

void TestFileHelpers::extractFolder() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(ExtractFolder(path), folder);
}

void TestFileHelpers::extractFolderRejects_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    const QString tooLong = QStringLiteral("The specified path is too long");
    const QString invalid = QStringLiteral("Invalid characters in file name");
    QTest::newRow("PATH_MAX bytes") << LongPath(PATH_MAX) << tooLong;
    // The limit counts encoded bytes, not characters. With a PATH_MAX of 4096 this is 2049
    // characters, but 1 + 2048 * 2 = 4097 bytes.
    QTest::newRow("PATH_MAX bytes in fewer characters")
        << QLatin1Char('/') + QString(PATH_MAX / 2, QChar(0x00E9)) << tooLong;
    QTest::newRow("ten megabytes") << LongPath(10 * 1024 * 1024) << tooLong;
    QTest::newRow("empty") << "" << invalid;
    QTest::newRow("blanks") << "   " << invalid;
    QTest::newRow("blanks and control characters") << " \t \r\n" << invalid;
    // Put together from pieces, as a plain literal would end at the NUL and leave the valid path
    // "/data/a".
    QTest::newRow("NUL") << QStringLiteral("/data/a") + QChar(u'\0') + QStringLiteral(".txt")
                         << invalid;
    QTest::newRow("tab") << "/data/a\tb.txt" << invalid;
    QTest::newRow("double quote") << "/data/\"a\".txt" << invalid;
    QTest::newRow("less than") << "/data/<a.txt" << invalid;
    QTest::newRow("greater than") << "/data/a>.txt" << invalid;
    QTest::newRow("pipe") << "/da|ta/a.txt" << invalid;
}

void TestFileHelpers::extractFolderRejects() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    QCOMPARE(ErrorOf([&] { ExtractFolder(path); }), error);
}

void TestFileHelpers::folderTests_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("isFolder");

    QTest::newRow("folder") << "@/dir" << true << true;
    QTest::newRow("folder with separator") << "@/dir/" << true << true;
    // Unlike in ExtractFolder, a trailing blank counts as part of the name here, and no "dir "
    // exists.
    QTest::newRow("folder and a blank") << "@/dir " << false << false;
    // Links are followed: what counts is the kind of the target, as the rows for a file link and a
    // dangling link show too.
    QTest::newRow("link to a folder") << "@/link-to-dir" << true << true;
    QTest::newRow("file") << "@/file.txt" << false << false;
    QTest::newRow("link to a file") << "@/link-to-file" << false << false;
    QTest::newRow("missing") << "@/missing" << false << false;
    QTest::newRow("dangling link") << "@/dangling" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("root") << "/" << true << true;
    // If the NUL were passed on to the system, the path would end there and the existing "dir"
    // would be found.
    QTest::newRow("NUL") << QStringLiteral("@/dir") + QChar(u'\0') << false << false;
}

void TestFileHelpers::folderTests() {
    QFETCH(QString, path);
    QFETCH(bool, folderExists);
    QFETCH(bool, isFolder);
    QCOMPARE(FolderExists(Path(path)), folderExists);
    QCOMPARE(IsFolder(Path(path)), isFolder);
}

void TestFileHelpers::testWriteAccess_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("writable");

    QTest::newRow("writable folder") << "@/dir" << true;
    QTest::newRow("writable folder with separator") << "@/dir/" << true;
    QTest::newRow("link to a folder") << "@/link-to-dir" << true;
    QTest::newRow("new file name") << "@/dir/new.txt" << true;
    // A missing last part is taken as a file yet to be created, so the answer depends on the
    // folder above it, here the writable test folder.
    QTest::newRow("missing last part") << "@/Missing" << true;
    QTest::newRow("missing folder") << "@/missing/new.txt" << false;
    // For this path and for the bare name below, ExtractFolder gives an empty folder, and both
    // count as not writable.
    QTest::newRow("root") << "/" << false;
    QTest::newRow("bare file name") << "file.txt" << false;
    // The link itself sits in a writable folder, but writing through it would need the missing
    // "nowhere".
    QTest::newRow("dangling link") << "@/dangling" << false;
}

void TestFileHelpers::testWriteAccess() {
    QFETCH(QString, path);
    QFETCH(bool, writable);
    const QStringList before = Entries();
    // A second listing is needed because Entries() does not look inside "dir", where a trial file
    // for the first rows would appear.
    const QStringList inDirBefore = QDir(Path("@/dir")).entryList(QDir::AllEntries | QDir::Hidden);

    QCOMPARE(TestWriteAccess(Path(path)), writable);
    QCOMPARE(Entries(), before);
    QCOMPARE(QDir(Path("@/dir")).entryList(QDir::AllEntries | QDir::Hidden), inDirBefore);
    // Catches a check that follows the dangling link and creates its missing folder on the way.
    QVERIFY(!QFileInfo::exists(Path("@/nowhere")));
}

void TestFileHelpers::testWriteAccessKeepsAnExistingFile() {
    const QString path = Path("@/file.txt");
    // Comparing the time as well as the content notices a rewrite with the same bytes.
    const QDateTime modified = QFileInfo(path).lastModified();
    QVERIFY(TestWriteAccess(path));
    QCOMPARE(ReadAll(path), QByteArray("file content"));
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

// A file that already bears the trial name must be neither overwritten nor deleted, and the folder
// must still be reported as writable.
void TestFileHelpers::testWriteAccessKeepsAProbeItDidNotMake() {
    const QString probe = Path("@/dir/") + Probe;
    QVERIFY(Write(probe, "someone else's"));
    QVERIFY(TestWriteAccess(Path("@/dir")));
    QCOMPARE(ReadAll(probe), QByteArray("someone else's"));
}

void TestFileHelpers::testWriteAccessOnReadOnlyFile() {
    const QString path = ReadOnlyFile(FDir->path());
    // An empty path means that no such file could be had, for example because the process runs as
    // root, which permission bits do not stop.
    if (path.isEmpty())
        QSKIP("no file here that this process is refused writing to");
    const QByteArray content = ReadAll(path);
    QVERIFY(!TestWriteAccess(path));
    QCOMPARE(ReadAll(path), content);
}

void TestFileHelpers::testWriteAccessOnKernelFolder() {
    if (!QFileInfo(QStringLiteral("/proc/self")).isDir())
        QSKIP("no /proc file system mounted");
    // Nobody, root included, can create files in /proc.
    QVERIFY(!TestWriteAccess(QStringLiteral("/proc")));
    // The same refusal must come for a new file in the folder as for the folder itself.
    QVERIFY(!TestWriteAccess(QStringLiteral("/proc/new.txt")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + Probe));
}

// A malformed path is an error rather than a "not writable": the exception reaches the caller with
// the same texts that ExtractFolder gives.
void TestFileHelpers::testWriteAccessPassesPathErrorsOn_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty") << ""
                           << "Invalid characters in file name";
    QTest::newRow("pipe") << "@/a|b"
                          << "Invalid characters in file name";
    QTest::newRow("too long") << LongPath(PATH_MAX) << "The specified path is too long";
}

void TestFileHelpers::testWriteAccessPassesPathErrorsOn() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    QCOMPARE(ErrorOf([&] { TestWriteAccess(Path(path)); }), error);
}

void TestFileHelpers::checkWriteAccess_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("writable");

    QTest::newRow("writable folder") << "@/dir" << true;
    QTest::newRow("missing folder") << "@/missing/new.txt" << false;
    QTest::newRow("bare file name") << "list.txt" << false;
}

void TestFileHelpers::checkWriteAccess() {
    QFETCH(QString, path);
    QFETCH(bool, writable);
    QCOMPARE(CheckWriteAccess(Path(path)), writable);
    if (writable) {
        // On success nothing may be shown. The return ends this row only; the other rows still
        // run.
        QCOMPARE(FShown.size(), size_t(0));
        return;
    }
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown.front().Icon, TBoxIcon::Information);
    // The message names the path as it was passed in, not the folder that was tried.
    QCOMPARE(FShown.front().Text, CannotWriteMessage(Path(path)));
}

// The exception for a malformed path leaves CheckWriteAccess before any box is shown, so the
// caller has to report it.
void TestFileHelpers::checkWriteAccessShowsNothingForPathErrors() {
    QCOMPARE(ErrorOf([] { CheckWriteAccess(QStringLiteral("/data/<list>.txt")); }),
             QStringLiteral("Invalid characters in file name"));
    QCOMPARE(FShown.size(), size_t(0));
}

// Compared character for character, spelling and CRLF line ends included, so a change of the
// message has to be made here as well.
void TestFileHelpers::cannotWriteMessage() {
    QCOMPARE(CannotWriteMessage(QStringLiteral("/data/list.txt")),
             QStringLiteral("Cannot write to \"/data/list.txt\"\r\n"
                            "\r\n"
                            "Possilbe cause:\r\n"
                            " * the file/folder is read-only\r\n"
                            " * the file/folder is locked by other program\r\n"
                            " * you don't have necessary privileges to write there\r\n"
                            " * the drive is not ready\r\n"
                            "\r\n"
                            "You can try to:\r\n"
                            " * use a different folder\r\n"
                            " * change the privileges (or contact the admin to do it)\r\n"
                            " * run the program with elevated rights (as administrator)"));
}

void TestFileHelpers::stringToFileAppendsOrOverwrites_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("append to a new file") << "@/new.log" << QByteArray("one\r\n")
                                          << QByteArray("two") << false << QByteArray("one\r\ntwo");
    QTest::newRow("overwrite") << "@/new.log" << QByteArray("one\r\n") << QByteArray("two") << true
                               << QByteArray("two");
    QTest::newRow("append nothing")
        << "@/new.log" << QByteArray("one") << QByteArray() << false << QByteArray("one");
    QTest::newRow("overwrite with nothing")
        << "@/new.log" << QByteArray("one") << QByteArray() << true << QByteArray();
    // An empty write still creates the file. The check that the file exists is what proves it, as
    // the expected content is empty anyway.
    QTest::newRow("nothing to a new file")
        << "@/new.log" << QByteArray() << QByteArray() << false << QByteArray();
    // The sizes are given because the bytes contain NULs, at which a QByteArray made from a plain
    // literal would end.
    QTest::newRow("raw bytes") << "@/new.bin" << QByteArray("\x00\xff\r", 3)
                               << QByteArray("\xc3\x00", 2) << false
                               << QByteArray("\x00\xff\r\xc3\x00", 5);
    // The target already holds "file content" from init(), so both pieces are added behind that.
    QTest::newRow("through a link") << "@/link-to-file" << QByteArray(" more") << QByteArray("!")
                                    << false << QByteArray("file content more!");
}

void TestFileHelpers::stringToFileAppendsOrOverwrites() {
    QFETCH(QString, path);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, expected);
    // The first write appends in every row; only the second uses the row's overwrite flag. On a
    // new file, appending simply creates it.
    QVERIFY(StringToFile(Path(path), first, false, true));
    QVERIFY(StringToFile(Path(path), second, overwrite, true));
    QCOMPARE(ReadAll(Path(path)), expected);
    QVERIFY(QFileInfo::exists(Path(path)));
    QCOMPARE(FShown.size(), size_t(0));
}

void TestFileHelpers::stringToFileErrors_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing folder, append")
        << "@/missing/new.log" << false
        << "Cannot create file \"@/missing/new.log\". No such file or directory";
    QTest::newRow("missing folder, overwrite")
        << "@/missing/new.log" << true
        << "Cannot create file \"@/missing/new.log\". No such file or directory";
    // The wording depends on the mode: appending to something that exists reports "Cannot open",
    // overwriting reports "Cannot create". For a missing path both say "create".
    QTest::newRow("folder, append")
        << "@/dir" << false << "Cannot open file \"@/dir\". Is a directory";
    QTest::newRow("folder, overwrite")
        << "@/dir" << true << "Cannot create file \"@/dir\". Is a directory";
    QTest::newRow("no file name, append")
        << "" << false << "Cannot create file \"\". No such file or directory";
    QTest::newRow("no file name, overwrite")
        << "" << true << "Cannot create file \"\". No such file or directory";
    // In /proc the system reports a missing entry, not a lack of permission, when a file is to be
    // created.
    QTest::newRow("kernel folder") << "/proc/new.log" << false
                                   << "Cannot create file \"/proc/new.log\". No such file or "
                                      "directory";
}

void TestFileHelpers::stringToFileErrors() {
    QFETCH(QString, path);
    QFETCH(bool, overwrite);
    QFETCH(QString, error);
    const QStringList before = Entries();

    // The silent call comes first, so the single box counted after the second call can only be its
    // own.
    QVERIFY(!StringToFile(Path(path), "data", overwrite, false));
    QCOMPARE(FShown.size(), size_t(0));

    QVERIFY(!StringToFile(Path(path), "data", overwrite, true));
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown.front().Icon, TBoxIcon::Error);
    // A plain box is expected although init() has declared task dialogs available.
    QCOMPARE(FShown.front().Kind, TBoxKind::PlainBox);
    QCOMPARE(FShown.front().Text, Path(error) + StringToFileHint);
    // Neither call may leave anything behind in the folder, such as a half-made file.
    QCOMPARE(Entries(), before);
}

void TestFileHelpers::stringToFileShortWrite_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray old("old content\n");
    // Appending cannot take back what went in before the disk was full.
    QTest::newRow("append") << false << old + QByteArray(1024 - old.size(), 'x');
    // Overwriting is all or nothing: the old content stays until the new data has been written in
    // full.
    QTest::newRow("overwrite keeps the old content") << true << old;
}

void TestFileHelpers::stringToFileShortWrite() {
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, expected);
    const QString path = Path("@/dir/log.txt");
    QVERIFY(Write(path, "old content\n"));
    const QStringList before = QDir(Path("@/dir")).entryList(QDir::Files | QDir::Hidden);
    {
        const TFileSizeLimit limit(1024);
        if (!limit.Active())
            QSKIP("the file size limit cannot be set here");
        // 4096 bytes cannot fit under the limit of 1024, so the file opens but the write falls
        // short.
        QVERIFY(!StringToFile(path, QByteArray(4096, 'x'), overwrite, true));
    }
    QCOMPARE(ReadAll(path), expected);
    // An overwrite that fails halfway must not leave its unfinished file next to the old one.
    QCOMPARE(QDir(Path("@/dir")).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(FShown.size(), size_t(1));
    // A write that falls short shows the information box of CheckWriteAccess, whereas a file that
    // cannot be opened gives the error box with the hint.
    QCOMPARE(FShown.front().Icon, TBoxIcon::Information);
    QCOMPARE(FShown.front().Text, CannotWriteMessage(path));
}

void TestFileHelpers::stringToFileKeepsDevices() {
    // On Linux this device can be opened, but every write to it fails as if the disk were full.
    const QString device = QStringLiteral("/dev/full");
    // The word struct is needed, because the function stat hides the type of the same name.
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        QSKIP("no /dev/full on this system");
    // A device is written in place: it must never be swapped for a regular file.
    QVERIFY(!StringToFile(device, "data", true, true));
    QVERIFY(!StringToFile(device, "data", false, true));
    // Looks the device up again, since the first status was taken before the writes.
    QCOMPARE(::stat(QFile::encodeName(device).constData(), &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));
    // One box for each of the two calls; the last one belongs to the appending call.
    QCOMPARE(FShown.size(), size_t(2));
    QCOMPARE(FShown.back().Text, CannotWriteMessage(device));
}

void TestFileHelpers::writeTextFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QByteArray>("expected");

    // Keeping an existing file counts as success: the call returns true and shows nothing, though
    // the text was not written.
    QTest::newRow("existing file kept") << "@/file.txt"
                                        << "new" << false << QByteArray("file content");
    QTest::newRow("existing file replaced") << "@/file.txt"
                                            << "new" << true << QByteArray("new");
    QTest::newRow("UTF-8 without byte-order mark")
        << "@/file.txt" << QString(QChar(0x00E9)) << true << QByteArray("\xc3\xa9");
    QTest::newRow("new file") << "@/dir/new.txt"
                              << "a\r\nb" << false << QByteArray("a\r\nb");
    QTest::newRow("no line break added") << "@/dir/new.txt"
                                         << "last" << true << QByteArray("last");
    QTest::newRow("empty text") << "@/file.txt"
                                << "" << true << QByteArray();
    QTest::newRow("NUL kept") << "@/dir/new.txt" << QStringLiteral("a") + QChar(u'\0') << true
                              << QByteArray("a\0", 2);
    QTest::newRow("surrogate pair") << "@/dir/new.txt" << QString::fromUtf16(u"\U0001F600") << true
                                    << QByteArray("\xf0\x9f\x98\x80");
    // 0xDC00 and 0xD800 stand alone and each become the three bytes EF BF BD, while the proper
    // pair between them is kept as one four-byte character.
    QTest::newRow("lone surrogates replaced")
        << "@/dir/new.txt" << QString::fromUtf16(u"a\xDC00\U0001F600\xD800") << true
        << QByteArray("a\xef\xbf\xbd\xf0\x9f\x98\x80\xef\xbf\xbd");
    // The link counts as an existing file, so it and its target are left as they are.
    QTest::newRow("link to a file kept") << "@/link-to-file"
                                         << "new" << false << QByteArray("file content");
    QTest::newRow("colons in the name")
        << "@/dir/12:30 list.txt"
        << "at half past twelve" << true << QByteArray("at half past twelve");
}

void TestFileHelpers::writeTextFile() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, expected);
    QVERIFY(WriteTextFile(Path(path), text, overwrite, true));
    QCOMPARE(ReadAll(Path(path)), expected);
    QCOMPARE(FShown.size(), size_t(0));
}

void TestFileHelpers::writeTextFileErrors_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    // Reported with a text of its own, where StringToFile passes on the system's "No such file or
    // directory".
    QTest::newRow("missing folder") << "@/missing/new.txt"
                                    << "The specified path was not found";
    // Worded "in path" here, while ExtractFolder and TestWriteAccess say "in file name".
    QTest::newRow("empty") << ""
                           << "Invalid characters in path";
    QTest::newRow("blanks") << "   "
                            << "Invalid characters in path";
    // The full stop is no hexadecimal digit, so the escape ends after 01.
    QTest::newRow("control character") << "@/a\x01.txt"
                                       << "Invalid characters in path";
    QTest::newRow("NUL") << QStringLiteral("@/a") + QChar(u'\0') << "Invalid characters in path";
    QTest::newRow("pipe") << "@/a|b.txt"
                          << "Invalid characters in path";
    QTest::newRow("too long") << LongPath(PATH_MAX) << "The specified path is too long";
    // A folder is not an existing file to be kept: even without overwriting, the call fails.
    QTest::newRow("folder") << "@/dir"
                            << "Cannot create file \"@/dir\". Is a directory";
    QTest::newRow("kernel folder") << "/proc/new.txt"
                                   << "Cannot create file \"/proc/new.txt\". No such file or "
                                      "directory";
}

void TestFileHelpers::writeTextFileErrors() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    const QStringList before = Entries();

    // The two calls differ in the overwrite flag as well, so each row covers both modes: silent
    // with overwriting, then with a box without it.
    QVERIFY(!WriteTextFile(Path(path), QStringLiteral("text"), true, false));
    QCOMPARE(FShown.size(), size_t(0));

    QVERIFY(!WriteTextFile(Path(path), QStringLiteral("text"), false, true));
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown.front().Icon, TBoxIcon::Error);
    QCOMPARE(FShown.front().Text, Path(error) + WriteTextFileHint);
    QCOMPARE(Entries(), before);
}

void TestFileHelpers::writeTextFileFailureKeepsOldContent() {
    const QString path = Path("@/dir/list.txt");
    QVERIFY(Write(path, "old content\n"));
    {
        const TFileSizeLimit limit(1024);
        if (!limit.Active())
            QSKIP("the file size limit cannot be set here");
        // One byte per character in UTF-8, so 4096 bytes meet the limit of 1024.
        QVERIFY(!WriteTextFile(path, QString(4096, u'x'), true, true));
    }
    QCOMPARE(ReadAll(path), QByteArray("old content\n"));
    // The exact list shows that the old file is still there and that no temporary file was left
    // beside it.
    QCOMPARE(QDir(Path("@/dir")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("list.txt")});
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown.front().Icon, TBoxIcon::Error);
    // Unlike StringToFile, a write that falls short gives the same kind of error box as any other
    // failure, with the system's reason in it.
    QCOMPARE(FShown.front().Text, QStringLiteral("Cannot create file \"") + path +
                                      QStringLiteral("\". File too large") + WriteTextFileHint);
}

void TestFileHelpers::writeTextFileKeepsPermissionsAndLinks() {
    const QString target = Path("@/file.txt");
    // A mode that a new file would not get by chance: 0644 is usual under the common umask, and
    // temporary files tend to have 0600.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    QVERIFY(WriteTextFile(Path("@/link-to-file"), QStringLiteral("through the link"), true, true));
    // Had the new file been put in place under the link's name, the link would now be a regular
    // file and the target would still hold the old text.
    QVERIFY(QFileInfo(Path("@/link-to-file")).isSymLink());
    QCOMPARE(ReadAll(target), QByteArray("through the link"));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask drops the file type bits and leaves the permissions.
    QCOMPARE(status.st_mode & 0777, mode_t(0640));
}

void TestFileHelpers::writeTextFileToAReadOnlyFile() {
    const QString path = ReadOnlyFile(FDir->path());
    if (path.isEmpty())
        QSKIP("no file here that this process is refused writing to");
    const QByteArray content = ReadAll(path);
    // Replacing a file by renaming needs write permission for its folder only, so this makes sure
    // that the file's own permissions are respected even when overwriting is asked for.
    QVERIFY(!WriteTextFile(path, QStringLiteral("text"), true, true));
    QCOMPARE(ReadAll(path), content);
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown.front().Text, QStringLiteral("Cannot create file \"") + path +
                                      QStringLiteral("\". Permission denied") + WriteTextFileHint);
}

void TestFileHelpers::writeTextFileLongText() {
    const QString line = QStringLiteral("item \u00e9\r\n");
    // The line has 8 characters, which gives 10485760 / 8 = 1310720 lines.
    const QString text = line.repeated(10 * 1024 * 1024 / line.size());
    const QString path = Path("@/dir/long.txt");
    QVERIFY(WriteTextFile(path, text, true, true));
    // Each line takes 9 bytes, because the accented letter needs two in UTF-8: 1310720 * 9 =
    // 11796480.
    QCOMPARE(QFileInfo(path).size(), qint64(text.size() / line.size() * 9));
    QCOMPARE(QString::fromUtf8(ReadAll(path)), text);
}

QTEST_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
