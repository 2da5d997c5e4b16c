/*
 * Fills the two lists of a real main window, calls the start button's handler directly and
 * compares the left list, the log, the label and the caption afterwards. The handler returns when
 * the run is over, so results are checked straight after it. Tests look into a running search
 * through SearchProgressHook, which gets the index of the right item at every tenth step and may
 * throw to make the run fail there. Cursor overrides and locales belong to the whole process, so
 * cleanup puts them back after each test and data row.
 */
#include "app/SearchUtils.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "core/Exception.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

// "Find duplicates" on a real window: deletions, log lines, label, caption, cursor and repainting,
// also when the run fails midway; and the busy cursor and Real2Str helpers it uses.
class TestFindDuplicates : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test; init and cleanup run around each test function and each of
    // its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void search_data();
    void search();
    void rightListIsNeverChanged();
    void nothingRemovedLeavesTheLeftListAlone();
    void timeLineShape();
    void timeLineTellsHowLongTheRunTook();
    void secondRunLogsBelowTheFirst();
    void progressCaptions_data();
    void progressCaptions();
    void progressCaptionsAreThrottledButStepsAreNot();
    void progressRepaintsTheWindow();
    void slowRepaintsAreShownSeldom();
    void duringTheRun();
    void errorMidwayKeepsWhatWasDone_data();
    void errorMidwayKeepsWhatWasDone();
    void errorBeforeAnyDeletionLeavesTheLeftListAlone();
    void unusualItems_data();
    void unusualItems();
    void cursorNotBusyRemovesEveryOverride();
    void real2Str_data();
    void real2Str();

private:
    void SetLists(const QString &left, const QString &right);
    QStringList LogItems() const { return FForm->Log->Lines().Items(); }
    // The log lines of one run's summary after the removed items.
    static void VerifySummary(const QStringList &lines, int removedCount);

    // Made anew for each test or data row, so no log lines, undo history or hook carry over.
    std::unique_ptr<TfrmTwinsift> FForm;
    // A locale whose decimal separator is a comma, for the C library's formatting.
    QTemporaryDir FLocales;
    // The C locale the program started with, which cleanup restores.
    QByteArray FStartLocale;
};

void TestFindDuplicates::initTestCase() {
    // Given a null pointer, setlocale only reports. The name is copied, because a later setlocale
    // call may overwrite the string it returns.
    FStartLocale = std::setlocale(LC_ALL, nullptr);
    // Made here, since a machine may have no such locale installed: only its numbers count.
    QVERIFY(FLocales.isValid());
    QFile source(FLocales.filePath(QStringLiteral("comma.src")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n"
                 "END LC_NUMERIC\n");
    source.close();
    QProcess localedef;
    // The option -c makes localedef write its output in spite of warnings, which this source
    // causes by defining nothing but LC_NUMERIC. The exit code is not looked at: whether the
    // locale can be used shows in real2Str, where setlocale must accept it.
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(),
                     QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     FLocales.filePath(QStringLiteral("comma.UTF-8"))});
    QVERIFY2(localedef.waitForFinished(60000), "localedef did not run: install locales");
    // The C library looks for locales in this folder, so the subfolder's name, comma.UTF-8, is the
    // name to give to setlocale.
    qputenv("LOCPATH", QFile::encodeName(FLocales.path()));
}

void TestFindDuplicates::init() {
    FForm = std::make_unique<TfrmTwinsift>();
    // No pause between captions, so that a test sees the caption of every step; tests about the
    // pace set their own interval.
    FForm->SearchProgressInterval = 0;
}

void TestFindDuplicates::cleanup() {
    FForm.reset();
    // A test that stopped early may have left overrides on the application, which outlives the
    // form.
    CursorNotBusy();
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, FStartLocale.constData());
}

void TestFindDuplicates::SetLists(const QString &left, const QString &right) {
    FForm->lboxLeft->SetText(left);
    FForm->lboxRight->SetText(right);
}

// Expects exactly the four lines of a summary: a rule, a blank line, the count and the time. The
// time is whole seconds or has one or two decimals, so "0s" and "1.5s" pass while "1.s" does not.
void TestFindDuplicates::VerifySummary(const QStringList &lines, int removedCount) {
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("_____________________"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QStringLiteral("Items removed: %1").arg(removedCount));
    QVERIFY2(QRegularExpression(QStringLiteral("^Time: \\d+(\\.\\d{1,2})?s$"))
                 .match(lines[3])
                 .hasMatch(),
             qPrintable(lines[3]));
}

void TestFindDuplicates::search_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QStringList>("logged");
    // The number on the label, which leaves blank items out.
    QTest::addColumn<int>("itemsLeft");
    // Whether the right items not found are nearly found, by letter case.
    QTest::addColumn<bool>("nearlyFound");

    // Three lines stay, a, b and a blank one, yet the label says 2.
    QTest::newRow("right list empty") << "a\r\nb\r\n\r\n"
                                      << "" << true << "a\r\nb\r\n\r\n"
                                      << QStringList{} << 2 << false;
    // Items pair off one for one: one right item removes one equal left item, not all of them.
    QTest::newRow("one of two equal items") << "a\r\na\r\n"
                                            << "a\r\n"
                                            << true << "a\r\n"
                                            << QStringList{"a"} << 1 << false;
    QTest::newRow("two of three equal items") << "a\r\na\r\na\r\n"
                                              << "a\r\na\r\n"
                                              << true << "a\r\n"
                                              << QStringList{"a", "a"} << 1 << false;
    // Of the two b the upper one goes, so the order of the rest is a, b.
    QTest::newRow("topmost equal item goes") << "b\r\na\r\nb\r\n"
                                             << "b\r\n"
                                             << true << "a\r\nb\r\n"
                                             << QStringList{"b"} << 2 << false;
    QTest::newRow("insensitive: ABC and abc are equal") << "ABC\r\nx\r\n"
                                                        << "abc\r\n"
                                                        << false << "x\r\n"
                                                        << QStringList{"ABC"} << 1 << false;
    QTest::newRow("sensitive: ABC and abc differ") << "ABC\r\nx\r\n"
                                                   << "abc\r\n"
                                                   << true << "ABC\r\nx\r\n"
                                                   << QStringList{} << 2 << true;
    // Ignoring case covers only the letters a-z, so É is not removed by é. The pair still counts
    // as nearly found, as that check folds further letters.
    QTest::newRow("insensitive: É and é differ") << "É\r\n"
                                                 << "é\r\n"
                                                 << false << "É\r\n"
                                                 << QStringList{} << 1 << true;
    QTest::newRow("insensitive: different lengths differ") << "abc\r\n"
                                                           << "ab\r\nabcd\r\n"
                                                           << false << "abc\r\n"
                                                           << QStringList{} << 1 << false;
    // Two items are deleted but only x is logged. The summary's count goes by the logged ones too,
    // so it says 1.
    QTest::newRow("empty item deleted but not logged")
        << "\r\nx\r\n"
        << "\r\nx\r\n"
        << true << "" << QStringList{"x"} << 0 << false;
    // The blank left item goes, while the log shows no item and the summary says 0.
    QTest::newRow("empty right item deletes silently") << "x\r\n\r\ny\r\n"
                                                       << "\r\n"
                                                       << true << "x\r\ny\r\n"
                                                       << QStringList{} << 2 << false;
    QTest::newRow("deleted last item without a break leaves the break before it")
        << "a\r\nb"
        << "b" << true << "a\r\n"
        << QStringList{"b"} << 1 << false;
    QTest::newRow("kept last item keeps having no break")
        << "a\r\nb"
        << "a" << true << "b" << QStringList{"a"} << 1 << false;
    // The log has c before a, as on the right, though a stands first on the left; z is not found
    // and leaves no line.
    QTest::newRow("log follows the right list's order") << "a\r\nb\r\nc\r\n"
                                                        << "c\r\na\r\nz\r\n"
                                                        << true << "b\r\n"
                                                        << QStringList{"c", "a"} << 1 << false;
}

void TestFindDuplicates::search() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, remaining);
    QFETCH(QStringList, logged);
    QFETCH(int, itemsLeft);
    QFETCH(bool, nearlyFound);
    SetLists(left, right);
    FForm->chkCase->setChecked(caseSensitive);

    FForm->btnStartClick();

    QCOMPARE(FForm->lboxLeft->Text(), remaining);
    const QStringList log = LogItems();
    // The log is checked in three parts: the removed items, the four summary lines, and whatever
    // follows them.
    QCOMPARE(log.mid(0, logged.size()), logged);
    VerifySummary(log.mid(logged.size(), 4), static_cast<int>(logged.size()));
    // One line after the summary tells of right items that differ from a left item only by
    // letter case beyond what the run compares.
    QCOMPARE(log.mid(logged.size() + 4),
             nearlyFound ? QStringList{"Nearly found: 1 differs from a left item only by letter "
                                       "case; right-click the right list to copy the items not "
                                       "found."}
                         : QStringList{});
    QCOMPARE(FForm->lblInpLeft->text(), QStringLiteral("Items left: %1").arg(itemsLeft));
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Done"));
}

// Ignoring case, the right b and B remove the left b and B, the second b finds none left, the
// blank one removes the blank line, and c has no match. That leaves a.
void TestFindDuplicates::rightListIsNeverChanged() {
    const QString right = "b\r\nB\r\nb\r\n\r\nc";
    SetLists("a\r\nb\r\n\r\nB\r\n", right);
    FForm->chkCase->setChecked(false);
    FForm->btnStartClick();
    QCOMPARE(FForm->lboxRight->Text(), right);
    QCOMPARE(FForm->lboxLeft->Text(), QStringLiteral("a\r\n"));
}

// A run that deletes nothing does not rewrite the left list, so the user's undo history stays.
void TestFindDuplicates::nothingRemovedLeavesTheLeftListAlone() {
    SetLists("a\r\nb\r\n", "c\r\nd\r\n");
    // Types e behind the last line break, at the start of the third line. This gives the list an
    // undo step, which a rewrite of the whole text would lose.
    FForm->lboxLeft->ReplaceRange(FForm->lboxLeft->Buffer().LineStart(2),
                                  FForm->lboxLeft->Buffer().LineStart(2), "e");
    QVERIFY(FForm->lboxLeft->isUndoAvailable());
    FForm->btnStartClick();
    QVERIFY(FForm->lboxLeft->isUndoAvailable());
    QCOMPARE(FForm->lboxLeft->Text(), QStringLiteral("a\r\nb\r\ne"));
    // With nothing removed the log begins with the summary's rule.
    QCOMPARE(LogItems().first(), QStringLiteral("_____________________"));
}

void TestFindDuplicates::timeLineShape() {
    SetLists("a\r\n", "a\r\n");
    FForm->btnStartClick();
    const QString time = LogItems().last();
    // A run over one item is expected to take less than a second, so the whole part must be 0.
    QVERIFY2(QRegularExpression(QStringLiteral("^Time: (0|0\\.\\d\\d?)s$")).match(time).hasMatch(),
             qPrintable(time));
}

// The time logged is the time the run took: a run held up for 1.2 s logs at least that, and no
// more than the call took.
void TestFindDuplicates::timeLineTellsHowLongTheRunTook() {
    // Twenty right items are enough for one step, at index 10, where the hook can hold the run up.
    SetLists(QStringLiteral("a\r\n").repeated(20), QStringLiteral("a\r\n").repeated(20));
    bool heldUp = false;
    FForm->SearchProgressHook = [&heldUp](int) {
        QElapsedTimer held;
        held.start();
        // Waits by the clock, as one sleep might fall short, and only the first time the hook is
        // called.
        while (!heldUp && held.elapsed() < 1200)
            QThread::msleep(10);
        heldUp = true;
    };
    QElapsedTimer call;
    call.start();
    FForm->btnStartClick();
    // This timer starts before the run and is read after it, so it is an upper bound for the time
    // logged.
    const double took = double(call.elapsed()) / 1000;
    QVERIFY(heldUp);
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral("^Time: (\\d+(\\.\\d+)?)s$")).match(LogItems().last());
    QVERIFY2(time.hasMatch(), qPrintable(LogItems().last()));
    const double logged = time.captured(1).toDouble();
    // Cutting the time to two decimals keeps both bounds: 1.209 becomes 1.2, which is still not
    // below 1.2, and a cut never makes it longer than the call.
    QVERIFY2(logged >= 1.2 && logged <= took, qPrintable(QString::number(logged)));
}

void TestFindDuplicates::secondRunLogsBelowTheFirst() {
    SetLists("a\r\nb\r\nc\r\n", "a\r\nb\r\n");
    FForm->btnStartClick();
    FForm->lboxRight->SetText(QStringLiteral("c\r\n"));
    FForm->btnStartClick();
    const QStringList log = LogItems();
    // Two removed items and a summary of four, then one item and four again: 11 lines. The second
    // run therefore starts at index 6.
    QCOMPARE(log.size(), 2 + 4 + 1 + 4);
    QCOMPARE(log.mid(0, 2), (QStringList{"a", "b"}));
    VerifySummary(log.mid(2, 4), 2);
    QCOMPARE(log[6], QStringLiteral("c"));
    VerifySummary(log.mid(7), 1);
    QCOMPARE(FForm->lboxLeft->Text(), QString());
    QCOMPARE(FForm->lblInpLeft->text(), QStringLiteral("Items left: 0"));
}

namespace {

// Gives item0, item1 and so on, each ended by CR LF, so an item's number is also its index in the
// list.
QString NumberedItems(int count, const QString &prefix = QStringLiteral("item")) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += prefix + QString::number(i) + "\r\n";
    return text;
}

} // namespace

// A step comes before the right item with index 10, 20 and so on, if there is one. Ten items end
// at index 9 and show no position; 11 items reach index 10; 20 items end at 19 and so do not reach
// a second step.
void TestFindDuplicates::progressCaptions_data() {
    QTest::addColumn<int>("rightCount");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("empty right list") << 0 << QStringList{"Done"};
    QTest::newRow("10 items") << 10 << QStringList{"Done"};
    QTest::newRow("11 items") << 11 << QStringList{"Position: 10 of 11", "Done"};
    QTest::newRow("20 items") << 20 << QStringList{"Position: 10 of 20", "Done"};
    QTest::newRow("25 items") << 25
                              << QStringList{"Position: 10 of 25", "Position: 20 of 25", "Done"};
}

void TestFindDuplicates::progressCaptions() {
    QFETCH(int, rightCount);
    QFETCH(QStringList, captions);
    SetLists(NumberedItems(5), NumberedItems(rightCount));
    // The signal comes only when the title really changes, so the spy's list is the sequence of
    // different captions.
    QSignalSpy spy(FForm.get(), &QWidget::windowTitleChanged);
    FForm->btnStartClick();
    QStringList shown;
    for (const QList<QVariant> &signal : spy)
        shown.append(signal.at(0).toString());
    QCOMPARE(shown, captions);
}

void TestFindDuplicates::progressCaptionsAreThrottledButStepsAreNot() {
    // An hour in milliseconds, far longer than the run, so no position caption falls due.
    FForm->SearchProgressInterval = 3600 * 1000;
    SetLists(NumberedItems(5), NumberedItems(35));
    QList<int> steps;
    FForm->SearchProgressHook = [&](int rightIndex) { steps.append(rightIndex); };
    QSignalSpy spy(FForm.get(), &QWidget::windowTitleChanged);
    FForm->btnStartClick();
    // The hook is called at each step even when its caption is held back; the one title change is
    // the final Done.
    QCOMPARE(steps, (QList<int>{10, 20, 30}));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Done"));
}

namespace {

// Counts the paint events sent to the object it watches and lets them through.
class TPaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        // The comparison adds 1 for a paint event and 0 for another.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

void TestFindDuplicates::progressRepaintsTheWindow() {
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    SetLists(NumberedItems(5), NumberedItems(25));
    TPaintCounter counter;
    // Watches the form itself; paint events of its child widgets go to those and are not counted.
    FForm->installEventFilter(&counter);
    QList<int> paintsAtStep;
    // The caption of a step is shown, and the window repainted, before the step's hook runs.
    FForm->SearchProgressHook = [&](int) { paintsAtStep.append(counter.paints); };
    FForm->btnStartClick();
    // Of 25 items, indexes 10 and 20 are steps.
    QCOMPARE(paintsAtStep.size(), 2);
    QVERIFY(paintsAtStep[0] >= 1);
    // The count has to grow between the steps, so the second caption was painted during the run
    // and not put off until its end.
    QVERIFY(paintsAtStep[1] > paintsAtStep[0]);
}

namespace {

// Makes a repaint of the watched object expensive by sleeping 20 ms before the object handles the
// event.
class TSlowPainter final : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            QThread::msleep(20);
        return false;
    }
};

} // namespace

// Captions that take 20 ms each come at most once per 200 ms, however short the interval; a
// step here takes 2 ms, so without that pace every step would show one.
void TestFindDuplicates::slowRepaintsAreShownSeldom() {
    FForm->SearchProgressInterval = 1;
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    SetLists(NumberedItems(5), NumberedItems(300));
    TSlowPainter painter;
    FForm->installEventFilter(&painter);
    int steps = 0;
    FForm->SearchProgressHook = [&](int) {
        ++steps;
        QThread::msleep(2);
    };
    QSignalSpy spy(FForm.get(), &QWidget::windowTitleChanged);
    FForm->btnStartClick();
    // Indexes 10 to 290 in tens are 29 steps; index 300 does not exist.
    QCOMPARE(steps, 29);
    // The steps sleep about 58 ms together, so at one caption per 200 ms few can come; one for
    // each step would give 30 with Done. The lower bound asks for at least one position besides
    // Done, and the upper one leaves room for a slow machine.
    QVERIFY2(spy.size() >= 2 && spy.size() <= 5, qPrintable(QString::number(spy.size())));
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("Done"));
}

void TestFindDuplicates::duringTheRun() {
    // Right item 12 equals ITEM12 only if the case were ignored.
    SetLists(NumberedItems(5) + "ITEM12\r\n", NumberedItems(15));
    FForm->chkCase->setChecked(true);
    // These starting values differ from the ones expected below, so the test fails if the hook is
    // not called.
    Qt::CursorShape cursor = Qt::ArrowCursor;
    int leftUpdates = -1;
    int logUpdates = -1;
    FForm->SearchProgressHook = [&](int) {
        // The pointer is null when no override is set, hence the test before asking for its shape.
        QCursor *override = QGuiApplication::overrideCursor();
        cursor = override ? override->shape() : Qt::ArrowCursor;
        leftUpdates = FForm->lboxLeft->Lines().UpdateCount();
        logUpdates = FForm->Log->Lines().UpdateCount();
        // The case mode was read when the run started.
        FForm->chkCase->setChecked(false);
    };
    FForm->btnStartClick();
    QCOMPARE(cursor, Qt::WaitCursor);
    QCOMPARE(leftUpdates, 1);
    QCOMPARE(logUpdates, 1);
    // The hook clears the check box at index 10, before right item item12 is compared. ITEM12
    // stays, so the run still tells upper from lower case; item0 to item4 are gone.
    QCOMPARE(FForm->lboxLeft->Text(), QStringLiteral("ITEM12\r\n"));
    // Both update counts must be back at 0, or the lists would stay in the middle of an update.
    QCOMPARE(FForm->lboxLeft->Lines().UpdateCount(), 0);
    QCOMPARE(FForm->Log->Lines().UpdateCount(), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestFindDuplicates::errorMidwayKeepsWhatWasDone_data() {
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<QString>("kind");
    QTest::newRow("runtime error at 20") << 20 << "runtime_error";
    QTest::newRow("out of memory at 10") << 10 << "bad_alloc";
    QTest::newRow("program's error at 30") << 30 << "Exception";
}

// Every one of the 35 right items has its equal among the 40 on the left, so the number of
// deletions tells how far the run came.
void TestFindDuplicates::errorMidwayKeepsWhatWasDone() {
    QFETCH(int, failingStep);
    QFETCH(QString, kind);
    SetLists(NumberedItems(40), NumberedItems(35));
    const QString labelBefore = FForm->lblInpLeft->text();
    FForm->SearchProgressHook = [&](int rightIndex) {
        // Other steps pass, so the run does real work before it fails.
        if (rightIndex != failingStep)
            return;
        if (kind == "bad_alloc")
            throw std::bad_alloc();
        if (kind == "Exception")
            throw Exception(QStringLiteral("stopped"));
        throw std::runtime_error("stopped");
    };
    QSignalSpy spy(FForm.get(), &QWidget::windowTitleChanged);
    // Set only by the handler whose type matches the kind thrown, so an error that arrives as
    // another type fails the test.
    bool thrown = false;
    try {
        FForm->btnStartClick();
    } catch (const std::bad_alloc &) {
        thrown = kind == "bad_alloc";
    } catch (const Exception &) {
        thrown = kind == "Exception";
    } catch (const std::runtime_error &) {
        thrown = kind == "runtime_error";
    }
    QVERIFY(thrown);

    // The hook runs before the right item at that index is handled. Failing at 20 means that item0
    // to item19 are gone, which is why the text of the first 20 items is cut off the front.
    QCOMPARE(FForm->lboxLeft->Text(), NumberedItems(40).mid(NumberedItems(failingStep).size()));
    const QStringList logged = NumberedItems(failingStep).split("\r\n", Qt::SkipEmptyParts);
    // The log holds the removed items and no summary; the label below keeps its old text as well.
    QCOMPARE(LogItems(), logged);
    QCOMPARE(FForm->lblInpLeft->text(), labelBefore);
    // The caption says Done after a failed run too, and the cursor, update counts and repainting
    // are restored as after a good one.
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Done"));
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("Done"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(FForm->lboxLeft->Lines().UpdateCount(), 0);
    QCOMPARE(FForm->Log->Lines().UpdateCount(), 0);
    QVERIFY(FForm->lboxLeft->updatesEnabled());
    QVERIFY(FForm->Log->updatesEnabled());
}

void TestFindDuplicates::errorBeforeAnyDeletionLeavesTheLeftListAlone() {
    // The right items have another prefix, so none matches before the hook throws at index 10.
    SetLists(NumberedItems(3), NumberedItems(20, QStringLiteral("other")));
    // Appends x as a fourth line to give the list an undo step that must survive the failed run.
    FForm->lboxLeft->ReplaceRange(FForm->lboxLeft->Buffer().LineStart(3),
                                  FForm->lboxLeft->Buffer().LineStart(3), "x");
    FForm->SearchProgressHook = [](int) { throw std::runtime_error("stopped"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, FForm->btnStartClick());
    QVERIFY(FForm->lboxLeft->isUndoAvailable());
    // Nothing was removed and the summary is not written after an error, so the log stays empty.
    QCOMPARE(FForm->Log->Lines().Count(), 0);
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Done"));
}

void TestFindDuplicates::unusualItems_data() {
    QTest::addColumn<QString>("item");
    // The length is given because the text would otherwise end at the NUL.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"a\0b", 3);
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + "x";
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00));
    QTest::newRow("1 MB item") << QString(1024 * 1024, u'q');
}

// Such items are stored by the list as they can be; whatever the list holds, the search finds.
void TestFindDuplicates::unusualItems() {
    QFETCH(QString, item);
    // The item stands between two others, so a wrong deletion would show in its neighbours.
    SetLists("keep\r\n" + item + "\r\nlast", item);
    // Read back from the list, since the stored form may differ from item; the log is compared
    // with this one.
    const QString stored = FForm->lboxLeft->Lines().Get(1);
    FForm->btnStartClick();
    QCOMPARE(FForm->lboxLeft->Text(), QStringLiteral("keep\r\nlast"));
    const QStringList log = LogItems();
    // The item and the four summary lines, with no line about nearly found items.
    QCOMPARE(log.size(), 5);
    QCOMPARE(log[0], stored);
    VerifySummary(log.mid(1), 1);
}

void TestFindDuplicates::cursorNotBusyRemovesEveryOverride() {
    CursorBusy();
    CursorBusy();
    // An override of another kind on top of two busy ones: one call must clear the whole stack,
    // not just its top.
    QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    CursorNotBusy();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // This override is still set when the run below starts, and the run must end with none at all,
    // its own and the earlier one removed.
    CursorBusy();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetLists("a\r\n", "a\r\n");
    FForm->btnStartClick();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestFindDuplicates::real2Str_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("commaLocale");
    // Digits beyond the given decimals are cut, not rounded: 1.239 gives 1.23. Before that the
    // value is taken to 15 significant digits, so 0.1 + 0.2 gives 0.3 and 2.0 / 3 ends in 7. A
    // number without a fraction has no point, while a cut one keeps its zeros, as in 1.00, and
    // with 0 decimals even the bare point.
    const struct {
        const char *name;
        double value;
        int decimals;
        const char *expected;
    } cases[] = {
        {"1.5", 1.5, 2, "1.5"},
        {"1.234 cut", 1.234, 2, "1.23"},
        {"1.239 cut, not rounded", 1.239, 2, "1.23"},
        {"1.005", 1.005, 2, "1.00"},
        {"0.005", 0.005, 2, "0.00"},
        {"whole number", 2, 2, "2"},
        {"zero", 0, 2, "0"},
        {"negative", -3.14159, 2, "-3.14"},
        {"0 decimals keep the point", 1.5, 0, "1."},
        {"15 significant digits", 0.1 + 0.2, 20, "0.3"},
        {"rounded to 15 digits", 2.0 / 3, 20, "0.666666666666667"},
        {"largest elapsed time", 4294967.295, 2, "4294967.29"},
        {"tiny value stays plain", 0.0000001, 8, "0.0000001"},
        {"large value stays plain", 123456789012345678.0, 2, "123456789012346000"},
        {"1500 ms", 1.5, 2, "1.5"},
        {"1234 ms", 1.234, 2, "1.23"},
    };
    // Each case makes two rows with the same expected text, because the result must have a point
    // whatever the locale says.
    for (const auto &c : cases) {
        QTest::addRow("%s", c.name)
            << c.value << c.decimals << QString::fromLatin1(c.expected) << false;
        QTest::addRow("%s, comma locale", c.name)
            << c.value << c.decimals << QString::fromLatin1(c.expected) << true;
    }
}

void TestFindDuplicates::real2Str() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QFETCH(bool, commaLocale);
    if (commaLocale) {
        // Both places a decimal separator can come from: Qt's default locale and the C
        // library's, and each really writes a comma now.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Found through LOCPATH, which initTestCase set to the folder of the compiled locale.
        QVERIFY(std::setlocale(LC_NUMERIC, "comma.UTF-8"));
        char written[16];
        // Proves that the comma is in force. Without this check the comma rows could pass merely
        // because the locale had no effect.
        std::snprintf(written, sizeof written, "%.1f", 1.5);
        QCOMPARE(QByteArray(written), QByteArray("1,5"));
        QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));
    }
    QCOMPARE(Real2Str(value, static_cast<uint8_t>(decimals)), expected);
}

QTEST_MAIN(TestFindDuplicates)
#include "tst_findduplicates.moc"
