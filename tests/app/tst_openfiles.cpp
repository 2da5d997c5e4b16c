#include "app/FileDialogs.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// File names as the command line gives them.
QList<TFileName> Named(std::initializer_list<QString> names) {
    QList<TFileName> files;
    for (const QString &name : names)
        files += TFileName::FromText(name);
    return files;
}

} // namespace

// Files named on the program's command line: the left list, the right list, and what happens to
// the rest and to files that cannot be read.
class tst_OpenFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leftAndRightFiles();
    void relativeNameSavesToTheFullPath();
    void filesPastTheSecondAreNotLoaded();
    void unreadableLeftFileStillLoadsTheRight();
    void noFilesChangeNothing();
    void nameOutsideUtf8IsTheFileLoadedAndSaved();
    void saveAfterAnUnreadableFileAsksWhereToSave();

private:
    QString Path(const QString &name) const { return FDir->filePath(name); }
    QString FileWith(const QString &name, const QByteArray &content) const;
    QStringList LogLines() const { return FWindow->Log->Lines().Items(); }

    std::unique_ptr<TfrmTwinsift> FWindow;
    std::optional<QTemporaryDir> FDir;
    QList<TMessageBoxRequest> FBoxes;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
};

void tst_OpenFiles::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    FBoxes.clear();
    FPresenter.emplace([this](const TMessageBoxRequest &request) { FBoxes += request; });
    FWindow = std::make_unique<TfrmTwinsift>();
}

void tst_OpenFiles::cleanup() {
    FWindow.reset();
    FPresenter.reset();
    RemoveTree(FDir->path());
    FDir.reset();
}

QString tst_OpenFiles::FileWith(const QString &name, const QByteArray &content) const {
    const QString path = Path(name);
    if (!Write(path, content))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_OpenFiles::leftAndRightFiles() {
    // UTF-16 LE with its mark: x CR LF y.
    const QByteArray right("\xff\xfex\0\r\0\n\0y\0", 10);
    FWindow->OpenFiles(
        Named({FileWith("left.txt", "a\r\n\r\nb\r\n"), FileWith("right.txt", right)}));
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"a", "", "b"}));
    QCOMPARE(FWindow->lboxRight->Lines().Items(), (QStringList{"x", "y"}));
    // As "Load..." does: the left file is counted in the log, the right one is not.
    QCOMPARE(LogLines(), QStringList{"2 items"});
    QVERIFY(FBoxes.isEmpty());
}

void tst_OpenFiles::relativeNameSavesToTheFullPath() {
    FileWith("list.txt", "b\na\n");
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(FDir->path()));
    FWindow->OpenFiles(Named({QStringLiteral("list.txt")}));
    // Another folder later must not change where "Save" writes.
    QVERIFY(QDir::setCurrent(started));
    FWindow->lboxLeft->SortLines();
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    QVERIFY(FBoxes.isEmpty());
    QCOMPARE(ReadAll(Path("list.txt")), QByteArray("a\nb\n"));
}

void tst_OpenFiles::filesPastTheSecondAreNotLoaded() {
    const QString third = FileWith("third.txt", "z\r\n");
    FWindow->OpenFiles(
        Named({FileWith("left.txt", "a\r\n"), FileWith("right.txt", "b\r\n"), third}));
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), QStringList{"a"});
    QCOMPARE(FWindow->lboxRight->Lines().Items(), QStringList{"b"});
    QCOMPARE(
        LogLines(),
        (QStringList{"1 items", '"' + third + "\" was not loaded: the window holds two lists."}));
}

void tst_OpenFiles::unreadableLeftFileStillLoadsTheRight() {
    const QString missing = Path("missing.txt");
    FWindow->OpenFiles(Named({missing, FileWith("right.txt", "b\r\n")}));
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes[0].Text, "Cannot open file \"" + missing + "\". No such file or directory.");
    QVERIFY(FWindow->lboxLeft->Text().isEmpty());
    QCOMPARE(FWindow->lboxRight->Lines().Items(), QStringList{"b"});
    QVERIFY(LogLines().isEmpty());
}

void tst_OpenFiles::noFilesChangeNothing() {
    FWindow->OpenFiles({});
    QVERIFY(FWindow->lboxLeft->Text().isEmpty());
    QVERIFY(FWindow->lboxRight->Text().isEmpty());
    QVERIFY(LogLines().isEmpty());
    QVERIFY(FBoxes.isEmpty());
}

// The exact bytes given are the file read and written, not the file whose name holds U+FFFD
// where they are not UTF-8; messages show such a byte escaped.
void tst_OpenFiles::nameOutsideUtf8IsTheFileLoadedAndSaved() {
    const QByteArray folder = QFile::encodeName(FDir->path());
    QVERIFY(Write(Path(QStringLiteral("caf\uFFFD")), "someone else's\n"));
    const TFileName name(folder + "/caf\xE9");
    FWindow->OpenFiles({name});
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes[0].Text,
             "Cannot open file \"" + FDir->path() + "/caf\\xE9\". No such file or directory.");

    // Not there yet: "Save" creates it.
    FWindow->lboxLeft->SetText(QStringLiteral("b\r\na\r\n"));
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    const int fd = ::open(name.Native(), O_RDONLY);
    QVERIFY(fd >= 0);
    char saved[16] = {};
    QCOMPARE(::read(fd, saved, sizeof saved), 6);
    ::close(fd);
    QCOMPARE(QByteArray(saved), QByteArray("b\r\na\r\n"));
    QCOMPARE(ReadAll(Path(QStringLiteral("caf\uFFFD"))), QByteArray("someone else's\n"));

    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->OpenFiles({name});
    QCOMPARE(FWindow->lboxLeft->Lines().Items(), (QStringList{"b", "a"}));
}

// Started with a file the user may write but not read, the window must not let "Save" replace
// it with the list: "Save" asks where to save instead. tst_openfiles_unprivileged runs this as
// a user.
void tst_OpenFiles::saveAfterAnUnreadableFileAsksWhereToSave() {
    if (::geteuid() == 0)
        QSKIP("root reads any file");
    const QString file = FileWith("b.txt", "b's lines\n");
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0200), 0);
    FWindow->OpenFiles(Named({file}));
    QCOMPARE(FBoxes.size(), 1);
    QCOMPARE(FBoxes[0].Text, "Cannot open file \"" + file + "\". Permission denied.");
    int asked = 0;
    const TScopedFileChooser chooser([&](QFileDialog &) {
        ++asked;
        return QString();
    });
    FWindow->lboxLeft->SetText(QStringLiteral("typed"));
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    QCOMPARE(ReadAll(file), QByteArray("b's lines\n"));
}

QTEST_MAIN(tst_OpenFiles)
#include "tst_openfiles.moc"
