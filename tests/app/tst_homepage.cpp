#include "app/HomePage.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// "Home" opens a page that exists: without an address set at build time, the user guide made
// from README.md, found from the program's folder in the build tree as when installed.
class tst_HomePage : public QObject {
    Q_OBJECT

private slots:
    void guideIsFoundFromTheProgramsFolder();
    void guideIsTheReadme();
};

void tst_HomePage::guideIsFoundFromTheProgramsFolder() {
    if (!QStringLiteral(TWINSIFT_HOME_PAGE).isEmpty()) {
        QCOMPARE(HomePage(), QStringLiteral(TWINSIFT_HOME_PAGE));
        return;
    }
    // Where this test runs from, and where the program runs from.
    QCOMPARE(HomePage(), QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                                         QStringLiteral(TWINSIFT_GUIDE_FROM_PROGRAM)));
    QCOMPARE(QDir::cleanPath(QStringLiteral(TWINSIFT_PROGRAM_DIR "/" TWINSIFT_GUIDE_FROM_PROGRAM)),
             QStringLiteral(TWINSIFT_GUIDE_BUILT));
    QVERIFY(QFile::exists(QStringLiteral(TWINSIFT_GUIDE_BUILT)));
}

void tst_HomePage::guideIsTheReadme() {
    QFile guide(QStringLiteral(TWINSIFT_GUIDE_BUILT));
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(guide.readAll());
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(page.contains(QStringLiteral("<h1>Twinsift</h1>")));
    QVERIFY(page.contains(QStringLiteral("<h2>Using the window</h2>")));
    QVERIFY(page.contains(QStringLiteral("<img src=\"docs/screenshot.png\"")));
    // The picture it shows is beside it.
    QVERIFY(QFile::exists(QFileInfo(guide).dir().filePath(QStringLiteral("docs/screenshot.png"))));
}

QTEST_MAIN(tst_HomePage)
#include "tst_homepage.moc"
