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
};

void tst_Utf8Positions::characterBoundary_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");
    QTest::newRow("between CR and LF") << QByteArray("ab\r\ncd") << 3 << 2 << 4;
    QTest::newRow("before CR") << QByteArray("ab\r\ncd") << 2 << 2 << 2;
    QTest::newRow("after LF") << QByteArray("ab\r\ncd") << 4 << 4 << 4;
    QTest::newRow("between two CRs") << QByteArray("a\r\r\n") << 2 << 2 << 2;
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\n") << 3 << 2 << 4;
    QTest::newRow("two-byte sequence") << QByteArray("x\xC3\xA9y") << 2 << 1 << 3;
    QTest::newRow("three-byte sequence") << QByteArray("\xE3\x80\x80") << 2 << 0 << 3;
    QTest::newRow("four-byte sequence, first") << QByteArray("ab\xF0\x9F\x98\x80x") << 3 << 2 << 6;
    QTest::newRow("four-byte sequence, last") << QByteArray("ab\xF0\x9F\x98\x80x") << 5 << 2 << 6;
    QTest::newRow("after a four-byte sequence") << QByteArray("ab\xF0\x9F\x98\x80x") << 6 << 6 << 6;
    QTest::newRow("stray continuation byte") << QByteArray("a\x80\x80") << 2 << 2 << 2;
    QTest::newRow("truncated sequence") << QByteArray("a\xF0\x9F") << 2 << 2 << 2;
    QTest::newRow("start") << QByteArray("\r\n") << 0 << 0 << 0;
    QTest::newRow("end") << QByteArray("ab") << 2 << 2 << 2;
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
    QTest::newRow("inside the pair") << emoji << qint64(3) << 2 << 6;
    QTest::newRow("after the pair") << emoji << qint64(4) << 6 << 6;
    QTest::newRow("after the pair and one") << emoji << qint64(5) << 7 << 7;
    QTest::newRow("inside CR LF") << "ab\r\ncd" << qint64(3) << 2 << 4;
    QTest::newRow("after CR LF") << "ab\r\ncd" << qint64(4) << 4 << 4;
    QTest::newRow("two-byte characters") << QString("é\r\nñx") << qint64(4) << 6 << 6;
    const QString longAscii = QString(20, u'a') + QString::fromUcs4(U"\U0001F600b");
    QTest::newRow("after an ASCII run") << longAscii << qint64(20) << 20 << 20;
    QTest::newRow("pair after an ASCII run") << longAscii << qint64(21) << 20 << 24;
    QTest::newRow("last after an ASCII run") << longAscii << qint64(23) << 25 << 25;
    QTest::newRow("negative") << "abc" << qint64(-5) << 0 << 0;
    QTest::newRow("past the end") << "abc" << qint64(4) << 3 << 3;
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
    for (qint64 units = -1; units <= text.size() + 2; ++units) {
        const qsizetype clamped = qBound<qsizetype>(0, units, text.size());
        const bool insidePair =
            clamped > 0 && clamped < text.size() && text[clamped - 1].isHighSurrogate();
        const bool insideBreak = clamped > 0 && clamped < text.size() &&
                                 text[clamped - 1] == u'\r' && text[clamped] == u'\n';
        const qsizetype before = insidePair || insideBreak ? clamped - 1 : clamped;
        const qsizetype after = insidePair || insideBreak ? clamped + 1 : clamped;
        QCOMPARE(ByteOffsetOfUnits(View(bytes), units, TRound::Down),
                 std::size_t(text.left(before).toUtf8().size()));
        QCOMPARE(ByteOffsetOfUnits(View(bytes), units, TRound::Up),
                 std::size_t(text.left(after).toUtf8().size()));
    }
}

void tst_Utf8Positions::strayBytesAreOneUnitEach() {
    const QByteArray text("a\x80\xF0\x9F"
                          "b");
    for (int units = 0; units <= 4; ++units)
        QCOMPARE(ByteOffsetOfUnits(View(text), units, TRound::Down), std::size_t(units));
    QCOMPARE(ByteOffsetOfUnits(View(text), 5, TRound::Down), std::size_t(5));
}

QTEST_APPLESS_MAIN(tst_Utf8Positions)
#include "tst_utf8positions.moc"
