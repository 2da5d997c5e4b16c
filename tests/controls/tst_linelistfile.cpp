/*
 * Writes files byte by byte into a temporary folder, loads them into a memo's line list and saves
 * them again, comparing bytes, items and the format the list remembers. That format, an encoding
 * with a line break style, is set by a load, outlives edits and decides what a save writes; when
 * it cannot hold the text, the save falls back to UTF-8 and remembers that instead. Failed loads
 * and saves are read as message texts through ErrorOf() and must leave list, format and file
 * alone.
 */
#include "controls/memo/LineList.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace std::string_view_literals;

Q_DECLARE_METATYPE(TTextEncoding)
Q_DECLARE_METATYPE(TLineBreakStyle)

// A list read from a file and written back to one: its items, its remembered format, and what
// failures leave behind.
class tst_LineListFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadGivesItems_data();
    void loadGivesItems();
    void saveWritesBackTheSameBytes_data();
    void saveWritesBackTheSameBytes();
    void listNeverLoadedIsSavedAsUtf8WithCrLf();
    void formatOutlivesListOperations();
    void failedLoadKeepsListAndFormat_data();
    void failedLoadKeepsListAndFormat();
    void fileLargerThanAnyListIsNotRead();
    void saveFallsBackToUtf8_data();
    void saveFallsBackToUtf8();
    void failedSaveKeepsFileAndFormat();

private:
    QString Path(const QString &name) const { return FDir->filePath(name); }
    QString FileWith(const QByteArray &content, const QString &name = QStringLiteral("list.txt"));
    TLineList &Lines() { return FMemo->Lines(); }

    std::unique_ptr<TVexilMemo> FMemo;
    // Optional so that emplace() can make a new folder for each test; QTemporaryDir deletes its
    // folder with the contents when reset() destroys it.
    std::optional<QTemporaryDir> FDir;
};

void tst_LineListFile::init() {
    FMemo = std::make_unique<TVexilMemo>();
    FDir.emplace();
    QVERIFY(FDir->isValid());
}

void tst_LineListFile::cleanup() {
    FMemo.reset();
    FDir.reset();
}

QString tst_LineListFile::FileWith(const QByteArray &content, const QString &name) {
    const QString path = Path(name);
    // Stops the program, because the test macros return without a value and cannot be used in a
    // function that returns a QString.
    if (!Write(path, content))
        qFatal("cannot write the test file %s", qPrintable(path));
    return path;
}

void tst_LineListFile::loadGivesItems_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<TTextEncoding>("encoding");

    // The string_view lets a file contain NUL bytes. Literals with a NUL need the sv suffix, as a
    // plain one would be cut at the first NUL.
    const auto row = [](const char *name, std::string_view file, const QStringList &items,
                        TTextEncoding encoding) {
        QTest::newRow(name) << Bytes(file) << items << encoding;
    };
    using E = TTextEncoding;
    row("every kind of line break", "a\nb\rc\r\nd", {"a", "b", "c", "d"}, E::Utf8);
    row("LF CR is two breaks", "a\n\rb", {"a", "", "b"}, E::Utf8);
    row("final break adds no item", "a\r\n", {"a"}, E::Utf8);
    row("two final breaks leave an empty item", "a\n\n", {"a", ""}, E::Utf8);
    row("empty file", "", {}, E::Utf8);
    row("only line breaks", "\r\n\r\n", {"", ""}, E::Utf8);
    row("NUL kept", "a\0b\nc"sv, {QStringLiteral("a") + QChar(u'\0') + u'b', "c"}, E::Utf8);
    row("UTF-8 without mark", "caf\xC3\xA9\n\xE4\xB8\xAD", {"caf\u00e9", "\u4e2d"}, E::Utf8);
    row("UTF-8 mark", "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n", {"\U0001F600"}, E::Utf8WithMark);
    row("UTF-16 LE", "\xFF\xFE\xE9\0\r\0\n\0z\0"sv, {"\u00e9", "z"}, E::Utf16LE);
    row("UTF-16 BE", "\xFE\xFF\0a\0\n\x4E\x2D"sv, {"a", "\u4e2d"}, E::Utf16BE);
    // There is no mark, and E9 followed by CR is not valid UTF-8, so the bytes are read as
    // Windows-1252, where 80 is the euro sign.
    row("Windows-1252", "caf\xE9\r\n\x80", {"caf\u00e9", "\u20ac"}, E::Windows1252);
}

void tst_LineListFile::loadGivesItems() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, items);
    QFETCH(TTextEncoding, encoding);

    Lines().SetText(QStringLiteral("old\r\ncontent\r\n"));
    Lines().LoadFromFile(TFileName::FromText(FileWith(file)));
    QCOMPARE(Lines().Items(), items);
    QCOMPARE(Lines().FileFormat().Encoding, encoding);
    // The list holds CR LF for every line break.
    QVERIFY(!Lines().Text().replace(QStringLiteral("\r\n"), QString()).contains(u'\r'));
    QVERIFY(!Lines().Text().replace(QStringLiteral("\r\n"), QString()).contains(u'\n'));
}

// Where announced is true, the load reports a problem and the saved bytes are not compared with
// the source: "a\nb\r\n" has two kinds of line break, but the list remembers a single style.
void tst_LineListFile::saveWritesBackTheSameBytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("announced");

    const auto row = [](const char *name, const QByteArray &file, bool announced = false) {
        QTest::newRow(name) << file << announced;
    };
    row("UTF-8, CR LF", "one\r\ntwo\r\n");
    row("UTF-8, LF", "one\ntwo\n");
    row("UTF-8, no final break", "one\ntwo");
    row("UTF-8 mark", "\xEF\xBB\xBFone\r\n\xC3\xA9");
    row("UTF-8 mark, bytes that are not UTF-8", "\xEF\xBB\xBFna\xEFve\n", true);
    row("UTF-16 LE", Bytes("\xFF\xFEo\0n\0e\0\n\0\x3D\xD8\x00\xDE"sv));
    row("UTF-16 BE, CR LF", Bytes("\xFE\xFF\0a\0\r\0\n\0\0"sv));
    // The values 0 to 255 in order, with CR written as LF to keep a single break style. The five
    // values that Windows-1252 leaves undefined, such as 81, have to come back unchanged too.
    row("Windows-1252, every byte but the breaks", [] {
        QByteArray bytes;
        for (int byte = 0; byte < 256; ++byte)
            bytes += byte == '\r' || byte == '\n' ? '\n' : char(byte);
        return bytes;
    }());
    row("NUL bytes", Bytes("\0\0\r\na\0\r\n"sv));
    row("a 1 MB line", QByteArray(1024 * 1024, 'x') + "\r\nend");
    row("mixed line breaks", "a\nb\r\n", true);
}

void tst_LineListFile::saveWritesBackTheSameBytes() {
    QFETCH(QByteArray, file);
    QFETCH(bool, announced);

    const TDecodeIssues issues = Lines().LoadFromFile(TFileName::FromText(FileWith(file)));
    QCOMPARE(issues != TDecodeIssues(), announced);
    QCOMPARE(Lines().SaveToFile(TFileName::FromText(Path("saved.txt"))), TFormatChange::None);
    if (!announced)
        QCOMPARE(ReadAll(Path("saved.txt")), file);
    // Saving over the file it was read from writes the same bytes as saving elsewhere.
    Lines().SaveToFile(TFileName::FromText(Path("list.txt")));
    QCOMPARE(ReadAll(Path("list.txt")), ReadAll(Path("saved.txt")));
}

void tst_LineListFile::listNeverLoadedIsSavedAsUtf8WithCrLf() {
    Lines().SetText(QStringLiteral("caf\u00e9\nzwei"));
    QCOMPARE(Lines().SaveToFile(TFileName::FromText(Path("typed.txt"))), TFormatChange::None);
    QCOMPARE(ReadAll(Path("typed.txt")), QByteArray("caf\xC3\xA9\r\nzwei"));
}

void tst_LineListFile::formatOutlivesListOperations() {
    Lines().LoadFromFile(
        TFileName::FromText(FileWith(Bytes("\xFE\xFF\0b\0\n\0 \0a\0\n\0a\0\n"sv))));
    const TTextFileFormat format{TTextEncoding::Utf16BE, TLineBreakStyle::Lf};
    QCOMPARE(Lines().FileFormat(), format);

    // The file holds "b", " a" and "a". Trimming makes the second "a", sorting gives "a", "a",
    // "b", one "a" is dropped and "c" is added, hence the three lines saved below, still UTF-16 BE
    // with LF.
    FMemo->Trim();
    FMemo->SortLines();
    FMemo->RemoveDuplicates();
    Lines().Add(QStringLiteral("c"));
    FMemo->SetText(FMemo->Text());
    QCOMPARE(Lines().FileFormat(), format);

    Lines().SaveToFile(TFileName::FromText(Path("saved.txt")));
    QCOMPARE(ReadAll(Path("saved.txt")), Bytes("\xFE\xFF\0a\0\n\0b\0\n\0c\0\n"sv));
}

// The @ stands for the temporary folder, whose path is known only at run time; the test puts it
// in.
void tst_LineListFile::failedLoadKeepsListAndFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing file")
        << "missing.txt"
        << "Cannot open file \"@/missing.txt\". No such file or directory";
    QTest::newRow("folder") << "folder"
                            << "Cannot open file \"@/folder\". Is a directory";
    // Opening a pipe for reading would wait for a writer, so a load that did not refuse it could
    // hang.
    QTest::newRow("pipe") << "pipe"
                          << "Cannot open file \"@/pipe\". Not a regular file";
    QTest::newRow("more than the list holds") << "large.txt"
                                              << "Text exceeds memo capacity";
    QTest::newRow("more than the list holds once decoded") << "euros.txt"
                                                           << "Text exceeds memo capacity";
}

void tst_LineListFile::failedLoadKeepsListAndFormat() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    FileWith(QByteArray(1000, 'x'), QStringLiteral("large.txt"));
    // Each 80 is a euro sign, which takes three bytes in UTF-8. The file of 400 bytes is within
    // the limit of 999 but grows to 1200 once decoded, while large.txt exceeds it as it lies on
    // disk.
    FileWith(QByteArray(400, '\x80'), QStringLiteral("euros.txt"));
    // A good load comes first, so there are items and a UTF-16 format that the failing load could
    // damage.
    Lines().LoadFromFile(TFileName::FromText(
        FileWith(Bytes("\xFF\xFEk\0e\0e\0p\0\n\0"sv), QStringLiteral("k.txt"))));
    const QString text = Lines().Text();
    const TTextFileFormat format = Lines().FileFormat();

    QCOMPARE(ErrorOf([&] { Lines().LoadFromFile(TFileName::FromText(Path(name)), 999); }),
             QString(error).replace(u'@', FDir->path()));
    QCOMPARE(Lines().Text(), text);
    QCOMPARE(Lines().FileFormat(), format);
}

// The file is one byte larger than LargestFileFor() gives for the list, so the load has to refuse
// it by its size.
void tst_LineListFile::fileLargerThanAnyListIsNotRead() {
    // A sparse file: it takes no room, and reading it would take longer than the test may.
    QVERIFY(SparseFile(Path("huge.txt"), qint64(LargestFileFor(ListCapacity)) + 1));
    Lines().SetText(QStringLiteral("kept"));
    QCOMPARE(ErrorOf([&] { Lines().LoadFromFile(TFileName::FromText(Path("huge.txt"))); }),
             QStringLiteral("Text exceeds memo capacity"));
    QCOMPARE(Lines().Text(), QStringLiteral("kept"));
}

void tst_LineListFile::saveFallsBackToUtf8_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("added");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<TTextEncoding>("encoding");

    // Windows-1252 has no code for U+4E2D, so the whole file turns into UTF-8, the E9 included,
    // which becomes C3 A9. The LF style stays.
    QTest::newRow("CJK in a Windows-1252 list")
        << QByteArray("caf\xE9\n") << QByteArray("\xE4\xB8\xAD")
        << QByteArray("caf\xC3\xA9\n\xE4\xB8\xAD\n") << TTextEncoding::Utf8;
    // The lone E9 is not valid UTF-8 and has no UTF-16 form. It is written back as it is, behind a
    // UTF-8 mark; without a mark such bytes would be read as Windows-1252, as in
    // loadGivesItems_data().
    QTest::newRow("bytes that are not UTF-8 in a UTF-16 list") << Bytes("\xFF\xFE"
                                                                        "a\0\r\0\n\0"sv)
                                                               << QByteArray("\xE9")
                                                               << QByteArray("\xEF\xBB\xBF"
                                                                             "a\r\n\xE9\r\n")
                                                               << TTextEncoding::Utf8WithMark;
}

void tst_LineListFile::saveFallsBackToUtf8() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, added);
    QFETCH(QByteArray, saved);
    QFETCH(TTextEncoding, encoding);

    Lines().LoadFromFile(TFileName::FromText(FileWith(file)));
    Lines().AddUtf8(View(added));
    QCOMPARE(Lines().SaveToFile(TFileName::FromText(Path("list.txt"))), TFormatChange::CannotHold);
    QCOMPARE(ReadAll(Path("list.txt")), saved);
    QCOMPARE(Lines().FileFormat().Encoding, encoding);
    // Now remembered: saving again says nothing new.
    QCOMPARE(Lines().SaveToFile(TFileName::FromText(Path("list.txt"))), TFormatChange::None);
    QCOMPARE(ReadAll(Path("list.txt")), saved);
}

void tst_LineListFile::failedSaveKeepsFileAndFormat() {
    const QString path = FileWith("caf\xE9\n");
    Lines().LoadFromFile(TFileName::FromText(path));
    // The first character forces the change to UTF-8 and the 4096 others go past the limit of 1024
    // bytes, so the save fails while it is also switching format.
    Lines().Add(QStringLiteral("\u4e2d") + QString(4096, u'x'));
    QString error;
    {
        const TFileSizeLimit limit(1024);
        if (!limit.Active())
            QSKIP("the file size limit cannot be set here");
        error = ErrorOf([&] { Lines().SaveToFile(TFileName::FromText(path)); });
    }
    QCOMPARE(error,
             QStringLiteral("Cannot create file \"") + path + QStringLiteral("\". File too large"));
    QCOMPARE(ReadAll(path), QByteArray("caf\xE9\n"));
    // The switch to UTF-8 may be remembered only after a save that succeeded.
    QCOMPARE(Lines().FileFormat().Encoding, TTextEncoding::Windows1252);
    // Hidden files are listed as well, so a temporary file left by the failed save would show up.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("list.txt")});
}

QTEST_MAIN(tst_LineListFile)
#include "tst_linelistfile.moc"
