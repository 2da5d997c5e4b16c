/*
 * Checks two small calculations through tables: RoundHalfEven divides two integers and rounds
 * exact halves to the even neighbour, and CenteredRow gives the top row that puts a line in the
 * middle of a view. The second table's rows include odd row counts, where halving meets that
 * rounding rule.
 */
#include "core/ViewEstimates.h"

#include <QtTest>

// Rounding halves to even, and the top line that centres a line in a view.
class tst_ViewEstimates : public QObject {
    Q_OBJECT

private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void centeredRow_data();
    void centeredRow();
};

void tst_ViewEstimates::roundHalfEven_data() {
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("48.45") << qint64(533) << qint64(11) << qint64(48);
    QTest::newRow("2.5 to 2") << qint64(5) << qint64(2) << qint64(2);
    QTest::newRow("3.5 to 4") << qint64(7) << qint64(2) << qint64(4);
    QTest::newRow("0.5 to 0") << qint64(1) << qint64(2) << qint64(0);
    QTest::newRow("1.5 to 2") << qint64(3) << qint64(2) << qint64(2);
    QTest::newRow("0.6 to 1") << qint64(3) << qint64(5) << qint64(1);
    QTest::newRow("0.4 to 0") << qint64(2) << qint64(5) << qint64(0);
    QTest::newRow("whole") << qint64(12) << qint64(4) << qint64(3);
    QTest::newRow("zero") << qint64(0) << qint64(7) << qint64(0);
    // Halves go to the even neighbour below zero too, so neither truncation nor rounding away from
    // zero fits both this row and the next.
    QTest::newRow("-2.5 to -2") << qint64(-5) << qint64(2) << qint64(-2);
    QTest::newRow("-3.5 to -4") << qint64(-7) << qint64(2) << qint64(-4);
}

void tst_ViewEstimates::roundHalfEven() {
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(qint64, rounded);
    QCOMPARE(RoundHalfEven(numerator, denominator), rounded);
}

void tst_ViewEstimates::centeredRow_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("row");
    // 533 / 11 = 48.45: 48 rows, half of them 24, so row 23.
    QTest::newRow("48 rows") << 533 << -11 << 23;
    // Half of 5 is 2.5, rounded to 2, and one less is 1.
    QTest::newRow("5 rows: row 1, halves to even") << 55 << -11 << 1;
    // Half of 7 is 3.5, rounded to 4, and one less is 3.
    QTest::newRow("7 rows: row 3, halves to even") << 77 << -11 << 3;
    QTest::newRow("two rows") << 22 << -11 << 0;
    // Half of 1 rounds to 0 and one less would be -1, so the result is held at 0.
    QTest::newRow("one row: top") << 11 << -11 << 0;
    QTest::newRow("no row: top") << 5 << -11 << 0;
    // A positive height is accepted as well: 533 / 13 = 41 rows, half of them 20.5, rounded to 20,
    // so row 19.
    QTest::newRow("cell height") << 533 << 13 << 19;
}

void tst_ViewEstimates::centeredRow() {
    QFETCH(int, clientHeight);
    QFETCH(int, fontHeight);
    QFETCH(int, row);
    QCOMPARE(CenteredRow(clientHeight, fontHeight), row);
}

QTEST_APPLESS_MAIN(tst_ViewEstimates)
#include "tst_viewestimates.moc"
