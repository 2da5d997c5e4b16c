/*
 * Clicks the main window's buttons and checks where the log's scroll bar stands after each command
 * has written its lines. init gives every test a fresh folder, a chooser that answers file dialogs
 * with FNextFile, a presenter that fails the test if a message box comes up, and then the window.
 * The tests first fill the log with a 300-item run so that it can scroll, note the bar's position,
 * and let Run prepare the input and click the button for a command.
 */
#include "app/FileDialogs.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "util/MessageBoxes.h"

#include <QFileDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

// After a command that wrote to the log, the log shows its last line, unless the user has
// scrolled up to read older lines meanwhile.
class tst_LogFollows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void summaryOfALongRunIsInView();
    void everyCommandThatWritesIsFollowed_data();
    void everyCommandThatWritesIsFollowed();
    void userScrolledUpStaysThere();

private:
    QScrollBar *Bar() const { return FWindow->Log->verticalScrollBar(); }
    // The log's last line is in view: the scroll bar is at its end, and there is an end to be at.
    bool AtEnd() const { return Bar()->maximum() > 0 && Bar()->value() == Bar()->maximum(); }
    // "Find duplicates" removing count items.
    void RunWithRemovedItems(int count);
    void Run(const QString &command);

    std::unique_ptr<TfrmTwinsift> FWindow;
    std::optional<QTemporaryDir> FDir;
    QString FNextFile;
    std::optional<TScopedFileChooser> FChooser;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
};

void tst_LogFollows::init() {
    FDir.emplace();
    FChooser.emplace([this](QFileDialog &) { return FNextFile; });
    FPresenter.emplace([](const TMessageBoxRequest &request) { QFAIL(qPrintable(request.Text)); });
    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void tst_LogFollows::cleanup() {
    // The window goes first, while the chooser and the presenter it may call are still installed,
    // and the folder with its files goes last.
    FWindow.reset();
    FChooser.reset();
    FPresenter.reset();
    FDir.reset();
}

void tst_LogFollows::RunWithRemovedItems(int count) {
    QStringList items;
    for (int i = 0; i < count; ++i)
        items += QStringLiteral("item %1").arg(i);
    // Both lists get the same items, so each left item has its match on the right and count items
    // are removed.
    FWindow->lboxLeft->SetText(items.join(QStringLiteral("\r\n")));
    FWindow->lboxRight->SetText(items.join(QStringLiteral("\r\n")));
    QTest::mouseClick(FWindow->btnStart, Qt::LeftButton);
    QVERIFY(FWindow->Log->Lines().Text().contains(QStringLiteral("Items removed: %1").arg(count)));
}

void tst_LogFollows::Run(const QString &command) {
    if (command == "Find duplicates") {
        RunWithRemovedItems(3);
    } else if (command == "Rem dupes") {
        FWindow->lboxLeft->SetText(QStringLiteral("a\r\na\r\n"));
        QTest::mouseClick(FWindow->btnRemDupes, Qt::LeftButton);
    } else if (command == "Load...") {
        FNextFile = FDir->filePath("list.txt");
        QVERIFY(Write(FNextFile, "x\r\n"));
        QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    } else if (command == "a warning") {
        // Not UTF-8: read as Windows-1252, and the log says so.
        FNextFile = FDir->filePath("latin.txt");
        // In UTF-8 the byte E9 must be followed by two continuation bytes; here a carriage return
        // follows, so the text is invalid as UTF-8.
        QVERIFY(Write(FNextFile, "caf\xE9\r\n"));
        QTest::mouseClick(FWindow->btnLoadRight, Qt::LeftButton);
    } else {
        QFAIL("no such command");
    }
}

void tst_LogFollows::summaryOfALongRunIsInView() {
    RunWithRemovedItems(300);
    QTRY_VERIFY(AtEnd());
}

void tst_LogFollows::everyCommandThatWritesIsFollowed_data() {
    QTest::addColumn<QString>("command");
    for (const char *command : {"Find duplicates", "Rem dupes", "Load...", "a warning"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void tst_LogFollows::everyCommandThatWritesIsFollowed() {
    QFETCH(QString, command);
    RunWithRemovedItems(300);
    QTRY_VERIFY(AtEnd());
    const int before = FWindow->Log->lines();
    const int endBefore = Bar()->maximum();
    Run(command);
    QVERIFY(FWindow->Log->lines() > before);
    // The bar grows by one step per added line: 4 new lines raise the maximum by 4. Waiting for
    // this first keeps AtEnd from passing on the range from before the command.
    QTRY_COMPARE(Bar()->maximum(), endBefore + FWindow->Log->lines() - before);
    QTRY_VERIFY(AtEnd());
}

void tst_LogFollows::userScrolledUpStaysThere() {
    RunWithRemovedItems(300);
    QTRY_VERIFY(AtEnd());
    // The user goes back a page to read.
    Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int reading = Bar()->value();
    QVERIFY(reading < Bar()->maximum());
    Run("Rem dupes");
    Run("a warning");
    // A late scroll to the end would come after Run returns, so the bar gets time to move before
    // it is compared.
    QTest::qWait(50);
    QCOMPARE(Bar()->value(), reading);
    QCOMPARE(FWindow->Log->firstVisibleLine(), reading);

    // Back at the end, the log follows again.
    Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
    const int end = Bar()->maximum();
    Run("Rem dupes");
    // At the old end AtEnd already holds, so the test waits for the range to grow before it asks.
    QTRY_VERIFY(Bar()->maximum() > end);
    QTRY_VERIFY(AtEnd());
}

QTEST_MAIN(tst_LogFollows)
#include "tst_logfollows.moc"
