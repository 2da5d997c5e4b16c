#include "tests/FakeDesktopOpener.h"
#include "util/LinkOpener.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Links handed to the desktop: web addresses and files go to the desktop's opener as one
// argument each, and an opener that finds no program for the link is reported afterwards.
class tst_LinkOpener : public QObject {
    Q_OBJECT

private slots:
    void linkGoesAsOneArgument_data();
    void linkGoesAsOneArgument();
    void failureIsReportedLater();
    void noOpenerAndNoBrowser();
};

void tst_LinkOpener::linkGoesAsOneArgument_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("argument");
    QTest::newRow("web address") << "https://example.org/a?b=c"
                                 << "https://example.org/a?b=c";
    QTest::newRow("bare address") << "www.example.org"
                                  << "http://www.example.org";
    QTest::newRow("file with blanks and accents")
        << "/usr/share/doc/twinsift/my guide é.html"
        << "file:///usr/share/doc/twinsift/my%20guide%20%C3%A9.html";
    // Nothing in it is read by a shell.
    QTest::newRow("file with shell characters")
        << "/tmp/a;touch x $(id) `id`.html"
        << "file:///tmp/a;touch%20x%20$(id)%20%60id%60.html";
}

void tst_LinkOpener::linkGoesAsOneArgument() {
    QFETCH(QString, link);
    QFETCH(QString, argument);
    TFakeDesktopOpener opener(0);
    int failures = 0;
    QVERIFY(OpenLink(link, [&failures] { ++failures; }));
    QTRY_COMPARE(opener.Arguments(), QStringList{argument});
    QCOMPARE(QUrl(argument).toString(), QUrl::fromUserInput(link).toString());
    // Ended well: no failure comes afterwards.
    QTest::qWait(100);
    QCOMPARE(failures, 0);
}

void tst_LinkOpener::failureIsReportedLater() {
    TFakeDesktopOpener opener(3);
    int failures = 0;
    QVERIFY(OpenLink(QStringLiteral("https://example.org"), [&failures] { ++failures; }));
    QTRY_COMPARE(failures, 1);
    QCOMPARE(opener.Arguments(), QStringList{"https://example.org"});
}

void tst_LinkOpener::noOpenerAndNoBrowser() {
    // No opener and no browser anywhere on PATH: nothing can take the link.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    qunsetenv("BROWSER");
    const bool opened = OpenLink(QStringLiteral("https://example.org"));
    qputenv("PATH", path);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
    QVERIFY(!opened);
}

QTEST_MAIN(tst_LinkOpener)
#include "tst_linkopener.moc"
