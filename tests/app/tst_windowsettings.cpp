/*
 * Plays several runs of the program inside one test: Start builds a window on the shared
 * FSettings, an accepted close keeps its state there, and the next Start has to bring it back. The
 * settings file lies in a temporary folder made anew for each test, so no test sees what another
 * kept. File dialogs are answered with FNextFile, and the folder each one opened in is added to
 * FDialogFolders. The placing of the window is also tested by itself, with plain rectangles.
 */
#include "app/DockLayout.h"
#include "app/FileDialogs.h"
#include "app/Panel.h"
#include "app/SaveQuestion.h"
#include "app/ScreenFit.h"
#include "app/Unit1.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

// What the window keeps between runs: size and place inside the screen, the log pane's width,
// "Case sensitive" and the folder of the last file loaded or saved.
class tst_WindowSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fitIntoScreen_data();
    void fitIntoScreen();
    void keptAcrossRuns();
    void firstRunOpensTheHomeFolder();
    void goneFolderOpensTheHomeFolder();
    void savedFolderFollowsLoadAndSave();
    void tooLargeForTheScreenFits();
    void windowKeptOpenSavesNothing();
    void historyLimit_data();
    void historyLimit();

private:
    // A window of a new run with the settings of the test's folder.
    std::unique_ptr<TfrmTwinsift> Start();
    QString Folder(const QString &name) const;

    // The settings file lies in this folder, so the folder is made before FSettings and removed
    // after it.
    std::optional<QTemporaryDir> FDir;
    std::optional<QSettings> FSettings;
    // The answer to the next file dialog; empty means that no file was picked.
    QString FNextFile;
    QStringList FDialogFolders;
    std::optional<TScopedFileChooser> FChooser;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
    std::optional<TScopedSaveQuestion> FQuestion;
};

void tst_WindowSettings::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    FSettings.emplace(FDir->filePath("twinsift.conf"), QSettings::IniFormat);
    FNextFile.clear();
    FDialogFolders.clear();
    FChooser.emplace([this](QFileDialog &dialog) {
        // Canonical, like the result of Folder, so the two compare equal even when the temporary
        // folder is reached through a symbolic link.
        FDialogFolders += QDir(dialog.directory()).canonicalPath();
        return FNextFile;
    });
    FPresenter.emplace([](const TMessageBoxRequest &request) { QFAIL(qPrintable(request.Text)); });
    // With this answer a window that holds unsaved text refuses to close, so a test that needs
    // close to succeed must save the text or clear its modified state first.
    FQuestion.emplace([](QWidget *, const QString &) { return TSaveAnswer::Cancel; });
}

void tst_WindowSettings::cleanup() {
    FQuestion.reset();
    FPresenter.reset();
    FChooser.reset();
    // QSettings writes pending changes when it is destroyed, so it has to go while its folder
    // still exists.
    FSettings.reset();
    FDir.reset();
}

// The window keeps using FSettings, so it must be gone before cleanup; the tests hold it in a
// local variable for that reason.
std::unique_ptr<TfrmTwinsift> tst_WindowSettings::Start() {
    auto window = std::make_unique<TfrmTwinsift>();
    window->UseSettings(&*FSettings);
    window->show();
    // QVERIFY returns without a value and so cannot be used in a function that returns a window;
    // qFatal ends the whole run instead.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the window did not show");
    return window;
}

// The folder is created first because canonicalPath gives an empty string for a path that does not
// exist.
QString tst_WindowSettings::Folder(const QString &name) const {
    const QString path = FDir->filePath(name);
    QDir().mkpath(path);
    return QDir(path).canonicalPath();
}

void tst_WindowSettings::fitIntoScreen_data() {
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1280, 1024);
    // The frame: 4 pixels around and a title bar of 20 more at the top.
    QTest::newRow("fits") << QRect(100, 100, 850, 684) << screen << QRect(100, 100, 850, 684);
    // The frame takes 4 + 4 of the width and 24 + 4 of the height: 640 - 8 = 632 and 512 - 28 =
    // 484.
    QTest::newRow("larger than the screen, as at scale 2")
        << QRect(0, 0, 850, 684) << QRect(0, 0, 640, 512) << QRect(4, 24, 632, 484);
    // Moved back without shrinking: 1280 - 4 - 850 = 426 and 1024 - 4 - 684 = 336.
    QTest::newRow("off the right and bottom")
        << QRect(1000, 900, 850, 684) << screen << QRect(426, 336, 850, 684);
    QTest::newRow("off the left and top")
        << QRect(-500, -300, 850, 684) << screen << QRect(4, 24, 850, 684);
    // The available area need not start at 0: measured from 1280 this window fits, so it stays.
    QTest::newRow("on a second screen")
        << QRect(1400, 50, 850, 684) << QRect(1280, 0, 1920, 1080) << QRect(1400, 50, 850, 684);
    // Only the top moves, to 30 + 24 = 54; the left frame edge at 10 - 4 = 6 is already inside.
    QTest::newRow("under a panel at the top")
        << QRect(10, 0, 850, 684) << QRect(0, 30, 1280, 994) << QRect(10, 54, 850, 684);
    // The minimum wins over the screen: the width becomes 580 although only 320 - 8 = 312 are
    // free.
    QTest::newRow("smaller than the minimum")
        << QRect(0, 0, 200, 100) << QRect(0, 0, 320, 240) << QRect(4, 24, 580, 201);
}

void tst_WindowSettings::fitIntoScreen() {
    QFETCH(QRect, client);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    // Everything the result depends on is passed in, so these rows do not need the screens they
    // describe.
    QCOMPARE(FitIntoScreen(client, QMargins(4, 24, 4, 4), available, QSize(580, 201)), fitted);
}

// Each value set in the first run differs from what a new window starts with, such as 150 instead
// of 222 for the log pane, so a value that was not restored cannot pass unnoticed.
void tst_WindowSettings::keptAcrossRuns() {
    const QString folder = Folder("lists");
    const QString file = folder + "/list.txt";
    QVERIFY(Write(file, "a\r\n"));
    {
        const auto first = Start();
        first->resize(700, 500);
        QTRY_COMPARE(first->size(), QSize(700, 500));
        // The cast is unchecked and relies on the window's layout being a TDockLayout.
        static_cast<TDockLayout *>(first->layout())->SetExtent(first->Panel2, 150);
        first->chkCase->setChecked(true);
        FNextFile = file;
        QTest::mouseClick(first->btnLoadLeft, Qt::LeftButton);
        QVERIFY(first->close());
    }
    const auto second = Start();
    QTRY_COMPARE(second->size(), QSize(700, 500));
    QTRY_COMPARE(second->Panel2->width(), 150);
    QVERIFY(second->chkCase->isChecked());
    // The lists and the log start empty all the same.
    QVERIFY(second->lboxLeft->Text().isEmpty());
    QTest::mouseClick(second->btnLoadRight, Qt::LeftButton);
    // Loaded through the left button, asked for through the right one: both share one remembered
    // folder.
    QCOMPARE(FDialogFolders.last(), folder);
}

void tst_WindowSettings::firstRunOpensTheHomeFolder() {
    const auto window = Start();
    QVERIFY(!window->chkCase->isChecked());
    QCOMPARE(window->Panel2->width(), 222);
    QTest::mouseClick(window->btnLoadLeft, Qt::LeftButton);
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    // Two equal entries, one for loading and one for saving. No file was picked in the first
    // dialog, so the second still opens at home.
    QCOMPARE(FDialogFolders, QStringList(2, QDir::home().canonicalPath()));
}

void tst_WindowSettings::goneFolderOpensTheHomeFolder() {
    // Set before Start, and the folder is never created, so the window finds a path that leads
    // nowhere.
    FSettings->setValue("files/folder", FDir->filePath("gone"));
    const auto window = Start();
    QTest::mouseClick(window->btnLoadLeft, Qt::LeftButton);
    QCOMPARE(FDialogFolders, QStringList{QDir::home().canonicalPath()});
}

void tst_WindowSettings::savedFolderFollowsLoadAndSave() {
    const QString loaded = Folder("loaded");
    const QString saved = Folder("saved");
    QVERIFY(Write(loaded + "/in.txt", "x\r\n"));
    {
        const auto window = Start();
        FNextFile = loaded + "/in.txt";
        QTest::mouseClick(window->btnLoadRight, Qt::LeftButton);
        // The next dialog opens where the last file was.
        FNextFile = saved + "/out.txt";
        window->lboxLeft->SetText("y");
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        // The save dialog opened in the folder of the load, before the new file was picked.
        QCOMPARE(FDialogFolders.last(), loaded);
        QVERIFY(QFile::exists(saved + "/out.txt"));
        QVERIFY(window->close());
    }
    const auto next = Start();
    FNextFile.clear();
    QTest::mouseClick(next->btnLoadLeft, Qt::LeftButton);
    // The save came last, so its folder is the one kept for the next run.
    QCOMPARE(FDialogFolders.last(), saved);
}

void tst_WindowSettings::tooLargeForTheScreenFits() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        const auto first = Start();
        // Adds 500 at the left and top and 900 at the right and bottom, so the window is 1400
        // larger than the screen's free area each way.
        first->setGeometry(available.adjusted(-500, -500, 900, 900));
        QVERIFY(first->close());
    }
    const auto second = Start();
    // frameGeometry includes the title bar and borders, so those have to be on the screen too.
    QVERIFY2(available.contains(second->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(second->x())
                                                                         .arg(second->y())
                                                                         .arg(second->width())
                                                                         .arg(second->height())));
}

void tst_WindowSettings::windowKeptOpenSavesNothing() {
    {
        const auto window = Start();
        window->chkCase->setChecked(true);
        window->lboxLeft->SetText("unsaved");
        // Cancelled: the window stays, and so does what the last run kept.
        QVERIFY(!window->close());
        window->lboxLeft->SetModified(false);
    }
    // The window above was destroyed without an accepted close, so this also shows that
    // destruction alone keeps nothing.
    QVERIFY(!FSettings->contains("search/caseSensitive"));
}

void tst_WindowSettings::historyLimit_data() {
    QTest::addColumn<QVariant>("kept");
    QTest::addColumn<qulonglong>("bytes");
    // An invalid QVariant stands for a key that is not in the file.
    QTest::newRow("none kept: 1 GiB") << QVariant() << (qulonglong(1) << 30);
    QTest::newRow("kept") << QVariant(64) << (qulonglong(64) << 20);
    QTest::newRow("not a number") << QVariant("much") << (qulonglong(1) << 30);
    // This many MiB times 2^20 does not fit into 64 bits, so the limit has to stop at SIZE_MAX
    // instead of wrapping round to a small number.
    QTest::newRow("past the addresses") << QVariant("99999999999999999") << qulonglong(SIZE_MAX);
}

// How much memory each list's undo history may hold is a key of the settings file, written out
// so that the file shows it.
void tst_WindowSettings::historyLimit() {
    QFETCH(QVariant, kept);
    QFETCH(qulonglong, bytes);
    if (kept.isValid())
        FSettings->setValue("lists/historyLimitMiB", kept);
    {
        const auto window = Start();
        QCOMPARE(qulonglong(window->lboxLeft->Document().HistoryLimit()), bytes);
        QCOMPARE(qulonglong(window->lboxRight->Document().HistoryLimit()), bytes);
        QVERIFY(window->close());
    }
    // The value in force replaces a missing or unusable one: 1 GiB is written as 1024, also where
    // the file said "much".
    QCOMPARE(FSettings->value("lists/historyLimitMiB").toULongLong(), bytes >> 20);
}

QTEST_MAIN(tst_WindowSettings)
#include "tst_windowsettings.moc"
