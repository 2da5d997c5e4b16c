/*
 * Checks how list files turn into text and back: DecodeTextFile yields text, a format and issues,
 * and EncodeTextFile and EncodeListFile turn text and a format into bytes again. Text in memory
 * has CR LF line breaks, so the format has to carry the encoding and break style needed to restore
 * the file. Qt Test calls a _data slot first and then runs the slot it is named after once per
 * row, with QFETCH reading the row's columns by name. The remaining tests loop over code values or
 * random content; their generators have fixed seeds, so a failing round comes back on the next
 * run.
 */
#include "core/Exception.h"
#include "core/TextFileCodec.h"
#include "core/Utf8.h"
#include "core/Windows1252.h"
#include "tests/TestHelpers.h"
#include "tests/core/RandomListFiles.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <unicode/ustring.h>

using namespace std::string_view_literals;

// addColumn and QFETCH pass values through Qt's metatype system, so a type used as a column has to
// be declared to it.
Q_DECLARE_METATYPE(TTextEncoding)
Q_DECLARE_METATYPE(TLineBreakStyle)
Q_DECLARE_METATYPE(TDecodeIssues)
Q_DECLARE_METATYPE(TFormatChange)

namespace {

// Splits the text by code unit, not by code point, and adds no mark, so unpaired surrogates pass
// through unchanged. U+4E2D gives 4E 2D in big-endian order and 2D 4E in little-endian order.
QByteArray Utf16(const QString &text, bool bigEndian) {
    QByteArray bytes;
    for (const QChar unit : text) {
        const char high = char(unit.unicode() >> 8), low = char(unit.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// ICU's strict reading of UTF-8: whether it finds no ill-formed sequence.
bool IcuFindsValidUtf8(const QByteArray &bytes) {
    // ICU functions return at once when the status they are given already holds a failure, so it
    // must start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // With no destination and a capacity of zero, ICU just measures the result. For text that is
    // not empty it then reports a buffer overflow, which is expected here.
    u_strFromUTF8(nullptr, 0, &length, bytes.constData(), int32_t(bytes.size()), &status);
    // Testing for general failure would reject valid text because of that overflow status, so the
    // two codes for ill-formed input are named.
    return status != U_INVALID_CHAR_FOUND && status != U_ILLEGAL_CHAR_FOUND;
}

} // namespace

// Reading and writing list files in every encoding, against hand-made bytes and as properties
// over random content.
class tst_TextFileCodec : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void everyWindows1252ByteIsACharacterOfItsOwn();
    void windows1252HoldsOnlyItsCharacters();
    void capacity_data();
    void capacity();
    void largestFileForCapacity();
    void utf8Validation_data();
    void utf8Validation();
    void utf8ValidationAgreesWithIcu();
    void readingThenWritingGivesTheSameBytes_data();
    void readingThenWritingGivesTheSameBytes();
    void writtenTextReadsBackTheSame();
    void listFileReadsBackAsTheList_data();
    void listFileReadsBackAsTheList();
    void anyListFileReadsBackAsTheList();
};

void tst_TextFileCodec::decode_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TLineBreakStyle>("lineBreaks");
    QTest::addColumn<TDecodeIssues>("issues");

    using E = TTextEncoding;
    using S = TLineBreakStyle;
    const TDecodeIssues none;
    // The values must be streamed in the order of the columns above. Taking string_view lets rows
    // with the sv suffix hold NUL bytes, where a plain literal would end at the first one.
    const auto row = [](const char *name, std::string_view file, std::string_view text, E encoding,
                        S lineBreaks, TDecodeIssues issues) {
        QTest::newRow(name) << Bytes(file) << Bytes(text) << encoding << lineBreaks << issues;
    };
    row("empty file", "", "", E::Utf8, S::CrLf, none);
    row("CR LF breaks", "a\r\nb\r\n", "a\r\nb\r\n", E::Utf8, S::CrLf, none);
    // Lf is expected where every break is a lone LF. A file without breaks, or with mixed ones,
    // counts as CrLf.
    row("LF breaks", "a\nb\n", "a\r\nb\r\n", E::Utf8, S::Lf, none);
    row("only line breaks", "\n\n\n", "\r\n\r\n\r\n", E::Utf8, S::Lf, none);
    row("no line break", "abc", "abc", E::Utf8, S::CrLf, none);
    row("every kind of break", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd", E::Utf8, S::CrLf,
        MixedLineBreaks);
    // CR LF is a single break just in that order; here the LF and the CR each become a CR LF of
    // their own.
    row("LF CR is two breaks", "a\n\rb", "a\r\n\r\nb", E::Utf8, S::CrLf, MixedLineBreaks);
    row("lone CRs", "a\rb\r", "a\r\nb\r\n", E::Utf8, S::CrLf, MixedLineBreaks);
    // Seven digits put the CR at offset 7 and the LF at offset 8, so the pair straddles an
    // eight-byte boundary and must still count as one break.
    row("CR LF across a word", "1234567\r\n", "1234567\r\n", E::Utf8, S::CrLf, none);
    row("NUL kept", "a\0b\n"sv, "a\0b\r\n"sv, E::Utf8, S::Lf, none);
    row("UTF-8 without mark", "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80",
        "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", E::Utf8, S::CrLf, none);
    row("UTF-8 mark", "\xEF\xBB\xBF\xC3\xA9\r\n", "\xC3\xA9\r\n", E::Utf8WithMark, S::CrLf, none);
    row("UTF-8 mark alone", "\xEF\xBB\xBF", "", E::Utf8WithMark, S::CrLf, none);
    // The mark settles the encoding even though EF followed by 'v' is ill-formed. The byte stays
    // as it is in the text and the issue flag reports it.
    row("UTF-8 mark, bytes that are not UTF-8 kept", "\xEF\xBB\xBFna\xEFve\n", "na\xEFve\r\n",
        E::Utf8WithMark, S::Lf, NotUtf8AfterMark);
    // Without a mark, bytes that are not valid UTF-8 are read as Windows-1252. E9 would lead a
    // three-byte sequence, but a line feed follows, so it becomes U+00E9, which is C3 A9 in the
    // text.
    row("Latin-1 byte", "caf\xE9\n", "caf\xC3\xA9\r\n", E::Windows1252, S::Lf, none);
    row("Windows-1252 specials", "\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8", E::Windows1252,
        S::CrLf, none);
    row("unassigned byte", "\x81", "\xC2\x81", E::Windows1252, S::CrLf, none);
    // C0 80 would be a two-byte form of NUL. As Windows-1252, C0 is U+00C0 and 80 is the euro
    // sign, hence C3 80 and E2 82 AC.
    row("overlong form is not UTF-8", "\xC0\x80", "\xC3\x80\xE2\x82\xAC", E::Windows1252, S::CrLf,
        none);
    row("encoded surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC",
        E::Windows1252, S::CrLf, none);
    // The four bytes would decode to U+110000, one past the last code point, so each is read as a
    // character of its own.
    row("above U+10FFFF is not UTF-8", "\xF4\x90\x80\x80",
        "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC", E::Windows1252, S::CrLf, none);
    row("truncated sequence is not UTF-8", "ab\xE4\xB8", "ab\xC3\xA4\xC2\xB8", E::Windows1252,
        S::CrLf, none);
    // The mark is a literal of its own because a hex escape takes every hex digit after it, and
    // the 'a' would become part of \xFE.
    row("UTF-16 LE",
        "\xFF\xFE"
        "a\0\r\0\n\0\xE9\0"sv,
        "a\r\n\xC3\xA9", E::Utf16LE, S::CrLf, none);
    row("UTF-16 BE", "\xFE\xFF\0a\0\n\x4E\x2D"sv, "a\r\n\xE4\xB8\xAD", E::Utf16BE, S::Lf, none);
    // The eight letters fill sixteen bytes after the mark, so a path that takes several units at
    // once must stop properly at the LF and resume for the last letter.
    row("UTF-16 LE, long ASCII runs",
        "\xFF\xFE"
        "a\0b\0c\0d\0e\0f\0g\0h\0\n\0i\0"sv,
        "abcdefgh\r\ni", E::Utf16LE, S::Lf, none);
    // The units a, CR, LF, b make one group of four ASCII units, with the break in the middle of
    // it.
    row("UTF-16 BE, break inside a run of four", "\xFE\xFF\0a\0\r\0\n\0b"sv, "a\r\nb", E::Utf16BE,
        S::CrLf, none);
    row("UTF-16 mark alone", "\xFE\xFF", "", E::Utf16BE, S::CrLf, none);
    row("UTF-16 NUL", "\xFF\xFE\0\0"sv, "\0"sv, E::Utf16LE, S::CrLf, none);
    // The little-endian units are D83D and DE00, which join to U+1F600, four bytes in UTF-8.
    row("UTF-16 surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"sv, "\xF0\x9F\x98\x80", E::Utf16LE,
        S::CrLf, none);
    // The single byte after the mark cannot form a unit, so it is left out of the text and
    // reported.
    row("UTF-16 odd byte count",
        "\xFF\xFE"
        "a",
        "", E::Utf16LE, S::CrLf, OddByteCount);
    // D800 has no low surrogate after it and becomes U+FFFD, EF BF BD in the text. The 'a' that
    // follows must not be swallowed with it.
    row("UTF-16 unpaired high surrogate",
        "\xFF\xFE\x00\xD8"
        "a\0"sv,
        "\xEF\xBF\xBD"
        "a",
        E::Utf16LE, S::CrLf, UnpairedSurrogates);
    row("UTF-16 unpaired low surrogate at the end", "\xFE\xFF\xDC\x00"sv, "\xEF\xBF\xBD",
        E::Utf16BE, S::CrLf, UnpairedSurrogates);
    row("UTF-16 mixed breaks", "\xFF\xFE\r\0a\0\r\0\n\0"sv, "\r\na\r\n", E::Utf16LE, S::CrLf,
        MixedLineBreaks);
    // FF FE after a UTF-8 mark is content and not a second mark; it stays in the text as two bytes
    // that are not UTF-8.
    row("UTF-8 mark tested first", "\xEF\xBB\xBF\xFF\xFE", "\xFF\xFE", E::Utf8WithMark, S::CrLf,
        NotUtf8AfterMark);
}

void tst_TextFileCodec::decode() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TLineBreakStyle, lineBreaks);
    QFETCH(TDecodeIssues, issues);

    const TDecodedText decoded = DecodeTextFile(View(file));
    QCOMPARE(decoded.Text, text);
    QCOMPARE(decoded.Format.Encoding, encoding);
    QCOMPARE(decoded.Format.LineBreaks, lineBreaks);
    QCOMPARE(decoded.Issues, issues);
}

void tst_TextFileCodec::encode_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TLineBreakStyle>("lineBreaks");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<QByteArray>("file");

    using E = TTextEncoding;
    using S = TLineBreakStyle;
    const auto row = [](const char *name, std::string_view text, E encoding, S lineBreaks,
                        std::string_view file) {
        QTest::newRow(name) << Bytes(text) << encoding << lineBreaks << true << Bytes(file);
    };
    // These rows expect no result at all, so the file column is just a filler that encode() does
    // not compare.
    const auto cannot = [](const char *name, std::string_view text, E encoding) {
        QTest::newRow(name) << Bytes(text) << encoding << S::CrLf << false << QByteArray();
    };
    row("empty text", "", E::Utf8, S::CrLf, "");
    row("empty text with a mark", "", E::Utf16BE, S::CrLf, "\xFE\xFF");
    row("UTF-8, CR LF", "a\r\nb\r\n", E::Utf8, S::CrLf, "a\r\nb\r\n");
    row("UTF-8, LF", "a\r\nb\r\n", E::Utf8, S::Lf, "a\nb\n");
    row("UTF-8 mark", "\xC3\xA9", E::Utf8WithMark, S::CrLf, "\xEF\xBB\xBF\xC3\xA9");
    // The text may hold lone CR or LF as well as CR LF; on writing, every kind of break takes the
    // style asked for.
    row("lone breaks as CR LF", "a\rb\nc", E::Utf8, S::CrLf, "a\r\nb\r\nc");
    row("lone breaks as LF", "a\rb\nc\r\n", E::Utf8, S::Lf, "a\nb\nc\n");
    // Text may carry bytes that are not UTF-8. The UTF-8 encodings write them unchanged, while the
    // last two rows show Windows-1252 and UTF-16 refusing them.
    row("bytes that are not UTF-8 kept", "na\xEFve", E::Utf8WithMark, S::CrLf,
        "\xEF\xBB\xBFna\xEFve");
    row("NUL", "\0\r\n"sv, E::Utf16LE, S::CrLf, "\xFF\xFE\0\0\r\0\n\0"sv);
    row("UTF-16 LE", "abcdefghij\r\n\xC3\xA9", E::Utf16LE, S::CrLf,
        "\xFF\xFE"
        "a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0\r\0\n\0\xE9\0"sv);
    row("UTF-16 BE with LF", "a\r\n\xE4\xB8\xAD", E::Utf16BE, S::Lf, "\xFE\xFF\0a\0\n\x4E\x2D"sv);
    row("UTF-16 surrogate pair", "\xF0\x9F\x98\x80", E::Utf16BE, S::CrLf,
        "\xFE\xFF\xD8\x3D\xDE\x00"sv);
    // C2 81 is U+0081, which takes the unassigned byte 81, and the euro sign takes 80.
    row("Windows-1252", "caf\xC3\xA9 \xE2\x82\xAC\xC2\x81\r\n", E::Windows1252, S::Lf,
        "caf\xE9 \x80\x81\n");
    // Sixteen ASCII letters come before U+00FF, so the switch from plain copying to conversion
    // falls right on an eight- and sixteen-byte boundary.
    row("Windows-1252, long ASCII run", "abcdefghijklmnop\xC3\xBF", E::Windows1252, S::CrLf,
        "abcdefghijklmnop\xFF");
    cannot("CJK in Windows-1252", "a\xE4\xB8\xAD", E::Windows1252);
    // Byte 80 belongs to the euro sign, so U+0080 has no byte left, unlike U+0081 in the row
    // above.
    cannot("C1 control without a byte in Windows-1252", "\xC2\x80", E::Windows1252);
    cannot("not UTF-8 in Windows-1252", "\xE9", E::Windows1252);
    cannot("not UTF-8 in UTF-16", "abc\xE9", E::Utf16LE);
}

void tst_TextFileCodec::encode() {
    QFETCH(QByteArray, text);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TLineBreakStyle, lineBreaks);
    QFETCH(bool, holds);
    QFETCH(QByteArray, file);

    const std::optional<QByteArray> encoded = EncodeTextFile(View(text), {encoding, lineBreaks});
    // QCOMPARE leaves the function when it fails, so the optional is dereferenced below just when
    // it holds a value.
    QCOMPARE(encoded.has_value(), holds);
    if (holds)
        QCOMPARE(*encoded, file);
}

void tst_TextFileCodec::everyWindows1252ByteIsACharacterOfItsOwn() {
    QSet<char16_t> characters;
    // The round trip proves the two functions undo each other for all 256 bytes, and the size of
    // the set shows that no two bytes share a character.
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t character = Windows1252ToUnicode(std::uint8_t(byte));
        characters.insert(character);
        QCOMPARE(UnicodeToWindows1252(character), byte);
    }
    QCOMPARE(characters.size(), 256);
    // The five bytes to which the code page gives no character map to the control character of the
    // same number, which is what lets a file holding them be written back unchanged.
    for (const int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(int(Windows1252ToUnicode(std::uint8_t(unassigned))), unassigned);
    QCOMPARE(int(Windows1252ToUnicode(0x80)), 0x20AC);
    QCOMPARE(int(Windows1252ToUnicode(0xFF)), 0xFF);

    // The whole code page as one file: read and written back byte for byte.
    QByteArray file;
    for (int byte = 0; byte < 256; ++byte) {
        // CR and LF are left out because breaks are normalised: a lone CR would be read as a break
        // and written back as something else.
        if (byte != '\r' && byte != '\n')
            file += char(byte);
    }
    const TDecodedText decoded = DecodeTextFile(View(file));
    // The file starts with byte 0, so it has no mark, and 80 directly after 7F is a stray
    // continuation byte, so it cannot pass as UTF-8.
    QCOMPARE(decoded.Format.Encoding, TTextEncoding::Windows1252);
    QCOMPARE(EncodeTextFile(View(decoded.Text), decoded.Format).value(), file);
}

void tst_TextFileCodec::windows1252HoldsOnlyItsCharacters() {
    int held = 0;
    // Counting over all 16-bit values catches a character outside the table that is wrongly given
    // a byte. A comparison adds 0 or 1 to the count.
    for (char32_t code = 0; code < 0x10000; ++code)
        held += UnicodeToWindows1252(code) >= 0;
    QCOMPARE(held, 256);
    // Cut to 16 bits this would be F600; the full value must be looked at and give -1.
    QCOMPARE(UnicodeToWindows1252(0x1F600), -1);
}

// Capacity limits the bytes of the decoded text, not those of the file, so a file can be shorter
// than the limit and still not fit.
void tst_TextFileCodec::capacity_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("fits");

    const auto row = [](const char *name, std::string_view file, int capacity, bool fits) {
        QTest::newRow(name) << Bytes(file) << capacity << fits;
    };
    row("UTF-8 at capacity", "abcd", 4, true);
    row("UTF-8 above capacity", "abcde", 4, false);
    // Three bytes in the file become four in the text, since the LF is read as CR LF.
    row("LF breaks take two bytes", "ab\n", 3, false);
    row("CR LF breaks at capacity", "ab\r\n", 4, true);
    row("mark not counted",
        "\xEF\xBB\xBF"
        "abcd",
        4, true);
    // The single byte 80 becomes the euro sign, which takes three bytes in the text: too many for
    // 2, just right for 3.
    row("Windows-1252 grows", "\x80", 2, false);
    row("Windows-1252 at capacity", "\x80", 3, true);
    row("UTF-16 halves",
        "\xFF\xFE"
        "a\0b\0c\0d\0"sv,
        4, true);
    // One unit of two bytes becomes three bytes of UTF-8, so UTF-16 can grow as well as shrink.
    row("UTF-16 above capacity", "\xFE\xFF\x4E\x2D", 2, false);
}

void tst_TextFileCodec::capacity() {
    QFETCH(QByteArray, file);
    QFETCH(int, capacity);
    QFETCH(bool, fits);

    const QString error = ErrorOf([&] { DecodeTextFile(View(file), std::size_t(capacity)); });
    // A file that fits must give an empty string, and one that does not must give exactly this
    // message, so changing its wording breaks the test.
    QCOMPARE(error, fits ? QString() : QStringLiteral("Text exceeds memo capacity"));
}

void tst_TextFileCodec::largestFileForCapacity() {
    // A UTF-16 file of ASCII with CR LF breaks is the densest: twice its text, plus the mark.
    const QByteArray file = QByteArray("\xFF\xFE") + Utf16(QStringLiteral("ab\r\n"), false);
    // For a text of 4 bytes that is 2 * 4 + 2 = 10 bytes, the size of the file built above.
    QCOMPARE(LargestFileFor(4), std::uint64_t(file.size()));
    QCOMPARE(DecodeTextFile(View(file), 4).Text, QByteArray("ab\r\n"));
    // The 2 is widened to 64 bits before the multiplication, because twice INT_MAX overflows an
    // int.
    QCOMPARE(LargestFileFor(ListCapacity), std::uint64_t(2) * INT_MAX + 2);
}

void tst_TextFileCodec::utf8Validation_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    // Sequences at the edges of the 32-byte blocks the vector check takes.
    const QByteArray a31(31, 'a'), a32(32, 'a');
    QTest::newRow("empty") << QByteArray() << true;
    // After 31 letters, E4 is the last byte of the first block and B8 AD open the second, so the
    // check must carry state from block to block.
    QTest::newRow("sequence across two blocks") << a31 + "\xE4\xB8\xAD" + a32 << true;
    QTest::newRow("four bytes across two blocks")
        << QByteArray(30, 'a') + "\xF0\x9F\x98\x80" << true;
    // An all-ASCII block may be skipped quickly, but not before noticing that the block ahead of
    // it ended in an unfinished sequence.
    QTest::newRow("lead ends a block, ASCII block next") << a31 + "\xE4" + a32 << false;
    QTest::newRow("two of three bytes end a block, ASCII next")
        << QByteArray(30, 'a') + "\xE4\xB8" + a32 + a32 << false;
    // The text is exactly 32 bytes long, so no rest follows in which the missing byte could be
    // noticed; the end itself must be checked.
    QTest::newRow("lead ends the text on a block boundary") << a31 + "\xC3" << false;
    QTest::newRow("continuation starts a block") << a32 + "\x80" << false;
    QTest::newRow("surrogate after a block") << a32 + "\xED\xA0\x80" << false;
    // C1 81 is a two-byte form of 'A'. It lies past the first full block, where fewer than 32
    // bytes remain.
    QTest::newRow("overlong in the rest") << a32 + "ab\xC1\x81" << false;
    // This row and the next differ in the byte after F4: 90 goes past U+10FFFF and 8F does not.
    // That byte is the first of the second block, so the limit must hold across the boundary.
    QTest::newRow("above U+10FFFF") << a31 + "\xF4\x90\x80\x80" << false;
    QTest::newRow("highest code point") << a31 + "\xF4\x8F\xBF\xBF" << true;
}

void tst_TextFileCodec::utf8Validation() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(IsValidUtf8(View(bytes)), valid);
    QCOMPARE(IsValidUtf8Portable(View(bytes)), valid);
    // ICU judges the same rows, which checks the expected values of the table as well.
    QCOMPARE(IcuFindsValidUtf8(bytes), valid);
}

void tst_TextFileCodec::utf8ValidationAgreesWithIcu() {
    // The pieces sit in pairs on either side of a limit, such as E0 9F BF, an overlong form, and
    // E0 A0 80, the first valid one.
    QRandomGenerator random(8);
    // Sequences near the edges of well-formedness, and the ASCII runs the fast path skips.
    static const QList<QByteArray> pieces = {"abcdefgh",
                                             "a",
                                             "\x7F",
                                             "\x80",
                                             "\xC1\xBF",
                                             "\xC2\x80",
                                             "\xDF\xBF",
                                             "\xE0\x9F\xBF",
                                             "\xE0\xA0\x80",
                                             "\xED\x9F\xBF",
                                             "\xED\xA0\x80",
                                             "\xEF\xBF\xBF",
                                             "\xF0\x8F\xBF\xBF",
                                             "\xF0\x90\x80\x80",
                                             "\xF4\x8F\xBF\xBF",
                                             "\xF4\x90\x80\x80",
                                             "\xF5\x80\x80\x80",
                                             "\xFF",
                                             "\xE4\xB8",
                                             "\xF0\x9F\x98"};
    for (int round = 0; round < 20000; ++round) {
        // Long enough to cross the 32-byte blocks of the vector check.
        QByteArray bytes;
        // From 0 to 39 pieces, so empty input comes up too.
        const int count = random.bounded(40);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random.bounded(pieces.size())];
        // The verdict cannot be derived from the pieces, since two ill-formed ones can join: E4 B8
        // followed by 80 is a valid character. ICU therefore decides for the whole string.
        const bool valid = IcuFindsValidUtf8(bytes);
        QVERIFY2(IsValidUtf8(View(bytes)) == valid, bytes.toHex(' '));
        QVERIFY2(IsValidUtf8Portable(View(bytes)) == valid, bytes.toHex(' '));
    }
}

void tst_TextFileCodec::readingThenWritingGivesTheSameBytes_data() {
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<int>("kind");

    // The names are local to this function, while the test compares the numbers 0 and 1, so the
    // order must stay as it is.
    enum { Pieces, RandomBytesKind, Utf16Units };
    QTest::newRow("no mark, characters and CR LF") << QByteArray() << int(Pieces);
    QTest::newRow("no mark, random bytes") << QByteArray() << int(RandomBytesKind);
    QTest::newRow("UTF-8 mark, characters") << QByteArray("\xEF\xBB\xBF") << int(Pieces);
    QTest::newRow("UTF-8 mark, random bytes") << QByteArray("\xEF\xBB\xBF") << int(RandomBytesKind);
    QTest::newRow("UTF-16 LE, random units") << QByteArray("\xFF\xFE") << int(Utf16Units);
    QTest::newRow("UTF-16 BE, random units") << QByteArray("\xFE\xFF") << int(Utf16Units);
}

void tst_TextFileCodec::readingThenWritingGivesTheSameBytes() {
    QFETCH(QByteArray, mark);
    QFETCH(int, kind);

    // Both UTF-16 rows get the seed 1000 + 2 + 2 = 1004 and so test the same units in either byte
    // order.
    QRandomGenerator random(1000 + kind + mark.size());
    const QList<QByteArray> lineBreaks = {"\r\n", "\n", "\r"};
    int exact = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray file = mark;
        bool oneStyle = false; // line breaks all CR LF or all LF, which are written back as such
        if (kind == 0) {
            // One kind of break is drawn for the whole file, so it cannot mix styles. A lone CR
            // has no style of its own and is not written back as it was.
            const QByteArray lineBreak = lineBreaks[random.bounded(lineBreaks.size())];
            for (int i = random.bounded(40); i > 0; --i)
                file += RandomPiece(random, lineBreak);
            oneStyle = lineBreak != "\r";
        } else if (kind == 1) {
            file += RandomBytes(random, 40);
        } else {
            // Surrogates, line breaks and ASCII come up often; an odd byte now and then.
            static const char16_t common[] = {u'\r', u'\n', u'a', 0xD800, 0xDBFF, 0xDC00, 0xDFFF};
            QString units;
            for (int i = random.bounded(30); i > 0; --i)
                units += QChar(random.bounded(3) == 0 ? common[random.bounded(7)]
                                                      : char16_t(random.bounded(0x10000)));
            file += Utf16(units, mark.startsWith('\xFE'));
            // About one file in eight gets an extra byte, which leaves an odd count after the
            // mark.
            if (random.bounded(8) == 0)
                file += char(random.bounded(256));
        }

        const TDecodedText decoded = DecodeTextFile(View(file));
        if (oneStyle)
            QVERIFY2(!decoded.Issues.testFlag(MixedLineBreaks), file.toHex(' '));
        const std::optional<QByteArray> written =
            EncodeTextFile(View(decoded.Text), decoded.Format);
        // The encoding a file was read in holds everything read from it.
        QVERIFY2(written.has_value(), file.toHex(' '));
        // Identical bytes are promised just for files read without issues. An unpaired surrogate,
        // for example, was replaced by U+FFFD and cannot be restored.
        if (decoded.Issues == TDecodeIssues()) {
            QVERIFY2(*written == file, file.toHex(' ') + " -> " + written->toHex(' '));
            ++exact;
        }
        // What is not the same bytes is the same text.
        QCOMPARE(DecodeTextFile(View(*written)).Text, decoded.Text);
    }
    // The generators make files that round-trip exactly, not only announced exceptions.
    QVERIFY2(exact > 100, QByteArray::number(exact));
}

void tst_TextFileCodec::writtenTextReadsBackTheSame() {
    QRandomGenerator random(77);
    // Windows-1252 is not in the list: for a character it lacks EncodeTextFile returns nothing,
    // and value() below would throw.
    const QList<TTextEncoding> encodings = {TTextEncoding::Utf8, TTextEncoding::Utf8WithMark,
                                            TTextEncoding::Utf16LE, TTextEncoding::Utf16BE};
    for (int round = 0; round < 3000; ++round) {
        // A list's text: characters and CR LF line breaks only.
        QByteArray text;
        for (int i = random.bounded(30); i > 0; --i)
            text += RandomPiece(random, "\r\n");
        const TTextFileFormat format{encodings[random.bounded(encodings.size())],
                                     random.bounded(2) ? TLineBreakStyle::Lf
                                                       : TLineBreakStyle::CrLf};
        const QByteArray file = EncodeTextFile(View(text), format).value();
        const TDecodedText decoded = DecodeTextFile(View(file));
        // Unmarked UTF-8 that begins with the mark's character reads back as marked UTF-8.
        const bool readsAsMarked =
            format.Encoding == TTextEncoding::Utf8 && text.startsWith("\xEF\xBB\xBF");
        // The first three bytes were taken as the mark, so the text comes back without them.
        QCOMPARE(decoded.Text, readsAsMarked ? text.mid(3) : text);
        QCOMPARE(decoded.Format.Encoding,
                 readsAsMarked ? TTextEncoding::Utf8WithMark : format.Encoding);
        // A text without line breaks reads back as CR LF, as every file without breaks does.
        if (text.contains('\n'))
            QCOMPARE(decoded.Format.LineBreaks, format.LineBreaks);
    }
}

// A list file is written so that it reads back as the list: in the list's own format where its
// bytes read back so, else in UTF-8, else in UTF-8 with a mark.
void tst_TextFileCodec::listFileReadsBackAsTheList_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TTextEncoding>("written");
    QTest::addColumn<TFormatChange>("change");

    using enum TTextEncoding;
    const auto row = [](const char *name, const char *text, TTextEncoding encoding,
                        TTextEncoding written, TFormatChange change) {
        QTest::newRow(name) << QByteArray(text) << encoding << written << change;
    };
    row("Windows-1252 as it is", "caf\xC3\xA9\r\n\xC3\xBF", Windows1252, Windows1252,
        TFormatChange::None);
    // Pure ASCII reads back as UTF-8, yet the format is kept: what counts is that the text is the
    // same.
    row("Windows-1252 ASCII", "abc\r\n", Windows1252, Windows1252, TFormatChange::None);
    // These characters are the bytes FF FE in Windows-1252, which a reader takes for the UTF-16 LE
    // mark. UTF-8 writes them as C3 BF C3 BE, which is no mark.
    row("Windows-1252 that would start with FF FE",
        "\xC3\xBF\xC3\xBE"
        "a",
        Windows1252, Utf8, TFormatChange::WouldReadOther);
    row("Windows-1252 that would start with FE FF", "\xC3\xBE\xC3\xBF", Windows1252, Utf8,
        TFormatChange::WouldReadOther);
    row("Windows-1252 that would start with EF BB BF", "\xC3\xAF\xC2\xBB\xC2\xBF", Windows1252,
        Utf8, TFormatChange::WouldReadOther);
    // The two characters would be written as C3 A9, which is valid UTF-8 for one other character.
    row("Windows-1252 that would be UTF-8", "\xC3\x83\xC2\xA9", Windows1252, Utf8,
        TFormatChange::WouldReadOther);
    row("Windows-1252 cannot hold it", "\xE4\xB8\xAD", Windows1252, Utf8,
        TFormatChange::CannotHold);
    // Both fallbacks are used up here: plain UTF-8 would lose U+FEFF as a mark, so a real mark
    // goes before it. The change still gives the first reason, that Windows-1252 cannot hold the
    // character.
    row("Windows-1252 cannot hold U+FEFF first",
        "\xEF\xBB\xBF"
        "a",
        Windows1252, Utf8WithMark, TFormatChange::CannotHold);
    row("UTF-8 starting with U+FEFF",
        "\xEF\xBB\xBF"
        "a",
        Utf8, Utf8WithMark, TFormatChange::WouldReadOther);
    row("UTF-8 with U+FEFF later", "a\xEF\xBB\xBF", Utf8, Utf8, TFormatChange::None);
    // The file holds EF BB BF twice; reading takes away the first as the mark and leaves the
    // second as text.
    row("UTF-8 mark and U+FEFF first", "\xEF\xBB\xBF", Utf8WithMark, Utf8WithMark,
        TFormatChange::None);
    row("UTF-16 LE and U+FEFF first", "\xEF\xBB\xBF", Utf16LE, Utf16LE, TFormatChange::None);
    // A bare E9 in unmarked UTF-8 would be read as Windows-1252, so a mark is needed for the byte
    // to come back unchanged.
    row("UTF-16 cannot hold bytes outside UTF-8", "\xE9", Utf16BE, Utf8WithMark,
        TFormatChange::CannotHold);
}

void tst_TextFileCodec::listFileReadsBackAsTheList() {
    QFETCH(QByteArray, text);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TTextEncoding, written);
    QFETCH(TFormatChange, change);
    const TEncodedFile file = EncodeListFile(View(text), {encoding, TLineBreakStyle::CrLf});
    QCOMPARE(file.Format.Encoding, written);
    QCOMPARE(file.Change, change);
    // The bytes must match the reported format, since a caller may use that format for later
    // writes.
    QCOMPARE(file.Bytes, EncodeTextFile(View(text), file.Format).value());
    QCOMPARE(DecodeTextFile(View(file.Bytes)).Text, text);
}

void tst_TextFileCodec::anyListFileReadsBackAsTheList() {
    // Characters that Windows-1252 holds, among them those whose bytes read as a mark or as
    // UTF-8, and a few that it does not.
    static const QList<QByteArray> pieces = {
        "a",
        "\xC3\xBF",
        "\xC3\xBE",
        "\xC3\xAF\xC2\xBB\xC2\xBF",
        "\xC3\x83\xC2\xA9",
        "\r\n",
        "\xE2\x82\xAC",
        "\xC3\xA9",
        "\xEF\xBB\xBF",
        "\xE4\xB8\xAD",
    };
    QRandomGenerator random(16);
    const QList<TTextEncoding> encodings = {TTextEncoding::Utf8, TTextEncoding::Utf8WithMark,
                                            TTextEncoding::Utf16LE, TTextEncoding::Utf16BE,
                                            TTextEncoding::Windows1252};
    for (int round = 0; round < 20000; ++round) {
        QByteArray text;
        // At most five pieces keep the texts short, so the pieces that look like a mark often come
        // first, where they matter.
        for (int i = random.bounded(6); i > 0; --i)
            text += pieces[random.bounded(pieces.size())];
        const TTextFileFormat format{encodings[random.bounded(encodings.size())],
                                     random.bounded(2) ? TLineBreakStyle::Lf
                                                       : TLineBreakStyle::CrLf};
        const TEncodedFile file = EncodeListFile(View(text), format);
        QCOMPARE(DecodeTextFile(View(file.Bytes)).Text, text);
        // The whole format is compared, so a line break style that changed without being reported
        // fails here too.
        QCOMPARE(file.Change == TFormatChange::None, file.Format == format);
    }
}

// Supplies main() with a QCoreApplication and no GUI. The include after it brings in the moc
// output, needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_TextFileCodec)
#include "tst_textfilecodec.moc"
