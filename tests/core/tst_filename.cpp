/*
 * Checks that TFileName keeps file names as exact bytes while also giving them as text. One group
 * of tests turns bytes into text and back, including bytes that are not valid UTF-8. Others check
 * the escaped form used for display and the splitting and completing of paths. The last group
 * creates real files in a temporary folder and checks that a path in which bad bytes show as
 * U+FFFD leads back to the one file that shows so.
 */
#include "core/FileName.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

// File names as bytes: the text that stands for a name gives the very same bytes back, messages
// show a name that is not UTF-8 with escapes, and a name a file dialog showed leads to the one
// file it showed.
class tst_FileName : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function and each of its data rows, so
    // files made for one row are not there for the next.
    void init();
    void cleanup();

    void textGivesTheBytesBack_data();
    void textGivesTheBytesBack();
    void anyBytesComeBack();
    void textOfUtf8IsThatText();
    void shown_data();
    void shown();
    void fullPath_data();
    void fullPath();
    void folderAndLastPart_data();
    void folderAndLastPart();
    void shownPathLeadsToTheFileShown_data();
    void shownPathLeadsToTheFileShown();
    void shownPathUnderTwoFilesIsRefused();

private:
    // Creates a file whose name is the bytes Name in the test's folder.
    void Create(const QByteArray &Name);

    std::optional<QTemporaryDir> FDir;
};

void tst_FileName::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
}

void tst_FileName::cleanup() {
    // The path is read from FDir, so the tree has to be removed before reset() destroys the
    // object.
    RemoveTree(FDir->path());
    FDir.reset();
}

void tst_FileName::Create(const QByteArray &Name) {
    // The name is added as raw bytes and does not pass through QString, which could not hold a
    // byte like E9 on its own unchanged.
    const QByteArray path = QFile::encodeName(FDir->path()) + '/' + Name;
    // With O_EXCL the call fails if the name exists already, so a row that lists a file twice is
    // reported.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY2(fd >= 0, path.constData());
    // The file's content is its own path, and write must report that all of it was written.
    QCOMPARE(::write(fd, path.constData(), std::size_t(path.size())), path.size());
    ::close(fd);
}

void tst_FileName::textGivesTheBytesBack_data() {
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << QByteArray("/tmp/list.txt");
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80");
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9");
    // These three bytes are valid UTF-8 for the replacement character, so the text must keep them
    // apart from a byte that could not be decoded.
    QTest::newRow("U+FFFD itself") << QByteArray("caf\xEF\xBF\xBD");
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xBF\x80");
    QTest::newRow("sequence cut short") << QByteArray("a\xE4\xB8");
    // A lenient decoder would read these two bytes as "/", and the way back would then give one
    // byte instead of two.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    // The two halves encode U+D800 and U+DC00, which together form one character in UTF-16. Coming
    // back as that character's four bytes would change the name.
    QTest::newRow("surrogate in UTF-8") << QByteArray("\xED\xA0\x80\xED\xB0\x80");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    // Four plain characters that spell an escape are followed by the real byte E9, and the two
    // must not be mixed up.
    QTest::newRow("bytes that look like an escape") << QByteArray("\\xE9\xE9");
    QTest::newRow("NUL") << QByteArray("a\0b", 3);
}

void tst_FileName::textGivesTheBytesBack() {
    QFETCH(QByteArray, bytes);
    QCOMPARE(TFileName::FromText(TFileName(bytes).Text()).Bytes(), bytes);
}

void tst_FileName::anyBytesComeBack() {
    QRandomGenerator random(16);
    for (int i = 0; i < 20000; ++i) {
        // Gives 0 to 11 bytes. They start uninitialized, and the loop below fills each of them.
        QByteArray bytes(random.bounded(12), Qt::Uninitialized);
        for (char &byte : bytes)
            // Mostly bytes that start or continue UTF-8 sequences, so that many are well formed.
            byte = char(random.bounded(4) == 0 ? random.bounded(256) : 0x80 + random.bounded(0x78));
        QCOMPARE(TFileName::FromText(TFileName(bytes).Text()).Bytes(), bytes);
    }
}

void tst_FileName::textOfUtf8IsThatText() {
    const QString text = u"caf\u00E9 \u4E2D \U0001F600 \uFFFD"_s;
    // Valid UTF-8 reads as itself, with U+FFFD and characters outside the basic plane unchanged.
    QCOMPARE(TFileName(text.toUtf8()).Text(), text);
    QCOMPARE(TFileName::FromText(text).Bytes(), text.toUtf8());
}

void tst_FileName::shown_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("UTF-8 as it reads") << QByteArray("/a/caf\xC3\xA9") << u"/a/caf\u00E9"_s;
    QTest::newRow("backslash of a UTF-8 name") << QByteArray("a\\b") << u"a\\b"_s;
    QTest::newRow("byte outside UTF-8") << QByteArray("/a/caf\xE9") << u"/a/caf\\xE9"_s;
    QTest::newRow("U+FFFD is not an escape")
        << QByteArray("caf\xEF\xBF\xBD\xE8") << u"caf\uFFFD\\xE8"_s;
    // Once a name needs an escape, its own backslashes are doubled so that the two can be told
    // apart. In the row "a\b" above nothing is escaped and the backslash stays single.
    QTest::newRow("backslash beside an escape") << QByteArray("\\xE9\xE9") << u"\\\\xE9\\xE9"_s;
    QTest::newRow("sequence cut short") << QByteArray("\xC3") << u"\\xC3"_s;
}

void tst_FileName::shown() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(TFileName(bytes).Shown(), shown);
}

void tst_FileName::fullPath_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("fullPath"); // "@" stands for the working folder

    QTest::newRow("relative") << QByteArray("list.txt") << QByteArray("@/list.txt");
    QTest::newRow("absolute") << QByteArray("/a/b") << QByteArray("/a/b");
    QTest::newRow("dot and dot-dot") << QByteArray("/a/./b/../c") << QByteArray("/a/c");
    QTest::newRow("repeated separators") << QByteArray("/a//b") << QByteArray("/a/b");
    // The final separator is kept even though repeated ones are merged.
    QTest::newRow("final separator stays") << QByteArray("/a/b/") << QByteArray("/a/b/");
    QTest::newRow("bytes outside UTF-8 stay")
        << QByteArray("/a/\xE9/../caf\xE9") << QByteArray("/a/caf\xE9");
    QTest::newRow("relative outside UTF-8") << QByteArray("\xE9") << QByteArray("@/\xE9");
}

void tst_FileName::fullPath() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, fullPath);
    const QByteArray folder = QFile::encodeName(QDir::currentPath());
    // Puts the working folder, as bytes, in place of "@"; rows without it are compared as they
    // stand.
    QCOMPARE(TFileName(name).FullPath().Bytes(), fullPath.replace('@', folder));
}

void tst_FileName::folderAndLastPart_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("lastPart");

    QTest::newRow("in a folder") << QByteArray("/a/b\xE9") << QByteArray("/a")
                                 << QByteArray("b\xE9");
    // The root keeps its separator as its name, whereas "/a" in the row above is given without a
    // final one.
    QTest::newRow("in the root") << QByteArray("/b") << QByteArray("/") << QByteArray("b");
    QTest::newRow("no folder") << QByteArray("b") << QByteArray(".") << QByteArray("b");
}

void tst_FileName::folderAndLastPart() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, lastPart);
    QCOMPARE(TFileName(name).Folder().Bytes(), folder);
    QCOMPARE(TFileName(name).LastPart().Bytes(), lastPart);
}

void tst_FileName::shownPathLeadsToTheFileShown_data() {
    QTest::addColumn<QByteArrayList>("files"); // a folder ends in '/'
    QTest::addColumn<QString>("shown");        // after the test's folder
    QTest::addColumn<QByteArray>("name");

    // Of the two files only the one with the lone byte E9 shows with U+FFFD; the other is valid
    // UTF-8 and shows as "é".
    QTest::newRow("the one file shown so")
        << QByteArrayList{"caf\xE9", "caf\xC3\xA9"} << u"caf\uFFFD"_s << QByteArray("caf\xE9");
    QTest::newRow("U+FFFD itself") << QByteArrayList{"caf\xEF\xBF\xBD", "cafe"} << u"caf\uFFFD"_s
                                   << QByteArray("caf\xEF\xBF\xBD");
    // No file in the folder shows under this name, so the text is taken as it is and U+FFFD
    // becomes its own three bytes.
    QTest::newRow("a new name") << QByteArrayList{"other\xE9"} << u"caf\uFFFD"_s
                                << QByteArray("caf\xEF\xBF\xBD");
    // The folder comes first in the list because it must exist before the file in it is created.
    // Both parts of the path have to be matched to their real bytes.
    QTest::newRow("in a folder shown so") << QByteArrayList{"d\xE8/", "d\xE8/x\xE9"}
                                          << u"d\uFFFD/x\uFFFD"_s << QByteArray("d\xE8/x\xE9");
    // The shown text has no U+FFFD, so it gives plain UTF-8 even though a similar file with the
    // byte E9 exists.
    QTest::newRow("no U+FFFD: UTF-8")
        << QByteArrayList{"caf\xE9"} << u"caf\u00E9"_s << QByteArray("caf\xC3\xA9");
}

void tst_FileName::shownPathLeadsToTheFileShown() {
    QFETCH(QByteArrayList, files);
    QFETCH(QString, shown);
    QFETCH(QByteArray, name);
    for (const QByteArray &file : files) {
        if (file.endsWith('/'))
            QCOMPARE(::mkdir((QFile::encodeName(FDir->path()) + '/' + file).constData(), 0755), 0);
        else
            Create(file);
    }
    QCOMPARE(TFileName::FromShownPath(FDir->path() + u'/' + shown).Bytes(),
             QFile::encodeName(FDir->path()) + '/' + name);
}

void tst_FileName::shownPathUnderTwoFilesIsRefused() {
    Create("caf\xE9");
    Create("caf\xE8");
    // Both names end in one byte that cannot be decoded, so both show as this same path. Picking
    // either could open the wrong file, and the call has to fail with the number of candidates.
    const QString shown = FDir->path() + u"/caf\uFFFD"_s;
    QCOMPARE(ErrorOf([&] { TFileName::FromShownPath(shown); }),
             u"Cannot tell which file \""_s + shown + u"\" names: 2 files show under that name"_s);
}

QTEST_GUILESS_MAIN(tst_FileName)
#include "tst_filename.moc"
