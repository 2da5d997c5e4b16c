#pragma once

#include <QtTest>

// Edits of the text a, b, c, d, e, one a line, each line ended by CR LF (lines start at a 0, b 3,
// c 6, d 9, e 12), with b and d marked (1:10 3:30), and the marks they leave: the columns start,
// end and bytes of the edit, and marks as "line:value", blank between them.
inline void AddLineMarkEditRows() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("marks");
    QTest::newRow("typing inside a marked line") << 4 << 4 << QByteArray("x") << "1:10 3:30";
    QTest::newRow("a line inserted above") << 0 << 0 << QByteArray("new\r\n") << "2:10 4:30";
    QTest::newRow("a line inserted where a marked line starts")
        << 3 << 3 << QByteArray("new\r\n") << "2:10 4:30";
    QTest::newRow("a break typed at the end of a marked line")
        << 4 << 4 << QByteArray("\r\n") << "1:10 4:30";
    QTest::newRow("a marked line deleted whole") << 3 << 6 << QByteArray() << "2:30";
    QTest::newRow("lines joined below a marked line") << 4 << 6 << QByteArray() << "1:10 2:30";
    QTest::newRow("lines joined above a marked line") << 1 << 3 << QByteArray() << "0:10 2:30";
    QTest::newRow("a selection across marked lines") << 4 << 10 << QByteArray() << "1:10";
    QTest::newRow("a marked line left empty") << 3 << 4 << QByteArray() << "3:30";
    QTest::newRow("lines replaced below the marks")
        << 12 << 15 << QByteArray("f\r\ng\r\n") << "1:10 3:30";
}
