/*
 * Drives the real main form through whole runs and checks what is reported about right items that
 * found no partner on the left. For each test a new form is built; Run fills both lists and starts
 * the search, and the test then reads the log, the line marks, the tooltips and the clipboard.
 * Tooltips are read by sending the list a help event and asking QToolTip what it shows, so the
 * tests need a visible window. Lines are counted from 0 in calls to the controls but from 1 in the
 * expected texts.
 */
#include "app/MissMarks.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "core/Color.h"
#include "core/FileName.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// One right item of each kind of miss, and a few that are found or never reported.
const QString Left = QStringLiteral("alice@example.com\r\n"
                                    "Bob@Example.com\r\n"
                                    "caf\u00E9\r\n"
                                    "s\u00F8ren\r\n"
                                    "dup\r\n"
                                    "x y\r\n");
const QString Right = QStringLiteral("alice@example.com\r\n"   // deletes left line 1
                                     "  alice@example.com\r\n" // blanks at the ends
                                     "bob@example.com\r\n"     // a-z case, in the sensitive mode
                                     "cafe\u0301\r\n"          // a decomposed accent
                                     "S\u00D8REN\u200B\r\n"    // case and an invisible character
                                     "dup\r\n"                 // deletes left line 5
                                     "dup\r\n"                 // its equal item is taken
                                     "nobody\r\n"              // nothing near
                                     "\r\n"                    // empty: never reported
                                     "x  y\r\n");              // a difference in the middle

const QString NothingNear = QStringLiteral("Not found: no item of the left list equals it.");

QString NearlyFound(int leftLine, const QString &how) {
    return QStringLiteral("Nearly found: line %1 of the left list before the run differs from it "
                          "only by %2.")
        .arg(leftLine)
        .arg(how);
}

// Used for the tooltips and for the summary line in the log, alone and followed by " and letter
// case", so both places must keep the same wording.
const QString Ends = QStringLiteral("blanks or invisible characters at their ends");

} // namespace

// What "Find duplicates" tells of the right items it did not find: the warning line in the log,
// the marks on the right list with their tooltips, and "Copy items not found".
class TestMissMarks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missesAreMarkedAndExplained();
    void insensitiveRunCountsCaseBeyondAToZ();
    void runWithoutNearMissesLogsOnlyTheSummary();
    void copyItemsNotFound();
    void marksMoveWithEditsOfTheRightList();
    void marksGo_data();
    void marksGo();
    void failedRunLeavesNoMarks();
    void withoutExplainingNothingIsMarked();

private:
    void Run(const QString &left, const QString &right, bool caseSensitive);
    // "line: tooltip" of every marked line of the right list, lines counted from 1.
    QStringList MarkedLines() const;
    QString ToolTipOfLine(int line) const;
    bool CopyOffered() const;
    QStringList LogItems() const { return FForm->Log->Lines().Items(); }

    // Created in init and destroyed in cleanup, so settings such as ExplainMisses or the progress
    // hook do not leak from one test, or data row, into the next.
    std::unique_ptr<TfrmTwinsift> FForm;
};

void TestMissMarks::init() {
    FForm = std::make_unique<TfrmTwinsift>();
    FForm->show();
    // If the window does not appear, QtTest skips the test function that would have followed.
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void TestMissMarks::cleanup() {
    // The tooltip belongs to the application, not to the form, so one left open could still be
    // showing when the next test starts.
    QToolTip::hideText();
    FForm.reset();
}

// The search runs inside btnStartClick, so results can be read as soon as this returns, and an
// exception from the run reaches the caller.
void TestMissMarks::Run(const QString &left, const QString &right, bool caseSensitive) {
    FForm->lboxLeft->SetText(left);
    FForm->lboxRight->SetText(right);
    FForm->chkCase->setChecked(caseSensitive);
    FForm->btnStartClick();
}

// Takes a line counted from 0 and returns an empty string if no tooltip appears. The line is
// scrolled to the top first so that its point lies within the viewport, and 2 pixels are added to
// land inside the text rather than on its edge. The old tooltip must be gone before the event is
// sent, or its text would be taken for this line's. sendEvent delivers at once, so the result can
// be read straight after it.
QString TestMissMarks::ToolTipOfLine(int line) const {
    TVexilMemo &list = *FForm->lboxRight;
    list.ScrollLineToRow(line, 0);
    const QPoint point = list.PointOf(list.Buffer().LineStart(line)) + QPoint(2, 2);
    QToolTip::hideText();
    // Hiding takes a moment.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(a tooltip that does not go)");
    QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
    QApplication::sendEvent(list.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Reading the tooltips scrolls the right list, so its scroll position is different afterwards.
QStringList TestMissMarks::MarkedLines() const {
    QStringList lines;
    for (const TPlainTextBox::TLineMark &mark : FForm->lboxRight->LineMarks())
        lines += QStringLiteral("%1: %2").arg(mark.Line + 1).arg(ToolTipOfLine(mark.Line));
    return lines;
}

bool TestMissMarks::CopyOffered() const {
    // The form gets the signal it would get when the menu opens, so the state read next is the one
    // a user would see, without a popup blocking the test.
    emit FForm->popRight->aboutToShow();
    return FForm->mnuCopyNotFound->isEnabled();
}

void TestMissMarks::missesAreMarkedAndExplained() {
    Run(Left, Right, true);
    const QStringList log = LogItems();
    QCOMPARE(log.mid(0, 2), (QStringList{"alice@example.com", "dup"}));
    // Two found items, four summary lines (a rule, a blank, the count removed and the time) and
    // one warning, which puts the time at index 5 and the warning at index 6.
    QCOMPARE(log.size(), 2 + 4 + 1);
    QCOMPARE(log[5].left(6), QStringLiteral("Time: "));
    // Only four of the seven misses are counted here: the second "dup", "nobody" and "x  y" are
    // marked but are not near misses.
    QCOMPARE(log[6],
             QStringLiteral("Nearly found: 1 differs from a left item only by ") + Ends +
                 QStringLiteral(", 1 only by Unicode normalization, 1 only by letter case, 1 "
                                "only by ") +
                 Ends +
                 QStringLiteral(" and letter case; right-click the right list to copy the "
                                "items not found."));
    QCOMPARE(FForm->Log->LineAttributes(6).Color, clOrange);

    const QStringList expected{
        "2: " + NearlyFound(1, Ends),
        "3: " + NearlyFound(2, "letter case"),
        "4: " + NearlyFound(3, "Unicode normalization"),
        "5: " + NearlyFound(4, Ends + " and letter case"),
        "7: Not found: every equal item of the left list was taken by an item above this one; "
        "the last of them was line 5 before the run.",
        "8: " + NothingNear,
        "10: " + NothingNear,
    };
    QCOMPARE(MarkedLines(), expected);
    // A line that is not marked has no tooltip.
    QCOMPARE(ToolTipOfLine(0), QString());
    QCOMPARE(ToolTipOfLine(5), QString());
}

// Folding a-z is the run's own comparison: only a case difference beyond it is a near miss.
void TestMissMarks::insensitiveRunCountsCaseBeyondAToZ() {
    Run(Left, Right, false);
    QCOMPARE(LogItems().mid(0, 3), (QStringList{"alice@example.com", "Bob@Example.com", "dup"}));
    QCOMPARE(LogItems().last(),
             QStringLiteral("Nearly found: 1 differs from a left item only by ") + Ends +
                 QStringLiteral(", 1 only by Unicode normalization, 1 only by ") + Ends +
                 QStringLiteral(" and letter case; right-click the right list to copy the "
                                "items not found."));
    QCOMPARE(FForm->lboxRight->LineMarks().size(), std::size_t{6});
}

void TestMissMarks::runWithoutNearMissesLogsOnlyTheSummary() {
    // The first "b" takes the only equal left item, so "zzz" and the second "b" are the two
    // misses, and neither is a near one.
    Run("a\r\nb\r\n", "b\r\nzzz\r\nb\r\n", true);
    const QStringList log = LogItems();
    QCOMPARE(log.size(), 1 + 4);
    QCOMPARE(log.mid(0, 4), (QStringList{"b", "_____________________", "", "Items removed: 1"}));
    QCOMPARE(log[4].left(6), QStringLiteral("Time: "));
    // The misses are marked all the same.
    QCOMPARE(FForm->lboxRight->LineMarks().size(), std::size_t{2});
}

void TestMissMarks::copyItemsNotFound() {
    QVERIFY(!CopyOffered());
    Run(Left, Right, true);
    QVERIFY(CopyOffered());
    FForm->mnuCopyNotFound->trigger();
    // Lines are copied as they stand, with their leading blanks, combining accent and invisible
    // character, in list order. The second "dup" is included; the empty line is not.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("  alice@example.com\r\nbob@example.com\r\ncafe\u0301\r\nS\u00D8REN"
                            "\u200B\r\ndup\r\nnobody\r\nx  y\r\n"));
}

void TestMissMarks::marksMoveWithEditsOfTheRightList() {
    Run("a\r\n", "b\r\na\r\nc\r\n", true);
    TVexilMemo &right = *FForm->lboxRight;
    QCOMPARE(MarkedLines(), (QStringList{"1: " + NothingNear, "3: " + NothingNear}));
    right.ReplaceRange(0, 0, "new\r\n");
    right.Lines().Delete(3);
    QCOMPARE(MarkedLines(), (QStringList{"2: " + NothingNear}));
    FForm->mnuCopyNotFound->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b\r\n"));
}

// Each row runs marksGo once with a new form; the value selects the branch there, and "run" falls
// to the final else.
void TestMissMarks::marksGo_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Paste in the menu") << "menu";
    QTest::newRow("Ctrl+V") << "keys";
    QTest::newRow("a load") << "load";
    QTest::newRow("the next run") << "run";
}

void TestMissMarks::marksGo() {
    QFETCH(QString, how);
    Run("a\r\nb\r\n", "x\r\ny\r\n", true);
    QCOMPARE(MarkedLines(), (QStringList{"1: " + NothingNear, "2: " + NothingNear}));
    // Used by the two paste rows only.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTemporaryDir folder;
    if (how == "menu") {
        // The menu command adds the text as a line of its own at the end, while Ctrl+V below
        // inserts it at the caret, which is at the start, and so joins it to "x".
        FForm->mnuPasteRightClick();
        QCOMPARE(FForm->lboxRight->Text(), QStringLiteral("x\r\ny\r\npasted\r\n"));
    } else if (how == "keys") {
        FForm->lboxRight->setFocus();
        QTest::keyClick(FForm->lboxRight, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(FForm->lboxRight->Text(), QStringLiteral("pastedx\r\ny\r\n"));
    } else if (how == "load") {
        for (const char *name : {"left.txt", "right.txt"}) {
            // The file is closed when it goes out of scope at the end of each pass, so its
            // contents are written before OpenFiles reads them.
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x\r\ny\r\n");
        }
        // The right list gets the same two lines it already had, so the marks must go even though
        // the text is unchanged.
        FForm->OpenFiles({TFileName::FromText(folder.filePath("left.txt")),
                          TFileName::FromText(folder.filePath("right.txt"))});
        QCOMPARE(FForm->lboxRight->Text(), QStringLiteral("x\r\ny\r\n"));
    } else {
        // The next run marks only what it did not find itself.
        FForm->lboxRight->ReplaceRange(0, 0, "q\r\na\r\n");
        FForm->btnStartClick();
        QCOMPARE(MarkedLines(),
                 (QStringList{"1: " + NothingNear, "3: " + NothingNear, "4: " + NothingNear}));
        return;
    }
    QVERIFY(FForm->lboxRight->LineMarks().empty());
    QVERIFY(!CopyOffered());
}

void TestMissMarks::failedRunLeavesNoMarks() {
    Run("a\r\n", "x\r\n", true);
    QCOMPARE(FForm->lboxRight->LineMarks().size(), std::size_t{1});
    FForm->lboxRight->SetText(QStringLiteral("x\r\n").repeated(25));
    // Set only after the first run, which has to finish normally to leave a mark. An interval of 0
    // lets the hook be called without waiting for time to pass.
    FForm->SearchProgressInterval = 0;
    FForm->SearchProgressHook = [](int) { throw std::runtime_error("stopped"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, FForm->btnStartClick());
    QVERIFY(FForm->lboxRight->LineMarks().empty());
}

void TestMissMarks::withoutExplainingNothingIsMarked() {
    FForm->ExplainMisses = false;
    Run(Left, Right, true);
    // The same input as in the first test, but without the warning line: two found items and the
    // four summary lines.
    QCOMPARE(LogItems().size(), 2 + 4);
    QVERIFY(FForm->lboxRight->LineMarks().empty());
}

// Creates the QApplication that the widgets and the clipboard need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestMissMarks)
#include "tst_missmarks.moc"
