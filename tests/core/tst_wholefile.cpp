/*
 * Runs the reading and replacing of whole files against a real folder with links, a pipe and files
 * of awkward names, sizes and modes. Before a test row, init builds that folder anew, and cleanup
 * removes it afterwards. Tests write through Replace, which a global data row switches between one
 * call and a streamed TFileReplacement, so both ways have to meet the same expectations. Besides
 * contents, the tests compare exact error messages and folder listings, which reveal a temporary
 * file left behind. Several depend on the user: root skips those built on a folder's mode.
 */
#include "core/WholeFile.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>

namespace {

TFileName Named(const QString &path) {
    return TFileName::FromText(path);
}

// Replaces a file's content at once, or in the data row "streamed" as a list is written: in
// pieces of a few kilobytes, then committed.
void Replace(const TFileName &name, QByteArrayView content) {
    // The column comes from initTestCase_data, so the whole class runs once for either value
    // without the tests naming it.
    QFETCH_GLOBAL(bool, streamed);
    if (!streamed) {
        ReplaceFileContent(name, content);
        return;
    }
    TFileReplacement file(name);
    // The last piece is whatever remains: 10240 bytes go out as three of 3000 and one of 1240.
    // Empty content makes no Write call, and Commit alone has to leave an empty file.
    for (qsizetype i = 0; i < content.size(); i += 3000)
        file.Write(std::string_view(content.data() + i,
                                    std::size_t(std::min<qsizetype>(3000, content.size() - i))));
    file.Commit();
}

// Repeats the values 0 to 255, so NUL, CR, LF and bytes that are not UTF-8 all occur, and any
// conversion on the way would show.
QByteArray EveryByte(int times) {
    QByteArray bytes;
    for (int i = 0; i < 256 * times; ++i)
        bytes += char(i);
    return bytes;
}

} // namespace

// Reading and writing files whole: contents kept byte for byte, the system's words for what
// fails, nothing that waits forever, and no old content lost to a failed write.
class tst_WholeFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void read_data();
    void read();
    void readErrors_data();
    void readErrors();
    void readRefusesWhatIsLargerThanAllowed_data();
    void readRefusesWhatIsLargerThanAllowed();
    void write_data();
    void write();
    void writeErrors_data();
    void writeErrors();
    void writeToAReadOnlyFile();
    void writeIntoAReadOnlyFolder();
    void writeKeepsPermissionsAndOwner();
    void writeToAPipeWithAReader();
    void failedWriteKeepsTheOldContent();
    void failedWriteInAFolderThatTakesNoNewFilesKeepsTheOldContent_data();
    void failedWriteInAFolderThatTakesNoNewFilesKeepsTheOldContent();
    void hardLinksKeepSeeingTheFile_data();
    void hardLinksKeepSeeingTheFile();
    void failedWriteOfAHardLinkKeepsTheOldContent();
    void longestNameIsReplaced();
    void loopOfLinksIsRefused();
    void namesOutsideUtf8_data();
    void namesOutsideUtf8();
    void noFileAt_data();
    void noFileAt();
    void readToEndOfAPipe_data();
    void readToEndOfAPipe();
    void readToEndFromWhereTheFileStands();
    void replacementWithoutCommitKeepsTheOldFile();

private:
    QString Path(const QString &relative) const;
    QStringList Entries(const QString &folder) const;

    // Optional so that init can make a new folder for a row and cleanup can destroy it while the
    // test object lives on.
    std::optional<QTemporaryDir> FDir;
};

// "@" stands for the test's own folder.
QString tst_WholeFile::Path(const QString &relative) const {
    // Works on a copy because replace() changes its string. Expected messages pass through here
    // too, and paths without "@", such as /dev/zero, come back unchanged.
    return QString(relative).replace(u'@', FDir->path());
}

QStringList tst_WholeFile::Entries(const QString &folder) const {
    // Hidden shows dot files, which a temporary file may be, and System shows pipes and dangling
    // links. Without them the listings could miss a leftover.
    return QDir(Path(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Every replacement is made both ways: at once and streamed.
void tst_WholeFile::initTestCase_data() {
    QTest::addColumn<bool>("streamed");
    QTest::newRow("whole") << false;
    QTest::newRow("streamed") << true;
}

void tst_WholeFile::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("dir")));
    QVERIFY(Write(Path("@/file.txt"), "file content"));
    QVERIFY(QFile::link(Path("@/file.txt"), Path("@/link")));
    // target.txt is not created, so this link dangles until a test writes through it.
    QVERIFY(QFile::link(Path("@/target.txt"), Path("@/dangling")));
    // A link needs no existing target, so it can be made before the pipe it leads to.
    QVERIFY(QFile::link(Path("@/fifo"), Path("@/to fifo")));
    QCOMPARE(::mkfifo(QFile::encodeName(Path("@/fifo")).constData(), 0600), 0);
}

void tst_WholeFile::cleanup() {
    // The path is read from FDir, so the tree has to go before the reset.
    RemoveTree(FDir->path());
    FDir.reset();
}

void tst_WholeFile::read_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("every byte value") << "@/bytes" << EveryByte(3);
    QTest::newRow("empty file") << "@/empty" << QByteArray();
    QTest::newRow("colons in the name") << "@/12:30 list.txt" << QByteArray("a\r\nb");
    QTest::newRow("long file") << "@/long" << EveryByte(5000);
}

void tst_WholeFile::read() {
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QVERIFY(Write(Path(path), content));
    // The limit equals the file's size, so a file exactly as large as allowed has to be read; for
    // the empty file the limit is 0.
    QCOMPARE(ReadWholeFile(Named(Path(path)), content.size()), content);
    // Reading follows a symbolic link to the file behind it.
    QCOMPARE(ReadWholeFile(Named(Path("@/link")), 100), QByteArray("file content"));
}

void tst_WholeFile::readErrors_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing file")
        << "@/missing.txt"
        << "Cannot open file \"@/missing.txt\". No such file or directory";
    QTest::newRow("missing folder")
        << "@/missing/a.txt"
        << "Cannot open file \"@/missing/a.txt\". No such file or directory";
    QTest::newRow("folder") << "@/dir"
                            << "Cannot open file \"@/dir\". Is a directory";
    // A plain open of a pipe for reading waits until a writer comes, so this row would hang if the
    // pipe were opened that way.
    QTest::newRow("pipe without a writer") << "@/fifo"
                                           << "Cannot open file \"@/fifo\". Not a regular file";
    // This device never reports an end, so reading until the end would not finish.
    QTest::newRow("endless device") << "/dev/zero"
                                    << "Cannot open file \"/dev/zero\". Not a regular file";
    QTest::newRow("dangling link") << "@/dangling"
                                   << "Cannot open file \"@/dangling\". No such file or directory";
    // As a C string this name would end at the NUL and open file.txt, which exists. The expected
    // error shows that the name is refused instead of cut.
    QTest::newRow("NUL in the name") << QStringLiteral("@/file.txt") + QChar(u'\0') + u'x'
                                     << QStringLiteral("Cannot open file \"@/file.txt") +
                                            QChar(u'\0') + QStringLiteral("x\". Invalid argument");
}

void tst_WholeFile::readErrors() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    // The expected text also goes through Path, as the message holds the real folder where the
    // table has "@".
    QCOMPARE(ErrorOf([&] { ReadWholeFile(Named(Path(path)), 1000); }), Path(error));
}

void tst_WholeFile::readRefusesWhatIsLargerThanAllowed_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("allowed");
    QTest::addColumn<bool>("read");

    QTest::newRow("at the limit") << qint64(10) << qint64(10) << true;
    QTest::newRow("one byte more") << qint64(11) << qint64(10) << false;
    // Refused from its size alone: the sparse file takes no room and is never read.
    QTest::newRow("larger than memory") << qint64(64) * 1024 * 1024 * 1024 << qint64(1) << false;
}

void tst_WholeFile::readRefusesWhatIsLargerThanAllowed() {
    QFETCH(qint64, size);
    QFETCH(qint64, allowed);
    QFETCH(bool, read);
    QVERIFY(SparseFile(Path("@/sized"), size));
    // A file above the limit gives an empty result, not an error.
    QCOMPARE(ReadWholeFile(Named(Path("@/sized")), allowed).has_value(), read);
}

void tst_WholeFile::write_data() {
    // The name passed to the writer; "written" is the file that has to hold the content
    // afterwards, which differs when the name is a link.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("new file") << "@/new.txt"
                              << "@/new.txt" << EveryByte(2);
    QTest::newRow("replaced") << "@/file.txt"
                              << "@/file.txt" << QByteArray("new");
    QTest::newRow("emptied") << "@/file.txt"
                             << "@/file.txt" << QByteArray();
    QTest::newRow("colons in the name") << "@/dir/12:30 list.txt"
                                        << "@/dir/12:30 list.txt" << QByteArray("x");
    QTest::newRow("through a link") << "@/link"
                                    << "@/file.txt" << QByteArray("through");
    // Writing through the link creates the absent target and leaves the link in place.
    QTest::newRow("through a dangling link") << "@/dangling"
                                             << "@/target.txt" << QByteArray("made");
}

void tst_WholeFile::write() {
    QFETCH(QString, path);
    QFETCH(QString, written);
    QFETCH(QByteArray, content);
    QStringList expected = Entries("@") + Entries("@/dir");
    // Has to be asked before the write, when the file may not exist yet. For the dangling link the
    // name added is target.txt.
    if (!QFileInfo::exists(Path(written)))
        expected += QFileInfo(Path(written)).fileName();
    // Two listings are joined and a name may be appended, so both sides are sorted before they are
    // compared.
    expected.sort();

    Replace(Named(Path(path)), content);
    QCOMPARE(ReadAll(Path(written)), content);
    // Links stay links, and no temporary file stays behind.
    QVERIFY(QFileInfo(Path("@/link")).isSymLink());
    QVERIFY(QFileInfo(Path("@/dangling")).isSymLink());
    QStringList entries = Entries("@") + Entries("@/dir");
    entries.sort();
    QCOMPARE(entries, expected);
}

void tst_WholeFile::writeErrors_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing folder") << "@/missing/new.txt"
                                    << "Cannot create file \"@/missing/new.txt\". No such file or "
                                       "directory";
    QTest::newRow("folder") << "@/dir"
                            << "Cannot create file \"@/dir\". Is a directory";
    // Opening a pipe for writing without blocking fails with this error when nobody reads; a
    // blocking open would wait for a reader.
    QTest::newRow("pipe without a reader")
        << "@/fifo"
        << "Cannot create file \"@/fifo\". No such device or address";
    // Messages name the file as the user named it, not where its link leads.
    QTest::newRow("link to a pipe without a reader")
        << "@/to fifo"
        << "Cannot create file \"@/to fifo\". No such device or address";
    // The folder exists, but the kernel lets no file be created in it and answers as if the path
    // did not exist.
    QTest::newRow("kernel folder") << "/proc/new.txt"
                                   << "Cannot create file \"/proc/new.txt\". No such file or "
                                      "directory";
}

void tst_WholeFile::writeErrors() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    const QStringList before = Entries("@");
    QCOMPARE(ErrorOf([&] { Replace(Named(Path(path)), "data"); }), Path(error));
    // A refused write may neither add an entry nor remove one.
    QCOMPARE(Entries("@"), before);
}

void tst_WholeFile::writeToAReadOnlyFile() {
    // An empty path means that no such file could be had for this user, and the test is skipped.
    const QString path = ReadOnlyFile(FDir->path());
    if (path.isEmpty())
        QSKIP("no file here that this process is refused writing to");
    const QByteArray content = ReadAll(path);
    QCOMPARE(ErrorOf([&] { Replace(Named(path), "data"); }),
             QStringLiteral("Cannot create file \"") + path +
                 QStringLiteral("\". Permission denied"));
    QCOMPARE(ReadAll(path), content);
}

void tst_WholeFile::writeIntoAReadOnlyFolder() {
    // Root writes into any folder whatever its mode.
    if (::geteuid() == 0)
        QSKIP("root may write into a folder whose mode forbids it");
    const QString folder = Path("@/dir");
    QVERIFY(Write(folder + "/list.txt", "old"));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The guard also runs when a comparison returns early, so cleanup gets back a folder it can
    // empty.
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });

    QCOMPARE(ErrorOf([&] { Replace(Named(folder + "/new.txt"), "data"); }),
             QStringLiteral("Cannot create file \"") + folder +
                 QStringLiteral("/new.txt\". Permission denied"));
    // The refused name must not exist even as an empty file.
    QVERIFY(!QFileInfo::exists(folder + "/new.txt"));
    // A file the folder already holds is still written, in place.
    Replace(Named(folder + "/list.txt"), "new");
    QCOMPARE(ReadAll(folder + "/list.txt"), QByteArray("new"));
    QCOMPARE(Entries("@/dir"), QStringList{QStringLiteral("list.txt")});
}

void tst_WholeFile::writeKeepsPermissionsAndOwner() {
    const QString path = Path("@/file.txt");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // As root the file is given to another user and group, so a replacement that merely took over
    // the process's own would be noticed.
    const bool root = ::geteuid() == 0;
    // Only root can give a file to another user; others keep their own.
    const uid_t owner = root ? 1234 : ::geteuid();
    if (root)
        QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, 4321), 0);

    // Written through the link, so the mode and owner to keep are those of the file behind it.
    Replace(Named(Path("@/link")), "new content");
    QCOMPARE(ReadAll(path), QByteArray("new content"));
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky.
    QCOMPARE(ModeOf(path) & 07777, mode_t(0640));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_uid, owner);
    if (root)
        QCOMPARE(status.st_gid, gid_t(4321));
}

void tst_WholeFile::writeToAPipeWithAReader() {
    const QByteArray fifo = QFile::encodeName(Path("@/fifo"));
    // Reader and writer are the same thread, so a blocking open would wait for a writer that could
    // never come.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // These 16 bytes fit into the pipe's buffer, so the write can finish before anything is read.
    Replace(Named(Path("@/fifo")), "through the pipe");
    char buffer[64] = {};
    const ssize_t count = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    QCOMPARE(QByteArray(buffer, int(count)), QByteArray("through the pipe"));
    // The pipe has to be written to, not replaced by a regular file of the same name.
    QVERIFY(S_ISFIFO(ModeOf(Path("@/fifo"))));
}

void tst_WholeFile::failedWriteKeepsTheOldContent() {
    const QString path = Path("@/dir/list.txt");
    QVERIFY(Write(path, "old content\n"));
    QString error;
    {
        // A limit of 1024 bytes makes a 4096-byte write fail partway, as a full disk would. The
        // block keeps the limit from outlasting the write.
        const TFileSizeLimit limit(1024);
        if (!limit.Active())
            QSKIP("the file size limit cannot be set here");
        error = ErrorOf([&] { Replace(Named(path), QByteArray(4096, 'x')); });
    }
    QCOMPARE(error,
             QStringLiteral("Cannot create file \"") + path + QStringLiteral("\". File too large"));
    QCOMPARE(ReadAll(path), QByteArray("old content\n"));
    // The partly written temporary file has to be gone as well.
    QCOMPARE(Entries("@/dir"), QStringList{QStringLiteral("list.txt")});
}

// A folder the user may not write takes no temporary file: the file is written in place, and a
// full disk found while writing must still leave it as it was.
void tst_WholeFile::failedWriteInAFolderThatTakesNoNewFilesKeepsTheOldContent_data() {
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");

    QTest::newRow("new content longer than the disk takes") << 600 << 4096;
    // The new content passes the limit by 76 bytes, while the old content, at exactly 1024, still
    // fits and can be kept or put back whole.
    QTest::newRow("old content at the limit, new beyond it") << 1024 << 1100;
}

void tst_WholeFile::failedWriteInAFolderThatTakesNoNewFilesKeepsTheOldContent() {
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    if (::geteuid() == 0)
        QSKIP("root may write into a folder whose mode forbids it");
    const QString folder = Path("@/dir");
    const QString path = folder + "/list.txt";
    // Bytes that differ from their neighbours show a part put back at the wrong place; the 1280
    // available cover both sizes.
    const QByteArray old = EveryByte(5).left(oldSize);
    QVERIFY(Write(path, old));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });

    QString error;
    {
        const TFileSizeLimit limit(1024);
        QVERIFY(limit.Active());
        error = ErrorOf([&] { Replace(Named(path), QByteArray(newSize, 'x')); });
    }
    QCOMPARE(error, "Cannot create file \"" + path + "\". File too large");
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(Entries("@/dir"), QStringList{QStringLiteral("list.txt")});
}

// Another name of the file sees what was written, as it is one file.
void tst_WholeFile::hardLinksKeepSeeingTheFile_data() {
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("longer") << EveryByte(40);
    // Three bytes over the twelve of "file content": the remaining nine have to be cut off, or the
    // old tail would show.
    QTest::newRow("shorter") << QByteArray("new");
    QTest::newRow("emptied") << QByteArray();
}

void tst_WholeFile::hardLinksKeepSeeingTheFile() {
    QFETCH(QByteArray, content);
    const QString path = Path("@/file.txt");
    const QString other = Path("@/dir/other name");
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    Replace(Named(path), content);
    QCOMPARE(ReadAll(path), content);
    QCOMPARE(ReadAll(other), content);
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(other).constData(), &after), 0);
    // The inode has to stay the same. Renaming a new file over the path would leave the other name
    // on the old inode with the old content.
    QCOMPARE(after.st_ino, before.st_ino);
    // Both names still count as links to the one file.
    QCOMPARE(after.st_nlink, nlink_t(2));
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(Entries("@/dir"), QStringList{QStringLiteral("other name")});
}

void tst_WholeFile::failedWriteOfAHardLinkKeepsTheOldContent() {
    const QString path = Path("@/file.txt");
    const QString other = Path("@/other name");
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    QString error;
    {
        const TFileSizeLimit limit(1024);
        QVERIFY(limit.Active());
        // The write goes through the second name, and the message has to use that name too.
        error = ErrorOf([&] { Replace(Named(other), QByteArray(4096, 'x')); });
    }
    QCOMPARE(error, "Cannot create file \"" + other + "\". File too large");
    QCOMPARE(ReadAll(path), QByteArray("file content"));
    QCOMPARE(ReadAll(other), QByteArray("file content"));
}

// A temporary name longer than the name it stands in for would not fit where that name fits.
void tst_WholeFile::longestNameIsReplaced() {
    // 255 bytes is the longest file name that common Linux file systems take, so nothing can be
    // appended to it.
    const QString path = Path("@/dir/") + QString(255, u'n');
    QVERIFY(Write(path, "old"));
    Replace(Named(path), "new");
    QCOMPARE(ReadAll(path), QByteArray("new"));
    QCOMPARE(Entries("@/dir"), QStringList{QString(255, u'n')});
}

void tst_WholeFile::loopOfLinksIsRefused() {
    // The two links point at each other, so following either never reaches a file.
    QVERIFY(QFile::link(Path("@/loop b"), Path("@/loop a")));
    QVERIFY(QFile::link(Path("@/loop a"), Path("@/loop b")));
    const QStringList before = Entries("@");
    QCOMPARE(ErrorOf([&] { Replace(Named(Path("@/loop a")), "data"); }),
             Path("Cannot create file \"@/loop a\". Too many levels of symbolic links"));
    // Neither link may be replaced by a regular file holding the data.
    QVERIFY(QFileInfo(Path("@/loop a")).isSymLink());
    QVERIFY(QFileInfo(Path("@/loop b")).isSymLink());
    QCOMPARE(Entries("@"), before);
}

// A name is the bytes it is: a byte outside UTF-8 reaches its own file, never the one whose name
// holds U+FFFD in its place, and messages show it escaped.
void tst_WholeFile::namesOutsideUtf8_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    // E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that never follows here.
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9") << QStringLiteral("caf\\xE9");
    // C3 announces a second byte, and the name ends before it.
    QTest::newRow("cut-off sequence") << QByteArray("caf\xC3") << QStringLiteral("caf\\xC3");
}

void tst_WholeFile::namesOutsideUtf8() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    const QByteArray folder = QFile::encodeName(FDir->path());
    // Built from bytes, unlike Named, which starts from text and could not carry these names.
    const TFileName file(folder + '/' + name);
    // What a lossy decoding of the name would reach instead.
    const QString decoded = FDir->path() + u'/' + QFile::decodeName(name);
    // Puts a file under the decoded name, so that a lossy conversion would find it and the read
    // below would succeed instead of failing.
    QVERIFY(Write(decoded, "someone else's"));

    QCOMPARE(ErrorOf([&] { ReadWholeFile(file, 100); }),
             "Cannot open file \"" + FDir->path() + u'/' + shown + "\". No such file or directory");
    Replace(file, "mine");
    QCOMPARE(ReadWholeFile(file, 100), QByteArray("mine"));
    // The write has to make a file of its own and leave the decoded name's content alone.
    QCOMPARE(ReadAll(decoded), QByteArray("someone else's"));
    // The odd byte is now in a folder's name, which the message has to escape in the same way.
    QCOMPARE(ErrorOf([&] { Replace(TFileName(folder + "/dir/" + name + "/x"), ""); }),
             "Cannot create file \"" + FDir->path() + "/dir/" + shown +
                 "/x\". No such file or directory");
}

void tst_WholeFile::noFileAt_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("none");

    QTest::newRow("file") << "@/file.txt" << false;
    QTest::newRow("folder") << "@/dir" << false;
    QTest::newRow("missing") << "@/missing.txt" << true;
    QTest::newRow("missing folder") << "@/missing/a.txt" << true;
    // The link itself exists, but what counts is the file it leads to.
    QTest::newRow("dangling link") << "@/dangling" << true;
    QTest::newRow("link to a file") << "@/link" << false;
}

void tst_WholeFile::noFileAt() {
    QFETCH(QString, path);
    QFETCH(bool, none);
    QCOMPARE(NoFileAt(Named(Path(path))), none);
}

void tst_WholeFile::readToEndOfAPipe_data() {
    QTest::addColumn<qint64>("allowed");
    QTest::addColumn<bool>("read");

    // 300 pieces of 1000 bytes, fed slowly.
    QTest::newRow("all of it") << qint64(300000) << true;
    // One byte less than the 300 * 1000 that the writer sends, so the limit is passed only by the
    // last piece.
    QTest::newRow("more than allowed") << qint64(299999) << false;
}

void tst_WholeFile::readToEndOfAPipe() {
    QFETCH(qint64, allowed);
    QFETCH(bool, read);

    // The writer of a pipe closed early gets an error instead of the signal that would end us.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    // A reader that does not wait for data must still read to the end.
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    const QByteArray piece = EveryByte(4).left(1000);
    // A thread is needed because 300000 bytes exceed the usual capacity of a pipe: writing them
    // all before reading would block.
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            // An error or a short write ends the loop, which is how the writer stops once the
            // reading end is closed.
            if (::write(ends[1], piece.constData(), std::size_t(piece.size())) != piece.size())
                break;
            // The pauses give the reader a chance to find the pipe empty while it is still open,
            // which must not be taken for its end.
            if (i % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(ends[1]);
    });
    const TReadOutcome outcome = ReadToEnd(ends[0], allowed);
    ::close(ends[0]); // a writer still writing fails instead of waiting
    // Joined after the reading end is closed: when the reader gives up early, a writer blocked on
    // a full pipe would otherwise never return.
    writer.join();
    // Passing the limit is no system error: Error stays 0 and Bytes holds nothing.
    QCOMPARE(outcome.Error, 0);
    QCOMPARE(outcome.Bytes.has_value(), read);
    if (read)
        QCOMPARE(*outcome.Bytes, piece.repeated(300));
}

void tst_WholeFile::readToEndFromWhereTheFileStands() {
    QFile file(Path("@/file.txt"));
    // Unbuffered, so that the seek moves the descriptor itself, which ReadToEnd reads from
    // directly.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // Skips the five bytes of "file ", leaving "content".
    QVERIFY(file.seek(5));
    QCOMPARE(ReadToEnd(file.handle(), 100).Bytes, QByteArray("content"));

    // A folder can be opened for reading, and the failure comes with the first read, so it has to
    // be reported through Error.
    const int folder = ::open(QFile::encodeName(Path("@/dir")).constData(), O_RDONLY);
    QVERIFY(folder >= 0);
    const TReadOutcome inFolder = ReadToEnd(folder, 100);
    ::close(folder);
    QCOMPARE(inFolder.Error, EISDIR);
}

// A streamed replacement that is dropped before its commit, as when the command fails, leaves
// the file and its folder as they were.
void tst_WholeFile::replacementWithoutCommitKeepsTheOldFile() {
    const QStringList before = Entries("@");
    {
        TFileReplacement file(Named(Path("@/file.txt")));
        // 3 << 20 is 3145728 bytes, far more than the pieces that Replace sends.
        const std::string content(3 << 20, 'x');
        file.Write(content);
        // Flushed so that the new content is on its way into the temporary file before the folder
        // is listed; the listing must already show one extra entry.
        file.Flush();
        QCOMPARE(Entries("@").size(), before.size() + 1); // the new content waits beside it
    }
    QCOMPARE(ReadAll(Path("@/file.txt")), QByteArray("file content"));
    // Leaving the block destroyed the replacement without a commit, and the extra entry has to be
    // gone with it.
    QCOMPARE(Entries("@"), before);
}

QTEST_GUILESS_MAIN(tst_WholeFile)
#include "tst_wholefile.moc"
