/*
 * Runs the command-line tool and the main window over the same random lists and requires their
 * results to agree. The window goes first: two lists are loaded through file dialogs answered by
 * the test, compared and saved, and the log, marks, tooltips and label it leaves become the
 * expected values. The tool then runs three times on the same lists, and its files and error
 * output are checked against them. Data rows repeat this for several encodings, line breaks and
 * case rules.
 */
#include "app/FileDialogs.h"
#include "app/MissMarks.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "tests/cli/CliRunner.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

const QString Separator(21, u'_');

// A list whose items repeat often: a few letters in both cases, accented letters, blanks and
// empty items.
QStringList RandomItems(QRandomGenerator &random, int count) {
    // Nine pieces and lengths from 0 to 3 allow only 1 + 9 + 81 + 729 = 820 different items, so
    // 3000 draws must repeat, and about a quarter are empty. The accented pieces exist in
    // ISO-8859-1 too, so the 8-bit row can write them without loss.
    static const QStringList pieces{"a", "A", "b", "B", "z", " ", "\u00E9", "\u00C9", "x"};
    QStringList items;
    for (int i = 0; i < count; ++i) {
        QString item;
        for (int length = random.bounded(4); length > 0; --length)
            item += pieces[random.bounded(int(pieces.size()))];
        items += item;
    }
    return items;
}

} // namespace

// twinsift-cli and the window on the same files: "subtract" writes what "Find duplicates" and
// "Save" leave of the left file, byte for byte, its removed items are the ones the log lists, in
// the log's order, and its summary gives the log's and the label's counts; the items it did not
// find are the ones the window marks, and its near misses the ones their tooltips tell.
class tst_CliWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sameResultAsTheWindow_data();
    void sameResultAsTheWindow();

private:
    QString Path(const QString &name) const { return FDir->filePath(name); }

    std::unique_ptr<TfrmTwinsift> FWindow;
    std::optional<QTemporaryDir> FDir;
    // File names for the dialogs, taken from the front, so they must stand in the order of the
    // clicks; once they run out, a dialog gets an empty name.
    QStringList FAnswers;
    QList<TMessageBoxRequest> FBoxes;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
    std::optional<TScopedFileChooser> FChooser;
};

void tst_CliWindow::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    FBoxes.clear();
    FPresenter.emplace([this](const TMessageBoxRequest &request) { FBoxes += request; });
    FChooser.emplace(
        [this](QFileDialog &) { return FAnswers.isEmpty() ? QString() : FAnswers.takeFirst(); });
    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void tst_CliWindow::cleanup() {
    // The window goes first, so the chooser and presenter are still in place while it is
    // destroyed.
    FWindow.reset();
    FChooser.reset();
    FPresenter.reset();
    FDir.reset();
}

void tst_CliWindow::sameResultAsTheWindow_data() {
    QTest::addColumn<QString>("encoding"); // for QStringEncoder
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<bool>("ignoreCase");

    QTest::newRow("UTF-8, LF, case-sensitive") << "UTF-8" << false << "\n" << false;
    QTest::newRow("UTF-8, LF, ignoring case") << "UTF-8" << false << "\n" << true;
    QTest::newRow("UTF-8 with mark, CR LF") << "UTF-8" << true << "\r\n" << true;
    QTest::newRow("UTF-16 LE, CR LF") << "UTF-16LE" << true << "\r\n" << false;
    QTest::newRow("UTF-16 BE, LF") << "UTF-16BE" << true << "\n" << true;
    QTest::newRow("8-bit, CR LF") << "ISO-8859-1" << false << "\r\n" << true;
}

void tst_CliWindow::sameResultAsTheWindow() {
    QFETCH(QString, encoding);
    QFETCH(bool, mark);
    QFETCH(QString, lineBreak);
    QFETCH(bool, ignoreCase);

    // The fixed seed gives the same items on every run and in every row; a failure can be
    // repeated.
    QRandomGenerator random(20240611);
    const auto file = [&](const QString &name, const QStringList &items, bool finalBreak) {
        auto encode =
            QStringEncoder(encoding.toLatin1().constData(), mark ? QStringConverter::Flag::WriteBom
                                                                 : QStringConverter::Flag::Default);
        const QString text = items.join(lineBreak) + (finalBreak ? lineBreak : QString());
        const QByteArray bytes = encode(text);
        // QVERIFY would return without a value, which a lambda returning a QString cannot do,
        // hence qFatal.
        if (!Write(Path(name), bytes))
            qFatal("cannot write %s", qPrintable(name));
        return Path(name);
    };
    const QStringList left = RandomItems(random, 3000);
    const QString leftFile = file("left.txt", left, false);
    // Save writes over the file the left list was loaded from, so the window gets a copy and
    // left.txt stays as it was for the tool.
    const QString windowFile = file("window.txt", left, false);
    const QString rightFile = file("right.txt", RandomItems(random, 2000), true);

    FAnswers = {windowFile, rightFile};
    QTest::mouseClick(FWindow->btnLoadLeft, Qt::LeftButton);
    QTest::mouseClick(FWindow->btnLoadRight, Qt::LeftButton);
    // The box means case-sensitive, the opposite of the column.
    FWindow->chkCase->setChecked(!ignoreCase);
    QTest::mouseClick(FWindow->btnStart, Qt::LeftButton);
    QTest::mouseClick(FWindow->btnSave, Qt::LeftButton);
    QVERIFY(FBoxes.isEmpty());
    const QStringList log = FWindow->Log->Lines().Items();
    const qsizetype separator = log.lastIndexOf(Separator);
    QVERIFY(separator > 0);
    // value() gives an empty string past the end of the log, so a missing line fails the next
    // check instead of reading out of range.
    const QString removedLine = log.value(separator + 2);
    QVERIFY(removedLine.startsWith(QStringLiteral("Items removed: ")));
    // "Items removed: " is 15 characters long. Text that is not a plain number would give 0, which
    // the check below refuses.
    const int removedCount = removedLine.mid(15).toInt();
    QVERIFY(removedCount > 100);
    const QStringList windowRemoved = log.mid(separator - removedCount, removedCount);

    // The window's marks on the right list, as --explain tells the near misses among them.
    const TPlainTextBox::TLineMarks &marks = FWindow->lboxRight->LineMarks();
    QVERIFY(marks.size() > 100);
    QString explained;
    const QRegularExpression nearly(QStringLiteral(
        "^Nearly found: line (\\d+) of the left list before the run differs from it only by "
        "(.*)\\.$"));
    for (const TPlainTextBox::TLineMark &mark : marks) {
        const QRegularExpressionMatch match =
            nearly.match(FWindow->lboxRight->LineMarkToolTip(mark));
        // Marks whose tooltip has no such sentence are items not found at all; they count in the
        // summary but get no explanation. Mark lines count from 0, the printed ones from 1.
        if (match.hasMatch())
            explained += QStringLiteral("Right line %1 nearly matches left line %2: %3\n")
                             .arg(mark.Line + 1)
                             .arg(match.captured(1), match.captured(2));
    }
    QVERIFY(!explained.isEmpty());

    // The lists held whole, as --explain needs them, then streamed in memory and cut into
    // pieces on disk.
    const QStringList ways[] = {{"--explain"}, {}, {"--memory", "1"}};
    for (const QStringList &way : ways) {
        QStringList arguments{"subtract",           leftFile,    rightFile,           "-o",
                              Path("cli.txt"),      "--removed", Path("removed.txt"), "--unmatched",
                              Path("unmatched.txt")};
        arguments += way;
        if (ignoreCase)
            arguments += "--ignore-case";
        const TCliResult run = RunCli(arguments);
        QCOMPARE(run.Status, 0);
        // Explanations come before the summary, and only when asked for. The count of items not
        // found covers all marks, near misses included.
        QCOMPARE(run.Err, (way.contains("--explain") ? explained : QString()) + removedLine +
                              QStringLiteral(". ") + FWindow->lblInpLeft->text() +
                              QStringLiteral(". Not found: %1.\n").arg(marks.size()));
        QCOMPARE(ReadAll(Path("cli.txt")), ReadAll(windowFile));

        auto decode = QStringDecoder(encoding.toLatin1().constData());
        const QString removed = decode(ReadAll(Path("removed.txt")));
        QStringList cliRemoved = removed.split(lineBreak);
        // A line break follows each item, the last one too, so splitting "a\nb\n" gives "a", "b"
        // and an empty string; taking that off leaves just the items.
        QCOMPARE(cliRemoved.takeLast(), QString());
        QCOMPARE(cliRemoved, windowRemoved);

        // A decoder of its own, which takes the file's mark as the mark it is.
        auto decodeUnmatched = QStringDecoder(encoding.toLatin1().constData());
        // The decoder returns a proxy that converts lazily; QString() converts it here, while the
        // bytes read from the file still exist.
        QStringList cliUnmatched =
            QString(decodeUnmatched(ReadAll(Path("unmatched.txt")))).split(lineBreak);
        QCOMPARE(cliUnmatched.takeLast(), QString());
        // MarkedItems ends each item with CR LF whatever the file uses, so the tool's items are
        // joined the same way first.
        QCOMPARE(cliUnmatched.join("\r\n") + "\r\n", FWindow->RightMisses->MarkedItems());
    }
}

// Creates the application object the widgets need before the tests run.
QTEST_MAIN(tst_CliWindow)
#include "tst_cliwindow.moc"
