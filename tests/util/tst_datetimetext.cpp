/*
 * Checks the time format derived from a locale's long format, once for fixed locales with known
 * results and once for whatever locale the system has. The derived format is the long one without
 * its time zone.
 */
#include "util/DateTimeText.h"

#include <QtTest>

// Times and dates in the user's regional formats.
class tst_DateTimeText : public QObject {
    Q_OBJECT

private slots:
    void longTimeFormat_data();
    void longTimeFormat();
    void systemFormats();
};

void tst_DateTimeText::longTimeFormat_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("C") << "C"
                       << "HH:mm:ss"
                       << "14:05:09";
    QTest::newRow("en_US") << "en_US"
                           << "h:mm:ss AP"
                           << "2:05:09 PM";
    QTest::newRow("de_DE") << "de_DE"
                           << "HH:mm:ss"
                           << "14:05:09";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "H時mm分ss秒"
                           << "14時05分09秒";
}

void tst_DateTimeText::longTimeFormat() {
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(QString, text);
    const QLocale l(locale);
    // Qt's long format ends in the time zone, which the time of a log line leaves out.
    QVERIFY(l.timeFormat(QLocale::LongFormat).contains(u't'));
    // The format is checked as a pattern and then in use: "h:mm:ss AP" has to turn 14:05:09 into
    // "2:05:09 PM".
    QCOMPARE(LongTimeFormat(l), format);
    QCOMPARE(l.toString(QTime(14, 5, 9), LongTimeFormat(l)), text);
}

// The system's locale differs between machines, so no text is fixed here: the time must be a true
// prefix of Qt's long form, which presumes that the zone comes last.
void tst_DateTimeText::systemFormats() {
    const QTime time(14, 5, 9);
    const QString withZone = QLocale::system().toString(time, QLocale::LongFormat);
    const QString text = TimeToText(time);
    QVERIFY2(withZone.startsWith(text) && text.size() < withZone.size(), qPrintable(text));
    QCOMPARE(DateToText(QDate(2014, 7, 11)),
             QLocale::system().toString(QDate(2014, 7, 11), QLocale::ShortFormat));
}

QTEST_GUILESS_MAIN(tst_DateTimeText)
#include "tst_datetimetext.moc"
