#include "core/EditHistory.h"

#include <QtTest>

#include <string>

namespace {

// A step that keeps a text of size bytes.
TStep Holding(std::size_t size) {
    TStep step;
    step.Change = TWholeChange{std::string(size, 'x')};
    return step;
}

TStep Typed(std::size_t position, const std::string &removed, const std::string &inserted) {
    TStep step;
    TRangeChange change;
    change.Position = position;
    change.Removed = removed;
    change.Inserted = inserted;
    change.Typing = true;
    step.Change = change;
    return step;
}

} // namespace

// The steps of a list's history: which of them typing joins, the numbers of the states, and the
// memory they may hold.
class tst_EditHistory : public QObject {
    Q_OBJECT

private slots:
    void typingJoins_data();
    void typingJoins();
    void theSavedStateKeepsItsStepWhole();
    void statesAreNeverNumberedTwice();
    void oldestStepsGoPastTheLimit();
    void theLastStepStaysWhateverItHolds();
    void theListsOwnSizeRaisesTheLimit();
    void aLowerLimitDropsStepsAtOnce();
};

void tst_EditHistory::typingJoins_data() {
    QTest::addColumn<bool>("typing");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("removed");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<bool>("joins");
    // The last step typed "ab" at 5.
    QTest::newRow("typing on") << true << 7 << QByteArray() << QByteArray("c") << true;
    QTest::newRow("typing elsewhere") << true << 3 << QByteArray() << QByteArray("c") << false;
    QTest::newRow("an insertion that is no typing")
        << false << 7 << QByteArray() << QByteArray("c") << false;
    QTest::newRow("a deletion after typing")
        << true << 6 << QByteArray("b") << QByteArray() << false;
    QTest::newRow("typing over a selection")
        << true << 7 << QByteArray("x") << QByteArray("c") << false;
}

void tst_EditHistory::typingJoins() {
    QFETCH(bool, typing);
    QFETCH(int, position);
    QFETCH(QByteArray, removed);
    QFETCH(QByteArray, inserted);
    QFETCH(bool, joins);
    TEditHistory history;
    history.Add(Typed(5, "", "ab"), 0);
    TStep *step = typing ? history.TypingStepToJoin(std::size_t(position), removed.toStdString(),
                                                    inserted.toStdString(), TFileSide::NoState)
                         : nullptr;
    QCOMPARE(step != nullptr, joins);
}

void tst_EditHistory::theSavedStateKeepsItsStepWhole() {
    TEditHistory history;
    history.Add(Typed(0, "", "a"), 0);
    QVERIFY(history.TypingStepToJoin(1, "", "b", TFileSide::NoState));
    // Saved after "a": joining "b" in would leave undo no way back to the saved text.
    QVERIFY(!history.TypingStepToJoin(1, "", "b", history.CurrentState()));
    // Backspace and Delete join their own runs of removals.
    TEditHistory removals;
    removals.Add(Typed(4, "d", ""), 0);
    QVERIFY(removals.TypingStepToJoin(3, "c", "", TFileSide::NoState));
    QVERIFY(removals.TypingStepToJoin(4, "e", "", TFileSide::NoState));
    QVERIFY(!removals.TypingStepToJoin(2, "c", "", TFileSide::NoState));
}

// A file side remembers the state it holds by its number: a state that undo left and a new edit
// replaced must not share it.
void tst_EditHistory::statesAreNeverNumberedTwice() {
    TEditHistory history;
    const std::uint64_t first = history.CurrentState();
    history.Add(Holding(1), 0);
    const std::uint64_t second = history.CurrentState();
    QVERIFY(second != first);
    history.Undone();
    QCOMPARE(history.CurrentState(), first);
    history.Add(Holding(1), 0);
    QVERIFY(history.CurrentState() != second);
    QVERIFY(history.CurrentState() != first);
    QCOMPARE(history.RedoCount(), std::size_t(0));
    // Joining typing makes another state too.
    history.Add(Typed(0, "", "a"), 0);
    const std::uint64_t typed = history.CurrentState();
    history.Joined({}, 0);
    QVERIFY(history.CurrentState() != typed);
}

void tst_EditHistory::oldestStepsGoPastTheLimit() {
    TEditHistory history;
    history.SetLimit(10'000, 0);
    for (int i = 0; i < 10; ++i)
        history.Add(Holding(4000), 0);
    QVERIFY(history.Bytes() <= 10'000);
    QCOMPARE(history.UndoCount(), std::size_t(2));
    // The state before the oldest step kept is where undo stops.
    const std::uint64_t newest = history.CurrentState();
    history.Undone();
    history.Undone();
    QVERIFY(!history.CanUndo());
    history.Redone();
    history.Redone();
    QCOMPARE(history.CurrentState(), newest);
}

void tst_EditHistory::theLastStepStaysWhateverItHolds() {
    TEditHistory history;
    history.SetLimit(1000, 0);
    history.Add(Holding(100), 0);
    history.Add(Holding(5000), 0);
    QCOMPARE(history.UndoCount(), std::size_t(1));
    QVERIFY(history.Bytes() > 5000);
}

void tst_EditHistory::theListsOwnSizeRaisesTheLimit() {
    TEditHistory history;
    history.SetLimit(1000, 0);
    // Steps of a list of 100 kB may hold as much.
    for (int i = 0; i < 20; ++i)
        history.Add(Holding(4000), 100'000);
    QCOMPARE(history.UndoCount(), std::size_t(20));
    history.Add(Holding(4000), 10'000);
    QVERIFY(history.UndoCount() <= 3);
}

void tst_EditHistory::aLowerLimitDropsStepsAtOnce() {
    TEditHistory history;
    for (int i = 0; i < 5; ++i)
        history.Add(Holding(3000), 0);
    QCOMPARE(history.UndoCount(), std::size_t(5));
    history.SetLimit(7000, 0);
    QCOMPARE(history.UndoCount(), std::size_t(2));
    QVERIFY(history.Bytes() <= 7000);
}

QTEST_APPLESS_MAIN(tst_EditHistory)
#include "tst_edithistory.moc"
