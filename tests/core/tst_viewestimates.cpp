#include "core/ViewEstimates.h"

#include <QtTest>

// Rounding halves to even, and the top line that centres a line in a view.
class tst_ViewEstimates : public QObject {
    Q_OBJECT

private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void centeredTopLine_data();
    void centeredTopLine();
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
    QTest::newRow("-2.5 to -2") << qint64(-5) << qint64(2) << qint64(-2);
    QTest::newRow("-3.5 to -4") << qint64(-7) << qint64(2) << qint64(-4);
}

void tst_ViewEstimates::roundHalfEven() {
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(qint64, rounded);
    QCOMPARE(RoundHalfEven(numerator, denominator), rounded);
}

void tst_ViewEstimates::centeredTopLine_data() {
    QTest::addColumn<qint64>("line");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<qint64>("top");
    // 533 / 11 = 48.45: 48 rows, the line lands on row 23.
    QTest::newRow("middle") << qint64(100) << 533 << -11 << qint64(77);
    QTest::newRow("near the start") << qint64(10) << 533 << -11 << qint64(0);
    QTest::newRow("line on row 23 exactly") << qint64(23) << 533 << -11 << qint64(0);
    QTest::newRow("line on row 24") << qint64(24) << 533 << -11 << qint64(1);
    QTest::newRow("5 rows: row 1") << qint64(10) << 55 << -11 << qint64(9);
    QTest::newRow("7 rows: row 3") << qint64(10) << 77 << -11 << qint64(7);
    QTest::newRow("one row: top") << qint64(10) << 11 << -11 << qint64(10);
    QTest::newRow("no row: top") << qint64(10) << 5 << -11 << qint64(10);
    QTest::newRow("cell height") << qint64(100) << 533 << 13 << qint64(81);
    QTest::newRow("negative line") << qint64(-4) << 533 << -11 << qint64(0);
    QTest::newRow("negative line, one row") << qint64(-4) << 11 << -11 << qint64(0);
    QTest::newRow("huge line") << qint64(INT_MAX) << 533 << -11 << qint64(INT_MAX) - 23;
}

void tst_ViewEstimates::centeredTopLine() {
    QFETCH(qint64, line);
    QFETCH(int, clientHeight);
    QFETCH(int, fontHeight);
    QFETCH(qint64, top);
    QCOMPARE(CenteredTopLine(line, clientHeight, fontHeight), top);
}

QTEST_APPLESS_MAIN(tst_ViewEstimates)
#include "tst_viewestimates.moc"
