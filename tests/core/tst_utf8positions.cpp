/*
 * Checks how positions counted in UTF-16 units map to byte offsets in UTF-8 text, and how an
 * offset inside a character or a CR LF pair moves to its start or end. CharacterBoundary is tested
 * on byte offsets, ByteOffsetOfUnits on unit positions and CountUtf16Units on whole byte strings.
 * The last test ties the three together by going from a boundary to its unit count and back. Bytes
 * that form no well-formed sequence count as one unit and one character apiece, and
 * QString::fromUtf8 serves as the independent measure.
 */
#include "core/Utf8Positions.h"
#include "tests/TestHelpers.h"

#include <QtTest>

Q_DECLARE_METATYPE(TRound)

// UTF-16 positions in UTF-8 text, and the character boundaries positions are moved to.
class tst_Utf8Positions : public QObject {
    Q_OBJECT

private slots:
    void characterBoundary_data();
    void characterBoundary();
    void byteOffsetOfUnits_data();
    void byteOffsetOfUnits();
    void everyPositionOfAText();
    void strayBytesAreOneUnitEach();
    void countUtf16Units_data();
    void countUtf16Units();
    void everyPositionRoundTripsOnStrayBytes();
};

void tst_Utf8Positions::characterBoundary_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");
    // CR LF counts as one character: offset 3 lies between its bytes and goes down to 2 or up to
    // 4.
    QTest::newRow("between CR and LF") << QByteArray("ab\r\ncd") << 3 << 2 << 4;
    QTest::newRow("before CR") << QByteArray("ab\r\ncd") << 2 << 2 << 2;
    QTest::newRow("after LF") << QByteArray("ab\r\ncd") << 4 << 4 << 4;
    // Only the second CR belongs to the LF, so the place between the two CRs is a boundary and
    // stays put.
    QTest::newRow("between two CRs") << QByteArray("a\r\r\n") << 2 << 2 << 2;
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\n") << 3 << 2 << 4;
    QTest::newRow("two-byte sequence") << QByteArray("x\xC3\xA9y") << 2 << 1 << 3;
    QTest::newRow("three-byte sequence") << QByteArray("\xE3\x80\x80") << 2 << 0 << 3;
    QTest::newRow("four-byte sequence, first") << QByteArray("ab\xF0\x9F\x98\x80x") << 3 << 2 << 6;
    QTest::newRow("four-byte sequence, last") << QByteArray("ab\xF0\x9F\x98\x80x") << 5 << 2 << 6;
    QTest::newRow("after a four-byte sequence") << QByteArray("ab\xF0\x9F\x98\x80x") << 6 << 6 << 6;
    QTest::newRow("stray continuation byte") << QByteArray("a\x80\x80") << 2 << 2 << 2;
    // The sequence lacks two continuation bytes, so F0 and 9F stand alone and the offset between
    // them is a boundary.
    QTest::newRow("truncated sequence") << QByteArray("a\xF0\x9F") << 2 << 2 << 2;
    // Sequences that only look like characters are bytes of their own, as the view shows them.
    QTest::newRow("overlong form") << QByteArray("\xE0\x80\x80") << 1 << 1 << 1;
    // ED A0 80 would decode to U+D800, a surrogate, which well-formed UTF-8 excludes.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << 2 << 2 << 2;
    // F4 90 80 80 would decode to U+110000, one past the last code point.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 3 << 3 << 3;
    QTest::newRow("start") << QByteArray("\r\n") << 0 << 0 << 0;
    QTest::newRow("end") << QByteArray("ab") << 2 << 2 << 2;
    // Offsets past the end are brought back to the text's size in both directions.
    QTest::newRow("past the end") << QByteArray("ab") << 9 << 2 << 2;
}

void tst_Utf8Positions::characterBoundary() {
    QFETCH(QByteArray, text);
    QFETCH(int, offset);
    QFETCH(int, down);
    QFETCH(int, up);
    QCOMPARE(CharacterBoundary(View(text), std::size_t(offset), TRound::Down), std::size_t(down));
    QCOMPARE(CharacterBoundary(View(text), std::size_t(offset), TRound::Up), std::size_t(up));
}

void tst_Utf8Positions::byteOffsetOfUnits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");
    const QString emoji = QString::fromUcs4(U"ab\U0001F600xyz");
    QTest::newRow("before the pair") << emoji << qint64(2) << 2 << 2;
    // The emoji is units 2 and 3 but bytes 2 to 5, so position 3 falls inside it and goes to byte
    // 2 or byte 6.
    QTest::newRow("inside the pair") << emoji << qint64(3) << 2 << 6;
    QTest::newRow("after the pair") << emoji << qint64(4) << 6 << 6;
    QTest::newRow("after the pair and one") << emoji << qint64(5) << 7 << 7;
    QTest::newRow("inside CR LF") << "ab\r\ncd" << qint64(3) << 2 << 4;
    QTest::newRow("after CR LF") << "ab\r\ncd" << qint64(4) << 4 << 4;
    // Four units cover é (2 bytes), CR, LF and ñ (2 bytes), which makes 6.
    QTest::newRow("two-byte characters") << QString("é\r\nñx") << qint64(4) << 6 << 6;
    const QString longAscii = QString(20, u'a') + QString::fromUcs4(U"\U0001F600b");
    QTest::newRow("after an ASCII run") << longAscii << qint64(20) << 20 << 20;
    QTest::newRow("pair after an ASCII run") << longAscii << qint64(21) << 20 << 24;
    // 20 letters, the pair and the b are 23 units, and 20 + 4 + 1 = 25 bytes.
    QTest::newRow("last after an ASCII run") << longAscii << qint64(23) << 25 << 25;
    QTest::newRow("negative") << "abc" << qint64(-5) << 0 << 0;
    QTest::newRow("past the end") << "abc" << qint64(4) << 3 << 3;
    // The largest qint64 has to end at the text's size like any position past the end, without
    // overflowing on the way.
    QTest::newRow("huge") << "abc" << std::numeric_limits<qint64>::max() << 3 << 3;
}

void tst_Utf8Positions::byteOffsetOfUnits() {
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QFETCH(int, down);
    QFETCH(int, up);
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(ByteOffsetOfUnits(View(bytes), units, TRound::Down), std::size_t(down));
    QCOMPARE(ByteOffsetOfUnits(View(bytes), units, TRound::Up), std::size_t(up));
}

void tst_Utf8Positions::everyPositionOfAText() {
    // Each position maps to the bytes of the text's first units, unless it falls inside a
    // character; then it goes to that character's ends.
    const QString text = QString::fromUcs4(U"a\r\n\U0001F600é\u3000\r\n\r\nxyz\U0001F601\r\n");
    const QByteArray bytes = text.toUtf8();
    // Starts below zero and runs two past the end, so clamping at both ends is checked too.
    for (qint64 units = -1; units <= text.size() + 2; ++units) {
        const qsizetype clamped = qBound<qsizetype>(0, units, text.size());
        const bool insidePair =
            clamped > 0 && clamped < text.size() && text[clamped - 1].isHighSurrogate();
        // Between the two CR LF pairs in a row the previous unit is LF, so that place does not
        // count as inside a break.
        const bool insideBreak = clamped > 0 && clamped < text.size() &&
                                 text[clamped - 1] == u'\r' && text[clamped] == u'\n';
        // One step is enough either way, since a surrogate pair and a CR LF are both two units
        // long.
        const qsizetype before = insidePair || insideBreak ? clamped - 1 : clamped;
        const qsizetype after = insidePair || insideBreak ? clamped + 1 : clamped;
        QCOMPARE(ByteOffsetOfUnits(View(bytes), units, TRound::Down),
                 std::size_t(text.left(before).toUtf8().size()));
        QCOMPARE(ByteOffsetOfUnits(View(bytes), units, TRound::Up),
                 std::size_t(text.left(after).toUtf8().size()));
    }
}

void tst_Utf8Positions::strayBytesAreOneUnitEach() {
    // The literal is split because \x9F followed directly by b would be read as one longer hex
    // escape.
    const QByteArray text("a\x80\xF0\x9F"
                          "b");
    for (int units = 0; units <= 4; ++units)
        QCOMPARE(ByteOffsetOfUnits(View(text), units, TRound::Down), std::size_t(units));
    QCOMPARE(ByteOffsetOfUnits(View(text), 5, TRound::Down), std::size_t(5));
}

// Texts of a list that hold bytes that are not UTF-8 (a file marked as UTF-8 keeps them): each
// such byte is one unit, as QString::fromUtf8 makes it one U+FFFD.
void tst_Utf8Positions::countUtf16Units_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("units");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ASCII, longer than a word") << QByteArray("abcdefghijk") << 11;
    QTest::newRow("two-byte") << QByteArray("\xC3\xA9\xC3\xA9") << 2;
    QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC") << 1;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << 2;
    // Seven letters, a pair, three letters and é give 7 + 2 + 3 + 1 = 13 units. The emoji covers
    // bytes 7 to 10 and so straddles the eight-byte mark.
    QTest::newRow("mixed across words") << QByteArray("abcdefg\xF0\x9F\x98\x80hij\xC3\xA9") << 13;
    QTest::newRow("stray continuation bytes") << QByteArray("\x80\x80\x80x") << 4;
    QTest::newRow("lead bytes F5 to FF") << QByteArray("\xF5\xFF\xF8x") << 4;
    QTest::newRow("a four-byte lead alone") << QByteArray("\xF0x") << 2;
    // E2 82 is cut off by the x and F0 9F 98 by the end, giving 2 + 1 + 3 = 6 units.
    QTest::newRow("truncated sequences") << QByteArray("\xE2\x82x\xF0\x9F\x98") << 6;
    // C0 AF, E0 80 80 and ED A0 80 have the shape of sequences but are not valid, so all eight
    // bytes count singly.
    QTest::newRow("overlong and surrogate") << QByteArray("\xC0\xAF\xE0\x80\x80\xED\xA0\x80") << 8;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 4;
    // Counted in chunks: stray bytes and four-byte characters on either side of a chunk's end.
    QByteArray chunks;
    // Pieces of five and of four bytes are mixed, so characters drift against any fixed chunk
    // size. Both kinds hold three units.
    for (int i = 0; i < 3000; ++i)
        chunks += i % 7 == 0 ? QByteArray("\x80\xF0\x9F\x98\x80") : QByteArray("ab\xC3\xA9");
    QTest::newRow("many chunks") << chunks << int(QString::fromUtf8(chunks).size());
    QByteArray wellFormed;
    // The piece is 1 + 4 + 3 = 8 bytes and 1 + 2 + 1 = 4 units, hence the 3000 * 4 expected below.
    for (int i = 0; i < 3000; ++i)
        wellFormed += "x\xF0\x9F\x98\x80\xE2\x82\xAC";
    QTest::newRow("well-formed chunks") << wellFormed << 3000 * 4;
}

void tst_Utf8Positions::countUtf16Units() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, units);
    QCOMPARE(CountUtf16Units(View(bytes)), std::int64_t(units));
    // Checks the table itself: the expected number has to be what Qt's own decoder produces.
    QCOMPARE(QString::fromUtf8(bytes).size(), units);
}

// Every character boundary of a text with stray bytes has a unit position that leads back to it,
// and the units before it are those QString::fromUtf8 gives: the count, the boundaries and the
// way back agree on every byte.
void tst_Utf8Positions::everyPositionRoundTripsOnStrayBytes() {
    const QByteArray text("\x80\x80\x80x\r\n\xE0\x80\x80\xF0\x9F\x98\x80\xC3\r\n\xED\xA0\x80"
                          "\xC3\xA9\xF0\x9F\xF5z\xF4\x90\x80\x80");
    // Counted so that the loop cannot pass by skipping: if CharacterBoundary moved too many
    // offsets, the final comparison would fail.
    std::size_t boundaries = 0;
    for (std::size_t at = 0; at <= std::size_t(text.size()); ++at) {
        if (CharacterBoundary(View(text), at, TRound::Down) != at)
            continue;
        ++boundaries;
        // Counting a prefix is sound because at is a boundary; a cut inside the emoji would turn
        // its first bytes into stray ones. After the emoji, at 13, the count is 11.
        const std::int64_t units = CountUtf16Units(View(text).substr(0, at));
        QCOMPARE(units, std::int64_t(QString::fromUtf8(text.left(qsizetype(at))).size()));
        // A boundary needs no rounding, so both directions have to return the same offset.
        QCOMPARE(ByteOffsetOfUnits(View(text), units, TRound::Down), at);
        QCOMPARE(ByteOffsetOfUnits(View(text), units, TRound::Up), at);
    }
    // Every byte is a character here but those of the one well-formed four-byte sequence, the é
    // and the CR LF pairs.
    QCOMPARE(boundaries, std::size_t(text.size()) + 1 - 3 - 1 - 2);
}

QTEST_APPLESS_MAIN(tst_Utf8Positions)
#include "tst_utf8positions.moc"
