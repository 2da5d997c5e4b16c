/*
 * Checks which accessibility events a TVexilMemo sends while it is edited, and in what order.
 * initTestCase waits for Qt's accessibility to become active and installs Listen, which writes
 * each event of the watched box as a line of text into Told. Each test acts on the box and
 * compares those lines through TakeTold, which also empties the list, so one comparison covers
 * only what happened since the one before. Offsets in the lines count a line break as one unit,
 * unlike the positions given to SetSelStart.
 */
#include "controls/memo/VexilMemo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// What a screen reader is told, one event a line: its kind, offsets and texts.
QStringList Told;
QObject *Watched = nullptr;

// A line break is written out as a backslash and an n, which keeps each event on one line of the
// list.
QString Quoted(const QString &text) {
    return u'"' + QString(text).replace(u'\n', QStringLiteral("\\n")) + u'"';
}

void Listen(QAccessibleEvent *event) {
    // The handler receives the events of the whole program; those of the window and other objects
    // would upset the exact lists the tests expect.
    if (event->object() != Watched)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        Told += QStringLiteral("inserted %1 %2")
                    .arg(inserted->changePosition())
                    .arg(Quoted(inserted->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        Told += QStringLiteral("removed %1 %2")
                    .arg(removed->changePosition())
                    .arg(Quoted(removed->textRemoved()));
        break;
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        // Both texts go in through one arg call, so a place marker such as %3 inside the removed
        // text is not filled in by the inserted one.
        Told += QStringLiteral("replaced %1 %2 by %3")
                    .arg(updated->changePosition())
                    .arg(Quoted(updated->textRemoved().left(20)),
                         Quoted(updated->textInserted().left(20)));
        break;
    }
    case QAccessible::TextCaretMoved:
        Told += QStringLiteral("caret %1")
                    .arg(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
        break;
    case QAccessible::TextSelectionChanged: {
        const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        Told += QStringLiteral("selection %1 %2")
                    .arg(selection->selectionStart())
                    .arg(selection->selectionEnd());
        break;
    }
    default:
        break;
    }
}

} // namespace

// What a list tells a screen reader as it is edited, with the desktop's accessibility bus on.
class tst_ListBoxEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typing();
    void linesAndDeletions();
    void selection();
    void undoAndRedo();
    void wholeNewText();
    void aHugeNewTextIsToldInPart();

private:
    QStringList TakeTold() { return std::exchange(Told, {}); }

    std::unique_ptr<QWidget> window;
    TVexilMemo *memo = nullptr;
};

void tst_ListBoxEvents::initTestCase() {
    // The bridge to the accessibility bus comes up once the program runs.
    QWidget probe;
    probe.show();
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "Qt's accessibility bridge is not active: run this test through "
                              "tests/a11y-session.sh",
                              10000);
    // Installed once for all the tests; a test that puts in another handler has to bring this one
    // back.
    QAccessible::installUpdateHandler(&Listen);
}

void tst_ListBoxEvents::init() {
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    memo = new TVexilMemo(window.get());
    layout->addWidget(memo);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    memo->setFocus();
    Watched = memo;
    memo->SetText(QStringLiteral("ab\r\ncd"));
    memo->SetSelStart(0);
    // Filling the box above already sends events, since it is being watched by then. Dropping them
    // lets each test start with an empty list, "ab\r\ncd" in the box and the caret at 0.
    Told.clear();
}

void tst_ListBoxEvents::cleanup() {
    // Cleared before the box is destroyed, so that events sent on the way down match nothing and
    // no pointer to a dead object stays behind.
    Watched = nullptr;
    window.reset();
}

void tst_ListBoxEvents::typing() {
    // After the line break, which a reader counts as one character.
    memo->SetSelStart(6);
    TakeTold();
    QTest::keyClicks(memo, "xy");
    QCOMPARE(TakeTold(),
             (QStringList{"inserted 5 \"x\"", "caret 6", "inserted 6 \"y\"", "caret 7"}));
    // One event carries the whole surrogate pair, so a single insertion is told and the caret goes
    // from 7 to 9.
    QKeyEvent emoji(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("😀"));
    QApplication::sendEvent(memo, &emoji);
    QCOMPARE(TakeTold(), (QStringList{QString::fromUtf8("inserted 7 \"😀\""), "caret 9"}));
}

void tst_ListBoxEvents::linesAndDeletions() {
    memo->SetSelStart(2);
    TakeTold();
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(TakeTold(), (QStringList{"inserted 2 \"\\n\"", "caret 3"}));
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(TakeTold(), (QStringList{"removed 2 \"\\n\"", "caret 2"}));
    // The caret stays at 2 while the break after it goes, yet a caret event still follows the
    // removal.
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(TakeTold(), (QStringList{"removed 2 \"\\n\"", "caret 2"}));
    QCOMPARE(memo->Text(), QStringLiteral("abcd"));
}

void tst_ListBoxEvents::selection() {
    QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(TakeTold(), (QStringList{"caret 1", "selection 0 1"}));
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(TakeTold(), (QStringList{"caret 2", "selection 0 2"}));
    // Typed over: the selection goes with the text it held.
    QTest::keyClicks(memo, "z");
    // Typing over the selection is told as one replacement, not a removal and an insertion. The
    // empty range 1 1 tells the reader that nothing is selected any more.
    QCOMPARE(TakeTold(), (QStringList{"replaced 0 \"ab\" by \"z\"", "caret 1", "selection 1 1"}));
}

void tst_ListBoxEvents::undoAndRedo() {
    QTest::keyClicks(memo, "12");
    TakeTold();
    // The two keys were told as two insertions, but one undo takes both back and is told as one
    // removal.
    memo->undo();
    QCOMPARE(TakeTold(), (QStringList{"removed 0 \"12\"", "caret 0"}));
    memo->redo();
    QCOMPARE(TakeTold(), (QStringList{"inserted 0 \"12\"", "caret 2"}));
}

void tst_ListBoxEvents::wholeNewText() {
    // A whole-list command is one replacement.
    memo->SetText(QStringLiteral("x\r\ny\r\nz"));
    QCOMPARE(TakeTold(), (QStringList{"replaced 0 \"ab\\ncd\" by \"x\\ny\\nz\"", "caret 0"}));
    memo->undo();
    QCOMPARE(TakeTold(), (QStringList{"replaced 0 \"x\\ny\\nz\" by \"ab\\ncd\"", "caret 0"}));
}

void tst_ListBoxEvents::aHugeNewTextIsToldInPart() {
    // Only so much of a new text as a reader can use goes on the bus, in one event.
    const QString line = QStringLiteral("a long item of a list\r\n");
    memo->SetText(line.repeated(200000));
    TakeTold();
    // Listen cuts replaced texts to 20 units, so this handler records their full sizes instead.
    QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
        if (event->type() == QAccessible::TextUpdated) {
            const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
            Told += QStringLiteral("%1 %2")
                        .arg(updated->textRemoved().size())
                        .arg(updated->textInserted().size());
        }
    });
    memo->SetText(line.repeated(300000));
    // Listen comes back before the comparison, because a failing QCOMPARE leaves the function at
    // once and later tests would keep the wrong handler.
    QAccessible::installUpdateHandler(&Listen);
    QCOMPARE(TakeTold(), QStringList{QStringLiteral("1048576 1048576")});
    // The reader's count is the whole text's.
    QCOMPARE(QAccessible::queryAccessibleInterface(memo)->textInterface()->characterCount(),
             int(300000 * (line.size() - 1)));
}

QTEST_MAIN(tst_ListBoxEvents)
#include "tst_listboxevents.moc"
