#include "core/Exception.h"
#include "util/Clipboard.h"
#include "util/MessageBoxes.h"

#include <QtTest>

// A program without a graphical session has no clipboard and no boxes: the helpers must fail in
// the described way instead of crashing.
class TestWithoutGui final : public QObject {
    Q_OBJECT

private slots:
    void readingFailsWithCause();
    void writingGivesUpAfterItsTries();
    void boxesGoToTheWarningOutput();
};

void TestWithoutGui::readingFailsWithCause() {
    QString error;
    try {
        GetClipboardText();
    } catch (const Exception &failure) {
        error = failure.Message();
    }
    QCOMPARE(error, QStringLiteral("Cannot open clipboard: the program has no graphical session "
                                   "with a clipboard"));
}

void TestWithoutGui::writingGivesUpAfterItsTries() {
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!SetClipboardText(QStringLiteral("text"), 3));
    QVERIFY(timer.elapsed() >= 3 * 29);
}

void TestWithoutGui::boxesGoToTheWarningOutput() {
    QTest::ignoreMessage(QtWarningMsg, "tst_withoutgui - Error: Disk full \r\nTry again");
    ShowError(QStringLiteral("Disk full CRLF Try again"));
}

QTEST_GUILESS_MAIN(TestWithoutGui)
#include "tst_withoutgui.moc"
