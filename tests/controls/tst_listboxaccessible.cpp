/*
 * Checks the text that TVexilMemo offers to screen readers through Qt's accessibility interfaces,
 * with QPlainTextEdit as the yardstick. init builds a window with both boxes side by side and
 * fills them with Clusters; cleanup destroys it, so no test sees another's edits. Some tests put
 * the same questions or the same keys to both boxes and compare the answers, while others give the
 * memo a text of their own and expect exact offsets. Offsets at the interface count a line break
 * as one unit, whereas the memo's own positions and text hold CR LF, so expected values differ
 * between the two sides.
 */
#include "controls/memo/VexilMemo.h"
#include "core/AccessibleOffsets.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Whole characters of many kinds, a right-to-left line and an empty one, one a line.
const QString Clusters = QString::fromUtf8("a👍🏽b\n"
                                           "👨‍👩‍👧 x\n"
                                           "e\u0301\u0302 e\n"
                                           "नमस्ते\n"
                                           "שָׁלוֹם עולם\n"
                                           "\n"
                                           "🇷🇴🇫🇷 end");

// Gives null both when the widget has no accessible interface and when that interface has no text
// part. Qt owns the interface, so no caller deletes it.
QAccessibleTextInterface *TextOf(QWidget *widget) {
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(widget);
    return object ? object->textInterface() : nullptr;
}

// The ranges of one kind a reader steps through from the start, each asked for as the one
// after the one before.
QList<QPair<int, int>> Ranges(QAccessibleTextInterface *text,
                              QAccessible::TextBoundaryType boundary) {
    QList<QPair<int, int>> ranges;
    int start = 0;
    int end = 0;
    // The first range comes from textAtOffset, since textAfterOffset gives the range following the
    // offset and would leave out the one at 0.
    text->textAtOffset(0, boundary, &start, &end);
    ranges.append({start, end});
    // The guard ends the loop if an interface goes on giving text without moving forward, so that
    // the test ends in a failed comparison and does not hang.
    for (int guard = 0; guard < 1000; ++guard) {
        // start goes in by value as the offset and comes back through the pointer as the new
        // range's start. An empty text ends the walk, so lines and paragraphs go through
        // RangesAtLineStarts, which the empty line in Clusters does not stop.
        const QString next = text->textAfterOffset(start, boundary, &start, &end);
        if (next.isEmpty())
            break;
        ranges.append({start, end});
    }
    return ranges;
}

// The range of one kind at the start of every line.
QList<QPair<int, int>> RangesAtLineStarts(QAccessibleTextInterface *text,
                                          QAccessible::TextBoundaryType boundary) {
    QList<QPair<int, int>> ranges;
    const QString whole = text->text(0, text->characterCount());
    // Offset 0 starts a line with no break before it; each '\n' then adds the offset after it. For
    // "a\n\nb" the starts are 0, 2 and 3.
    QList<int> starts{0};
    for (qsizetype at = whole.indexOf(u'\n'); at >= 0; at = whole.indexOf(u'\n', at + 1))
        starts.append(int(at + 1));
    for (const int at : starts) {
        // -1 is no offset in the text, so an interface that leaves the two unset differs from one
        // that fills them in.
        int start = -1;
        int end = -1;
        text->textAtOffset(at, boundary, &start, &end);
        ranges.append({start, end});
    }
    return ranges;
}

// The whole text travels in one key event, so a character outside the BMP arrives as a complete
// surrogate pair and not as two halves.
void TypeKeyText(QWidget *widget, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// Where the caret stops when one key is pressed again and again.
QList<int> CaretStops(QWidget *widget, Qt::Key key, int presses) {
    QAccessibleTextInterface *text = TextOf(widget);
    QList<int> stops;
    // One entry is added for each press, even where the caret did not move, so lists from two
    // boxes are equally long and differ only in their positions.
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(widget, key);
        stops.append(text->cursorPosition());
    }
    return stops;
}

} // namespace

// A list as screen readers see it, beside Qt's own plain text box with the same text.
class tst_ListBoxAccessible : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namedAfterItsLabel();
    void readsAsTheStockBox();
    void caretStopsAsTheStockBox_data();
    void caretStopsAsTheStockBox();
    void selectionAsTheStockBox();
    void offsetsCountALineBreakAsOne();
    void characterCountFollowsEdits();
    void editsThroughTheInterface();
    void readOnlyBoxTakesNoEdits();
    void characterGeometry();
    void wrappedRowsAreLines();
    void farLinesOfALongList();

private:
    // Owns both boxes and the labels as their parent. The raw pointers below are valid from init
    // until cleanup resets the window.
    std::unique_ptr<QWidget> window;
    TVexilMemo *memo = nullptr;
    QPlainTextEdit *stock = nullptr;
    QLabel *memoLabel = nullptr;
};

void tst_ListBoxAccessible::init() {
    window = std::make_unique<QWidget>();
    auto *columns = new QHBoxLayout(window.get());
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    memoLabel = new QLabel(QStringLiteral("Search these items"), window.get());
    memo = new TVexilMemo(window.get());
    memo->setToolTip(QStringLiteral("Duplicate items will be removed from this list."));
    // The buddy link is where the memo's accessible name comes from, and the tool tip above
    // supplies its description; namedAfterItsLabel expects both texts.
    memoLabel->setBuddy(memo);
    auto *stockLabel = new QLabel(QStringLiteral("Stock"), window.get());
    stock = new QPlainTextEdit(window.get());
    // Without wrapping, each line of the stock box is a single row, so its line ranges can be
    // compared with those of the memo, whose short lines fit the wide window.
    stock->setLineWrapMode(QPlainTextEdit::NoWrap);
    stockLabel->setBuddy(stock);
    left->addWidget(memoLabel);
    left->addWidget(memo);
    right->addWidget(stockLabel);
    right->addWidget(stock);
    window->resize(1000, 400);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    memo->SetText(Clusters);
    stock->setPlainText(Clusters);
}

void tst_ListBoxAccessible::cleanup() {
    window.reset();
}

void tst_ListBoxAccessible::namedAfterItsLabel() {
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(memo);
    QVERIFY(object);
    QCOMPARE(object->role(), QAccessible::EditableText);
    QCOMPARE(object->text(QAccessible::Name), QStringLiteral("Search these items"));
    QCOMPARE(object->text(QAccessible::Description),
             QStringLiteral("Duplicate items will be removed from this list."));
    QVERIFY(object->textInterface());
    QVERIFY(object->editableTextInterface());
    const QAccessible::State state = object->state();
    QVERIFY(state.multiLine && state.editable && state.selectableText && state.focusable);
    QVERIFY(!state.readOnly);
    // The state taken above is a copy of the flags and does not follow the box, so the interface
    // is asked again after this change.
    memo->setReadOnly(true);
    QVERIFY(object->state().readOnly);
    QVERIFY(!object->state().editable);
    // The same interface serves the list whichever of its classes asks.
    TPlainTextBox plain;
    QVERIFY(TextOf(&plain));
}

void tst_ListBoxAccessible::readsAsTheStockBox() {
    QAccessibleTextInterface *ours = TextOf(memo);
    QAccessibleTextInterface *theirs = TextOf(stock);
    QVERIFY(ours && theirs);
    QCOMPARE(ours->characterCount(), theirs->characterCount());
    QCOMPARE(ours->text(0, ours->characterCount()), theirs->text(0, theirs->characterCount()));
    QCOMPARE(ours->text(3, 12), theirs->text(3, 12));
    QCOMPARE(Ranges(ours, QAccessible::CharBoundary), Ranges(theirs, QAccessible::CharBoundary));
    for (const auto boundary : {QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
        QCOMPARE(RangesAtLineStarts(ours, boundary), RangesAtLineStarts(theirs, boundary));
    }
    // The line before and at an offset, inside the fourth line.
    int start = 0;
    int end = 0;
    int stockStart = 0;
    int stockEnd = 0;
    // Offset 25: the fourth line starts at 24 and its first letter takes one unit. The line before
    // it therefore runs from 18 to 23.
    const int offset = Clusters.indexOf(QString::fromUtf8("मस"));
    QCOMPARE(ours->textAtOffset(offset, QAccessible::LineBoundary, &start, &end),
             theirs->textAtOffset(offset, QAccessible::LineBoundary, &stockStart, &stockEnd));
    QCOMPARE(QPair(start, end), QPair(stockStart, stockEnd));
    QCOMPARE(ours->textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end),
             theirs->textBeforeOffset(offset, QAccessible::LineBoundary, &stockStart, &stockEnd));
    QCOMPARE(QPair(start, end), QPair(stockStart, stockEnd));
    QCOMPARE(ours->textAtOffset(2, QAccessible::NoBoundary, &start, &end), Clusters);
}

void tst_ListBoxAccessible::caretStopsAsTheStockBox_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::newRow("Right through every line") << 0 << int(Qt::Key_Right);
    QTest::newRow("Left back from the end") << -1 << int(Qt::Key_Left);
}

// Arrows over the table, right-to-left line included; the caret of each box as its reader
// reports it.
void tst_ListBoxAccessible::caretStopsAsTheStockBox() {
    QFETCH(int, from);
    QFETCH(int, key);
    const int count = TextOf(stock)->characterCount();
    // The table's -1 stands for the end of the text, whose offset is known only once the stock box
    // holds it.
    const int start = from < 0 ? count : from;
    TextOf(memo)->setCursorPosition(start);
    TextOf(stock)->setCursorPosition(start);
    QCOMPARE(TextOf(memo)->cursorPosition(), start);
    QCOMPARE(CaretStops(memo, Qt::Key(key), 45), CaretStops(stock, Qt::Key(key), 45));
}

void tst_ListBoxAccessible::selectionAsTheStockBox() {
    for (QWidget *box : {static_cast<QWidget *>(memo), static_cast<QWidget *>(stock)}) {
        TextOf(box)->setCursorPosition(0);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    }
    int start = -1;
    int end = -1;
    int stockStart = -1;
    int stockEnd = -1;
    TextOf(memo)->selection(0, &start, &end);
    TextOf(stock)->selection(0, &stockStart, &stockEnd);
    QCOMPARE(QPair(start, end), QPair(stockStart, stockEnd));
    // Two presses cover five units: one for the letter, then four for the thumb and its skin tone,
    // each of which is a surrogate pair.
    QCOMPARE(QPair(start, end), QPair(0, 5));
    QCOMPARE(TextOf(memo)->selectionCount(), 1);
    QCOMPARE(memo->selectedText(), QString::fromUtf8("a👍🏽"));

    // Set by a reader: across a line break, and an end inside a character taking it whole.
    TextOf(memo)->setSelection(0, 5, 7);
    TextOf(memo)->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(5, 7));
    QCOMPARE(memo->selectedText(), QStringLiteral("b\r\n"));
    // The family is one character from 7 to 15, three surrogate pairs held together by two
    // joiners. An end at 9 lies inside it and moves out to 15.
    TextOf(memo)->setSelection(0, 5, 9);
    TextOf(memo)->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(5, 15));
    QCOMPARE(memo->selectedText(), QString::fromUtf8("b\r\n👨‍👩‍👧"));
    // Offset 2 falls between the halves of a surrogate pair; the selection still takes the thumb
    // with its skin tone, from 1 to 5.
    TextOf(memo)->setSelection(0, 1, 2);
    QCOMPARE(memo->selectedText(), QString::fromUtf8("👍🏽"));
    TextOf(memo)->removeSelection(0);
    QCOMPARE(TextOf(memo)->selectionCount(), 0);
}

void tst_ListBoxAccessible::offsetsCountALineBreakAsOne() {
    // The box's own positions count CR LF as two; a reader's count it as one.
    memo->SetText(QStringLiteral("ab\r\ncd"));
    // Position 5 lies after 'a', 'b', CR, LF and 'c'; for a reader that is offset 4. The way back
    // below turns offset 3 into position 4, the start of "cd".
    memo->SetSelStart(5);
    QCOMPARE(TextOf(memo)->cursorPosition(), 4);
    QCOMPARE(TextOf(memo)->characterCount(), 5);
    TextOf(memo)->setCursorPosition(3);
    QCOMPARE(memo->SelStart(), 4);
}

void tst_ListBoxAccessible::characterCountFollowsEdits() {
    QAccessibleTextInterface *text = TextOf(memo);
    // Works the count out from the whole buffer at each call, so a count that the interface keeps
    // up to date edit by edit would show any drift against it.
    const auto expected = [this] {
        return int(AccessibleOffsetOf(memo->Buffer(), memo->Buffer().Size()));
    };
    memo->setFocus();
    QCOMPARE(text->characterCount(), expected());
    memo->SetSelStart(3);
    QTest::keyClicks(memo, QStringLiteral("x"));
    TypeKeyText(memo, QString::fromUtf8("😀"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(text->characterCount(), expected());
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text->characterCount(), expected());
    // Undoing takes back edits of several kinds, among them the pasted line break, and the count
    // has to shrink or grow with each.
    for (int i = 0; i < 4; ++i) {
        memo->undo();
        QCOMPARE(text->characterCount(), expected());
    }
    memo->redo();
    QCOMPARE(text->characterCount(), expected());
    memo->SetText(QStringLiteral("whole\r\nnew"));
    QCOMPARE(text->characterCount(), 9);
    memo->undo();
    QCOMPARE(text->characterCount(), expected());
    QCOMPARE(text->text(0, text->characterCount()),
             AccessibleText(memo->Buffer(), 0, memo->Buffer().Size()));
}

void tst_ListBoxAccessible::editsThroughTheInterface() {
    memo->SetText(QStringLiteral("one\r\ntwo"));
    QAccessibleEditableTextInterface *edit =
        QAccessible::queryAccessibleInterface(memo)->editableTextInterface();
    // Offset 4 is the start of "two", after "one" and one unit for the break. The '\n' handed in
    // is stored as CR LF, like the breaks already there.
    edit->insertText(4, QStringLiteral("new\n"));
    QCOMPARE(memo->Text(), QStringLiteral("one\r\nnew\r\ntwo"));
    edit->deleteText(0, 4);
    QCOMPARE(memo->Text(), QStringLiteral("new\r\ntwo"));
    // The end is exclusive: 4 to 7 is "two", the last three units of "new\ntwo".
    edit->replaceText(4, 7, QStringLiteral("2"));
    QCOMPARE(memo->Text(), QStringLiteral("new\r\n2"));
    // Each edit is one step to undo.
    memo->undo();
    QCOMPARE(memo->Text(), QStringLiteral("new\r\ntwo"));
    memo->undo();
    QCOMPARE(memo->Text(), QStringLiteral("one\r\nnew\r\ntwo"));
}

void tst_ListBoxAccessible::readOnlyBoxTakesNoEdits() {
    memo->SetText(QStringLiteral("kept"));
    memo->setReadOnly(true);
    QAccessibleEditableTextInterface *edit =
        QAccessible::queryAccessibleInterface(memo)->editableTextInterface();
    edit->insertText(0, QStringLiteral("x"));
    edit->deleteText(0, 2);
    QCOMPARE(memo->Text(), QStringLiteral("kept"));
}

void tst_ListBoxAccessible::characterGeometry() {
    memo->SetText(QStringLiteral("abc\r\ndef"));
    QAccessibleTextInterface *text = TextOf(memo);
    for (int offset = 0; offset < 7; ++offset) {
        if (offset == 3)
            continue; // the line break
        // The rectangle is in screen coordinates, as offsetAtPoint expects, so its centre can go
        // straight back in and must name the same character.
        const QRect rect = text->characterRect(offset);
        QVERIFY2(rect.width() > 0 && rect.height() == memo->RowHeight(),
                 qPrintable(QString::number(offset)));
        QCOMPARE(text->offsetAtPoint(rect.center()), offset);
    }
    // Rows one under the other.
    QVERIFY(text->characterRect(4).top() >= text->characterRect(0).bottom());
    // A point above and to the left of the text area belongs to no character, and the answer is
    // -1, not the nearest offset.
    QCOMPARE(text->offsetAtPoint(memo->viewport()->mapToGlobal(QPoint(-5, -5))), -1);
}

void tst_ListBoxAccessible::wrappedRowsAreLines() {
    // A narrow box wraps the item; each row reads as a line, the blank it wrapped at left out,
    // as the stock box reads its rows.
    memo->setFixedWidth(120);
    memo->SetText(QStringLiteral("alpha beta gamma delta epsilon\r\nzeta"));
    // The new width takes effect through events, so the test waits until the first item really has
    // several rows before it asks about them.
    QTRY_VERIFY(memo->RowsOfLine(0) > 1);
    QAccessibleTextInterface *text = TextOf(memo);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end).trimmed(),
             text->textAtOffset(1, QAccessible::LineBoundary, &start, &end));
    QCOMPARE(start, 0);
    // The item is 30 units long, so an end below 30 shows that the range stops at the first row
    // and not at the line break.
    QVERIFY(end < 30);
    const QString second = text->textAfterOffset(1, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, int(text->text(0, 40).indexOf(second)));
    QVERIFY(!second.startsWith(u' '));
    // The item as a paragraph.
    QCOMPARE(text->textAtOffset(1, QAccessible::ParagraphBoundary, &start, &end),
             QStringLiteral("alpha beta gamma delta epsilon"));
    QCOMPARE(text->textAfterOffset(1, QAccessible::ParagraphBoundary, &start, &end),
             QStringLiteral("zeta"));
}

void tst_ListBoxAccessible::farLinesOfALongList() {
    QString list;
    for (int i = 0; i < 200000; ++i)
        list += QStringLiteral("item %1\r\n").arg(i);
    memo->SetText(list);
    // The caret stays at the top; the reader asks about the last lines.
    QAccessibleTextInterface *text = TextOf(memo);
    const int count = text->characterCount();
    // Each of the 200000 items ends in CR LF, two units in the list but one to a reader, so one
    // unit an item is taken off.
    QCOMPARE(count, int(list.size() - 200000));
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(count - 3, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("item 199999"));
    // The text ends in a break, at offset count - 1, and the last item stops just before it. count
    // - 3 lies among that item's digits, not on the empty line after the break.
    QCOMPARE(end, count - 1);
    QCOMPARE(text->textBeforeOffset(count - 3, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("item 199998"));
    QCOMPARE(text->text(start, end), QStringLiteral("item 199998"));
}

QTEST_MAIN(tst_ListBoxAccessible)
#include "tst_listboxaccessible.moc"
