/*
 * Compares reading a list as a stream with decoding it whole. ScanList makes one pass for the
 * format, the issues and whether the text is valid UTF-8; TItemReader then takes the encoding and
 * gives the items, which TextRead joins into one text to set against DecodeTextFile. The scan has
 * to come first, because a single late byte can decide the encoding of all the lines before it.
 * Both work on the same list bytes, so the tests also cover rewinding, input that can't be reread,
 * NUL characters and a file that grows between passes.
 */
#include "core/ByteView.h"
#include "core/Exception.h"
#include "core/ListStream.h"
#include "core/TextFileCodec.h"
#include "core/Utf8.h"
#include "tests/core/StreamFixtures.h"

#include <QRandomGenerator>
#include <QtTest>

#include <climits>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

// QTest keeps the values of data columns as meta types, so addColumn and QFETCH need these
// declarations for the three types.
Q_DECLARE_METATYPE(TTextEncoding)
Q_DECLARE_METATYPE(TLineBreakStyle)
Q_DECLARE_METATYPE(TDecodeIssues)

namespace {

// The text a reader gives: its items, each followed by CR LF unless it had no line break, as a
// list holds the whole text.
QByteArray TextRead(TItemReader &reader) {
    QByteArray text;
    TTextPiece piece;
    // The same piece is filled again on each turn, so the items are copied into the text before
    // the next call. An item without a line break gets nothing after it, so "a\r\nb" comes back
    // without a break at its end.
    while (reader.Next(piece))
        ForEachItem(piece, [&](std::string_view item, bool lineBreak) {
            text.append(item.data(), qsizetype(item.size()));
            if (lineBreak)
                text.append("\r\n");
        });
    return text;
}

// For 0x20AC the high byte is 20 and the low byte AC: big-endian gives 20 AC, little-endian AC 20.
// The unit is not checked, so half of a surrogate pair can be written too.
QByteArray Utf16Unit(char16_t unit, bool bigEndian) {
    const char high = char(unit >> 8), low = char(unit & 0xFF);
    QByteArray bytes;
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
    return bytes;
}

// A random list file: UTF-8 or Windows-1252 bytes without a mark, with the UTF-8 mark, or UTF-16
// of either order with its mark; with line breaks of every style, characters of every length,
// stray bytes that are no UTF-8, and surrogates without their partner.
QByteArray RandomFile(QRandomGenerator &random) {
    static const QList<QByteArray> breaks = {"\n", "\r\n", "\r", "\n\r"};
    // Order matters: the last two entries are the ones that are not UTF-8, and a plain file leaves
    // them out by drawing from the first 10 of 12. A new stray piece belongs at the end, a valid
    // one before these two. No entry holds a zero byte, as ScanList refuses a text with NUL.
    static const QList<QByteArray> pieces = {"a",
                                             "Z",
                                             " ",
                                             "\t",
                                             "word",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xE4\xB8\xAD",
                                             "\xF0\x9F\x98\x80",
                                             "\xEF\xBB\xBF",
                                             "\xE9",
                                             "\xFF\xFE"};
    // 0xD83D and 0xDE00 are the halves of one character and are drawn separately, so they stand
    // alone or, by chance, form a pair. 0x0A0D and 0x0D0A are made of the bytes of LF and CR but
    // are no line breaks, which catches a search for breaks by byte instead of by unit.
    static const QList<char16_t> units = {u'a',   u'Z',   u' ',   0xE9,   0x20AC,
                                          0xD83D, 0xDE00, 0xFEFF, 0x0A0D, 0x0D0A};
    // Kinds 0 and 2 get no mark here, 1 gets the UTF-8 mark, 3 is little-endian and 4 big-endian
    // UTF-16. A file of kind 0 or 2 can still start with the bytes of a mark if such a piece is
    // drawn first; the tests hold either way, as the expected result comes from DecodeTextFile.
    const int kind = random.bounded(5);
    QByteArray file;
    const int length = random.bounded(40);
    if (kind <= 2) {
        if (kind == 1)
            file = "\xEF\xBB\xBF";
        const bool plain = random.bounded(3) == 0; // no stray bytes: UTF-8 throughout
        for (int i = 0; i < length; ++i) {
            if (random.bounded(4) == 0)
                file += breaks[random.bounded(breaks.size())];
            else
                file += pieces[random.bounded(plain ? pieces.size() - 2 : pieces.size())];
        }
        return file;
    }
    const bool bigEndian = kind == 4;
    file = Utf16Unit(0xFEFF, bigEndian);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(4) == 0) {
            for (const char c : breaks[random.bounded(breaks.size())])
                file += Utf16Unit(char16_t(c), bigEndian);
        } else {
            file += Utf16Unit(units[random.bounded(units.size())], bigEndian);
        }
    }
    if (random.bounded(5) == 0)
        file += 'x'; // half a code unit
    return file;
}

} // namespace

// A list file read as a stream, piece by piece: the same format, the same warnings and the same
// items as reading it whole gives, wherever the pieces end, from a file or from a stream.
class tst_ListStream : public QObject {
    Q_OBJECT

private slots:
    void facts_data();
    void facts();
    void sameAsReadingTheFileWhole();
    void nulIsRefused_data();
    void nulIsRefused();
    void streamIsReadInEveryPass();
    void fileChangedBetweenPassesIsAnError();
};

void tst_ListStream::facts_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TLineBreakStyle>("style");
    QTest::addColumn<TDecodeIssues>("issues");

    const auto none = TDecodeIssues();
    // With no line break to go by, the style is CR LF.
    QTest::newRow("empty") << QByteArray() << TTextEncoding::Utf8 << TLineBreakStyle::CrLf << none;
    QTest::newRow("LF") << QByteArray("a\nb\n") << TTextEncoding::Utf8 << TLineBreakStyle::Lf
                        << none;
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << TTextEncoding::Utf8 << TLineBreakStyle::CrLf
                           << none;
    // The style is not a majority vote: two LFs and one CR LF still give CR LF, with the issue
    // set.
    QTest::newRow("LF beside CR LF") << QByteArray("a\nb\r\nc\n") << TTextEncoding::Utf8
                                     << TLineBreakStyle::CrLf << TDecodeIssues(MixedLineBreaks);
    QTest::newRow("lone CR") << QByteArray("a\rb") << TTextEncoding::Utf8 << TLineBreakStyle::CrLf
                             << TDecodeIssues(MixedLineBreaks);
    // The only byte that is no UTF-8 comes last, after many lines of pieces.
    QTest::newRow("Windows-1252, told by its last byte")
        << QByteArray(QByteArray("caf\xC3\xA9\n").repeated(50) + "\xE9\n")
        << TTextEncoding::Windows1252 << TLineBreakStyle::Lf << none;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n")
                                << TTextEncoding::Utf8WithMark << TLineBreakStyle::CrLf << none;
    QTest::newRow("UTF-8 mark before bytes that are no UTF-8")
        << QByteArray("\xEF\xBB\xBFok\n\xE9\n") << TTextEncoding::Utf8WithMark
        << TLineBreakStyle::Lf << TDecodeIssues(NotUtf8AfterMark);
    // Two bytes of mark and five of text: "a", LF, and a "b" whose second byte is absent, which
    // makes the count odd.
    QTest::newRow("UTF-16 LE with half a character")
        << QByteArray("\xFF\xFE"
                      "a\0\n\0b",
                      7)
        << TTextEncoding::Utf16LE << TLineBreakStyle::Lf << TDecodeIssues(OddByteCount);
    QTest::newRow("UTF-16 BE, a surrogate without its partner")
        << QByteArray("\xFE\xFF\xD8\x00\0\r\0\n", 8) << TTextEncoding::Utf16BE
        << TLineBreakStyle::CrLf << TDecodeIssues(UnpairedSurrogates);
    QTest::newRow("only a mark") << QByteArray("\xFE\xFF") << TTextEncoding::Utf16BE
                                 << TLineBreakStyle::CrLf << none;
}

void tst_ListStream::facts() {
    QFETCH(QByteArray, file);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TLineBreakStyle, style);
    QFETCH(TDecodeIssues, issues);

    const TDecodedText whole = DecodeTextFile(View(file), SIZE_MAX / 4);
    QCOMPARE(whole.Format.Encoding, encoding);
    QCOMPARE(whole.Format.LineBreaks, style);
    QCOMPARE(whole.Issues, issues);
    for (const bool rereadable : {true, false})
        for (const std::size_t pieceBytes : {4, 5, 9, 1 << 20}) {
            // Each combination gets fresh list bytes, so no pass depends on where an earlier one
            // stopped. There is no Rewind between the scan and the reader below, yet the reader
            // has to begin at the first item.
            const auto bytes = ListOf(file, rereadable);
            const TListFacts facts = ScanList(*bytes, pieceBytes);
            QCOMPARE(facts.Format.Encoding, encoding);
            QCOMPARE(facts.Format.LineBreaks, style);
            QCOMPARE(facts.Issues, issues);
            // This tells of the decoded text, not of the bytes in the file: the Windows-1252 row
            // expects true, and so does the lone surrogate. It is false just for the row with
            // stray bytes after a UTF-8 mark.
            QCOMPARE(facts.ValidUtf8, !issues.testFlag(NotUtf8AfterMark));
            TItemReader reader(*bytes, encoding, pieceBytes);
            QCOMPARE(TextRead(reader), whole.Text);
        }
}

// Random files, in pieces of every size: the facts and the text DecodeTextFile gives.
void tst_ListStream::sameAsReadingTheFileWhole() {
    QRandomGenerator random(20240611);
    for (int run = 0; run < 3000; ++run) {
        const QByteArray file = RandomFile(random);
        const TDecodedText whole = DecodeTextFile(View(file), SIZE_MAX / 4);
        // Sizes run from 4 to 23 bytes, so most files are cut several times, at places that differ
        // from run to run of the loop.
        const std::size_t pieceBytes = 4 + random.bounded(20);
        const auto bytes = ListOf(file, random.bounded(2) == 0);
        const TListFacts facts = ScanList(*bytes, pieceBytes);
        const QByteArray described =
            file.toHex(' ') + " in pieces of " + QByteArray::number(qulonglong(pieceBytes));
        // The pointer is into described, which therefore has to be a named variable that lives
        // through the checks below.
        const char *const context = described.constData();
        QVERIFY2(facts.Format == whole.Format, context);
        QVERIFY2(facts.Issues == whole.Issues, context);
        QVERIFY2(facts.ValidUtf8 == IsValidUtf8(View(whole.Text)), context);
        TItemReader reader(*bytes, facts.Format.Encoding, pieceBytes);
        QVERIFY2(TextRead(reader) == whole.Text, context);
        // A second pass reads the same.
        reader.Rewind();
        QVERIFY2(TextRead(reader) == whole.Text, context);
    }
}

void tst_ListStream::nulIsRefused_data() {
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("UTF-8") << QByteArray("a\nb\0c\n", 6);
    QTest::newRow("Windows-1252") << QByteArray("\xE9\n\0", 3);
    // In pieces of 4 bytes the third and last is LF and then the zero unit. The zero bytes before
    // it are halves of ordinary characters and must not be taken for NUL.
    QTest::newRow("UTF-16, in the last piece") << QByteArray("\xFF\xFE"
                                                             "a\0\n\0b\0\n\0\0\0",
                                                             12);
}

void tst_ListStream::nulIsRefused() {
    QFETCH(QByteArray, file);
    const auto bytes = ListOf(file, true);
    QString error;
    try {
        ScanList(*bytes, 4);
    } catch (const Exception &failure) {
        error = failure.Message();
    }
    QCOMPARE(error, QStringLiteral("\"list\" is not a text file: it holds NUL characters"));
}

// A stream larger than memory keeps is read again from its copy on disk, with the part that
// came first as well.
void tst_ListStream::streamIsReadInEveryPass() {
    QByteArray file;
    for (int i = 0; i < 200000; ++i)
        file += "item " + QByteArray::number(i) + '\n';
    // The lines come to 2,288,890 bytes. The check guards the test's premise: with a shorter file
    // the copy on disk might not be used.
    QVERIFY(file.size() > (1 << 20));
    const auto bytes = ListOf(file, false);
    // Takes "ite" off the stream before the scan. If Rewind did not bring those bytes back, the
    // first item would read "m 0" instead of "item 0".
    char start[3];
    QCOMPARE(bytes->Read(start, 3), std::size_t(3));
    bytes->Rewind();
    const TListFacts facts = ScanList(*bytes);
    QCOMPARE(facts.Format.LineBreaks, TLineBreakStyle::Lf);
    TItemReader reader(*bytes, facts.Format.Encoding);
    // replace changes the array in place, so it works on a copy.
    const QByteArray expected = QByteArray(file).replace("\n", "\r\n");
    QVERIFY(TextRead(reader) == expected);
    reader.Rewind();
    QVERIFY(TextRead(reader) == expected);
}

void tst_ListStream::fileChangedBetweenPassesIsAnError() {
    const int fd = ::memfd_create("list", MFD_CLOEXEC);
    // Writing leaves the file offset at 4, so it is set back to 0 before the first pass; otherwise
    // that pass could start at the end and find nothing.
    QCOMPARE(::write(fd, "a\nb\n", 4), ssize_t(4));
    ::lseek(fd, 0, SEEK_SET);
    TListBytes bytes(fd, true, true, QStringLiteral("\"list\""), QString());
    TItemReader reader(bytes, TTextEncoding::Utf8);
    QCOMPARE(TextRead(reader), QByteArray("a\r\nb\r\n"));
    // Grows the file from 4 to 6 bytes after the first pass has read it. pwrite leaves the offset
    // of the descriptor, which the list bytes also use, where it was.
    QCOMPARE(::pwrite(fd, "c\n", 2, 4), ssize_t(2));
    // Rewind stands outside the try block, so the error has to come from the reading that follows
    // and not from the rewinding.
    reader.Rewind();
    QString error;
    try {
        TextRead(reader);
    } catch (const Exception &failure) {
        error = failure.Message();
    }
    QCOMPARE(error, QStringLiteral("\"list\" changed while it was read"));
}

QTEST_GUILESS_MAIN(tst_ListStream)
#include "tst_liststream.moc"
