/*
 * Checks the caret, selection, scrolling and margin calls of TVexilMemo, mostly through tables of
 * rows with a number going in and a position or line coming out. init shows a new box for each
 * test and cleanup destroys it, so the tests can run in any order. Positions are UTF-16 units in a
 * text whose line breaks are CR LF, which makes a break and an emoji two units each, and lines
 * count from 0. Many rows use positions inside such a pair or numbers as far out as INT_MIN and
 * INT_MAX, where the calls must clamp, refuse or do nothing as the row says.
 */
#include "tests/controls/ShownMemo.h"

#include <QApplication>
#include <QClipboard>

#include <climits>

namespace {

// Items "line 0" to "line <count - 1>", each followed by CR LF.
QString NumberedLines(int count, int width = 0) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1").arg(i, width, 10, QLatin1Char('0')) + "\r\n";
    return text;
}

// One character outside the BMP, a surrogate pair of two units; position 1 of it is the inside of
// a character.
const QString Emoji = QString::fromUcs4(U"\U0001F600");

} // namespace

// The caret and view operations of the list editor, and positions that fall inside a
// character.
class tst_MemoCaret : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineToCharNo_data();
    void lineToCharNo();
    void lineMinusOneIsTheCaretsLine();
    void charToLine_data();
    void charToLine();
    void charMinusOneIsWhereTheSelectionBegins();
    void selectLine_data();
    void selectLine();
    void selectLineOfNoLineChangesNothing_data();
    void selectLineOfNoLineChangesNothing();
    void selectCurrentLine_data();
    void selectCurrentLine();
    void moveCursorAtEOL_data();
    void moveCursorAtEOL();
    void caretOperationsScrollTheCaretIntoView_data();
    void caretOperationsScrollTheCaretIntoView();
    void scrollAtTop_data();
    void scrollAtTop();
    void scrollAtEnd();
    void centerInView_data();
    void centerInView();
    void centerInViewCountsWrappedRows();
    void centerInViewWithoutArgumentTakesTheCaretsLine();
    void centerInViewOfAnyNumber_data();
    void centerInViewOfAnyNumber();
    void cursorToChar();
    void cursorToCharFarBelowTheView();
    void cursorToCharOfNegativePoints_data();
    void cursorToCharOfNegativePoints();
    void caretToChar_data();
    void caretToChar();
    void positionsPast65535();
    void setMargins();
    void marginsShowTheTextBackground();
    void resizingDropsTheMargins();
    void marginsOfAnySize_data();
    void marginsOfAnySize();
    void setSelStartInsideACharacter_data();
    void setSelStartInsideACharacter();
    void editingNeverSplitsALineBreak_data();
    void editingNeverSplitsALineBreak();
    void positionsOfAnySize_data();
    void positionsOfAnySize();
    void aMegabyteLine();
    void anEmptyText();

private:
    // The point of position units in client coordinates.
    QPoint pointOf(int units) const;

    // Owns the window and the box. window and memo only point into it and are valid from init
    // until cleanup.
    std::unique_ptr<TShownMemo> shown;
    QWidget *window = nullptr;
    TVexilMemo *memo = nullptr;
};

void tst_MemoCaret::init() {
    shown = std::make_unique<TShownMemo>();
    window = shown->Window.get();
    memo = shown->Memo;
    QVERIFY(QTest::qWaitForWindowExposed(window));
    memo->setFocus();
}

void tst_MemoCaret::cleanup() {
    shown.reset();
}

// Moves the caret to units and drops the selection, although it is const, because the caret is
// what turns a position in units into the one PointOf takes. Tests that need their own caret or
// selection must set it after this call.
QPoint tst_MemoCaret::pointOf(int units) const {
    memo->SetSelStart(units);
    const QPoint inTextArea = memo->PointOf(memo->Caret());
    // Into the character a little, so that it is the nearest one.
    return inTextArea + QPoint(1, 2) + memo->viewport()->geometry().topLeft() -
           memo->contentsRect().topLeft();
}

void tst_MemoCaret::lineToCharNo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("position");
    QTest::newRow("first line") << "ab\r\ncde" << 0 << 0;
    QTest::newRow("second line") << "ab\r\ncde" << 1 << 4;
    QTest::newRow("past the last line") << "ab\r\ncde" << 2 << -1;
    QTest::newRow("final empty line") << "ab\r\n" << 1 << 4;
    QTest::newRow("past the final empty line") << "ab\r\n" << 2 << -1;
    QTest::newRow("empty text") << "" << 0 << 0;
    QTest::newRow("empty text, line 1") << "" << 1 << -1;
    // The emoji takes units 0 and 1, and CR LF takes 2 and 3, so the next line starts at 4. A
    // count in whole characters would give 3.
    QTest::newRow("after a surrogate pair") << Emoji + "\r\nx" << 1 << 4;
    QTest::newRow("empty lines") << "\r\n\r\n\r\n" << 2 << 4;
    // -1 is left out of this table as a line number, since it asks for the caret's line; other
    // negative numbers name no line and give -1.
    QTest::newRow("-2") << "ab\r\ncde" << -2 << -1;
    QTest::newRow("most negative") << "ab\r\ncde" << INT_MIN << -1;
    QTest::newRow("largest") << "ab\r\ncde" << INT_MAX << -1;
}

void tst_MemoCaret::lineToCharNo() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, position);
    memo->SetText(text);
    QCOMPARE(memo->LineToCharNo(line), position);
}

void tst_MemoCaret::lineMinusOneIsTheCaretsLine() {
    memo->SetText("ab\r\ncd\r\nef");
    // Lines start at 0, 4 and 8. Position 5 is on the second, so its start is 4.
    memo->SetSelStart(5);
    QCOMPARE(memo->LineToCharNo(-1), 4);
    QCOMPARE(memo->CurLineToCharNo(), 4);
    // The caret stands at the end of the selection.
    memo->SetSelStart(1);
    // The selection runs from 1 to 8, and the caret at 8 is on the third line. Going by where the
    // selection begins would give 0.
    memo->SetSelLength(7);
    QCOMPARE(memo->CurLineToCharNo(), 8);
}

void tst_MemoCaret::charToLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("line");
    QTest::newRow("start") << "ab\r\ncd\r\n" << 0 << 0;
    QTest::newRow("CR") << "ab\r\ncd\r\n" << 2 << 0;
    QTest::newRow("LF") << "ab\r\ncd\r\n" << 3 << 0;
    QTest::newRow("after the break") << "ab\r\ncd\r\n" << 4 << 1;
    QTest::newRow("final empty line") << "ab\r\ncd\r\n" << 8 << 2;
    // Numbers out of range are clamped here, to the last line or the first, where LineToCharNo
    // answers -1.
    QTest::newRow("past the end") << "ab\r\ncd\r\n" << 100 << 2;
    QTest::newRow("largest") << "ab\r\ncd\r\n" << INT_MAX << 2;
    QTest::newRow("-5") << "ab\r\ncd\r\n" << -5 << 0;
    QTest::newRow("most negative") << "ab\r\ncd\r\n" << INT_MIN << 0;
    QTest::newRow("inside a pair") << Emoji + "\r\nx" << 1 << 0;
    QTest::newRow("after a pair") << Emoji + "\r\nx" << 4 << 1;
    QTest::newRow("empty text") << "" << 3 << 0;
}

void tst_MemoCaret::charToLine() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, line);
    memo->SetText(text);
    QCOMPARE(memo->CharToLine(position), line);
}

void tst_MemoCaret::charMinusOneIsWhereTheSelectionBegins() {
    memo->SetText("ab\r\ncd\r\nef");
    memo->SetSelStart(5);
    QCOMPARE(memo->CharToLine(-1), 1);
    memo->SetSelStart(1);
    memo->SetSelLength(8);
    QCOMPARE(memo->CharToLine(-1), 0);
}

void tst_MemoCaret::selectLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("second line") << "ab\r\ncde" << 1 << 4 << 3;
    QTest::newRow("first line, without its break") << "ab\r\ncde" << 0 << 0 << 2;
    // An empty item is a valid line: the selection is empty and sits at its start, 4, after the
    // two units of "ab" and the two of its break.
    QTest::newRow("empty item") << "ab\r\n\r\ncd" << 1 << 4 << 0;
    QTest::newRow("final empty line") << "ab\r\n" << 1 << 4 << 0;
    QTest::newRow("surrogate pair") << "x\r\n" + Emoji + "y" << 1 << 3 << 3;
}

void tst_MemoCaret::selectLine() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, start);
    QFETCH(int, length);
    memo->SetText(text);
    memo->SelectLine(line);
    QCOMPARE(memo->SelStart(), start);
    QCOMPARE(memo->SelLength(), length);
    // The caret is at the end of the line.
    QCOMPARE(memo->CaretToChar(), start + length);
}

void tst_MemoCaret::selectLineOfNoLineChangesNothing_data() {
    QTest::addColumn<int>("line");
    QTest::newRow("past the last line") << 2;
    // -1 does not stand for the caret's line here, as it does in LineToCharNo. It names no line,
    // and the selection from 4 to 6 must stay.
    QTest::newRow("-1") << -1;
    QTest::newRow("most negative") << INT_MIN;
    QTest::newRow("largest") << INT_MAX;
}

void tst_MemoCaret::selectLineOfNoLineChangesNothing() {
    QFETCH(int, line);
    memo->SetText("ab\r\ncde");
    memo->SetSelStart(4);
    memo->SetSelLength(2);
    memo->SelectLine(line);
    QCOMPARE(memo->SelStart(), 4);
    QCOMPARE(memo->SelLength(), 2);
}

void tst_MemoCaret::selectCurrentLine_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedLength");
    QTest::newRow("caret inside a line") << 6 << 0 << 4 << 3;
    QTest::newRow("caret at the end of a line") << 7 << 0 << 4 << 3;
    QTest::newRow("selection over two lines: where it begins") << 1 << 5 << 0 << 2;
    QTest::newRow("empty text") << 0 << 0 << 0 << 0;
}

void tst_MemoCaret::selectCurrentLine() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, selectedStart);
    QFETCH(int, selectedLength);
    // The table has no text column; the row's name picks the empty text, so renaming that row
    // changes what it tests.
    memo->SetText(QTest::currentDataTag() == QByteArray("empty text") ? "" : "ab\r\ncde\r\nf");
    memo->SetSelStart(start);
    memo->SetSelLength(length);
    memo->SelectCurrentLine();
    QCOMPARE(memo->SelStart(), selectedStart);
    QCOMPARE(memo->SelLength(), selectedLength);
}

void tst_MemoCaret::moveCursorAtEOL_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("caret");
    QTest::newRow("middle of line 3") << 13 << 0 << 12;
    QTest::newRow("selection ending on line 2") << 1 << 9 << 8;
    QTest::newRow("end of the text") << 19 << 0 << 16;
}

// The caret ends at the start of the line it was on, not at that line's end, and the selection is
// gone. A caret at 13 on the line from 12 goes to 12; a selection from 1 to 10 ends on the line
// from 8 and leaves the caret at 8.
void tst_MemoCaret::moveCursorAtEOL() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, caret);
    // Lines start at 0, 4, 8, 12 and 16.
    memo->SetText("aa\r\nbb\r\ncc\r\ndd\r\nxyz");
    memo->SetSelStart(start);
    memo->SetSelLength(length);
    memo->MoveCursorAtEOL();
    QCOMPARE(memo->SelStart(), caret);
    QCOMPARE(memo->SelLength(), 0);
}

void tst_MemoCaret::caretOperationsScrollTheCaretIntoView_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("SelectLine") << "SelectLine";
    QTest::newRow("SelectCurrentLine") << "SelectCurrentLine";
    QTest::newRow("MoveCursorAtEOL") << "MoveCursorAtEOL";
}

void tst_MemoCaret::caretOperationsScrollTheCaretIntoView() {
    QFETCH(QString, operation);
    memo->SetText(NumberedLines(1000));
    // The caret goes to line 900 without the view following it.
    memo->SetSelStart(memo->LineToCharNo(900) + 2);
    // A line is in view from the top line up to, but not including, top plus the rows on screen.
    // This takes each line to be one row, which holds for these short items.
    const auto shown = [this](int line) {
        const int top = memo->FirstVisibleLine();
        return line >= top && line < top + memo->RowsOnScreen();
    };
    QVERIFY(!shown(900));
    if (operation == "SelectLine") {
        memo->SetSelection(0, 0, TPlainTextBox::TScroll::No);
        memo->SelectLine(900);
    } else if (operation == "SelectCurrentLine") {
        memo->SelectCurrentLine();
    } else {
        memo->MoveCursorAtEOL();
    }
    QCOMPARE(memo->CharToLine(memo->CaretToChar()), 900);
    QVERIFY(shown(900));
}

void tst_MemoCaret::scrollAtTop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("after the first character") << "abc" << 1;
    // The caret lands at 1, except where the first character takes two units, a break or a
    // surrogate pair; position 1 would then lie inside it, and the caret stays at 0.
    QTest::newRow("a line break first: before it") << "\r\nabc" << 0;
    QTest::newRow("a surrogate pair first: before it") << Emoji + "x" << 0;
}

void tst_MemoCaret::scrollAtTop() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    memo->SetText(text + NumberedLines(500));
    // Starts with everything selected and the view far down, so that the caret, the selection and
    // the view all have to change.
    memo->selectAll();
    memo->ScrollLineToRow(300, 0);
    memo->ScrollAtTop();
    QCOMPARE(memo->SelStart(), caret);
    QCOMPARE(memo->SelLength(), 0);
    QCOMPARE(memo->FirstVisibleLine(), 0);
}

void tst_MemoCaret::scrollAtEnd() {
    memo->SetText(NumberedLines(500) + "last");
    memo->SetSelStart(3);
    memo->SetSelLength(4);
    memo->ScrollAtEnd();
    QCOMPARE(memo->SelStart(), int(memo->Text().size()));
    QCOMPARE(memo->SelLength(), 0);
    const int top = memo->FirstVisibleLine();
    QVERIFY(top > 0);
    QVERIFY(top + memo->RowsOnScreen() >= 500);
}

void tst_MemoCaret::centerInView_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("top");
    // 533 / 11 = 48.45 rows, so 48, and half of them 24: the line goes to row 23.
    QTest::newRow("middle") << 533 << 100 << 77;
    QTest::newRow("near the start") << 533 << 10 << 0;
    // An even half gives up one row and an odd half does not: 5 / 2 = 2 puts the line on row 1,
    // with the top at 100 - 1 = 99, while 7 / 2 = 3 leaves it on row 3, with the top at 97.
    QTest::newRow("5 rows: row 1") << 55 << 100 << 99;
    QTest::newRow("7 rows: row 3") << 77 << 100 << 97;
    QTest::newRow("one row: top") << 11 << 100 << 100;
}

void tst_MemoCaret::centerInView() {
    QFETCH(int, clientHeight);
    QFETCH(int, line);
    QFETCH(int, top);
    SetTextAreaHeight(*shown, clientHeight);
    memo->SetText(NumberedLines(1000));
    memo->SetSelStart(5);
    memo->SetSelLength(3);
    // Scrolled away first, so that the expected top line cannot be left over from an earlier view.
    memo->ScrollLineToRow(500, 0);
    memo->CenterInView(line);
    QCOMPARE(memo->FirstVisibleLine(), top);
    // Neither the caret nor the selection moves.
    QCOMPARE(memo->SelStart(), 5);
    QCOMPARE(memo->SelLength(), 3);
}

void tst_MemoCaret::centerInViewCountsWrappedRows() {
    // Every line wraps onto several rows; the line still lands on row 23 of the view.
    SetTextAreaHeight(*shown, 533);
    memo->setFixedWidth(150);
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QString("word ").repeated(1 + i % 7) + "\r\n";
    memo->SetText(text);
    QTRY_VERIFY(memo->RowsOfLine(6) > 1);
    memo->CenterInView(200);
    // The point counts from the top of the text area, so dividing by the row height gives the row
    // on which the line starts.
    const int row = memo->PointOf(memo->Buffer().LineStart(200)).y() / memo->RowHeight();
    QCOMPARE(row, 23);
    // The rows above it are rows of wrapped lines, not whole lines.
    QVERIFY(memo->FirstVisibleLine() > 200 - 23);
}

void tst_MemoCaret::centerInViewWithoutArgumentTakesTheCaretsLine() {
    SetTextAreaHeight(*shown, 533);
    memo->SetText(NumberedLines(1000));
    // The selection begins on line 10 and ends, with the caret, on line 100.
    const int line10 = memo->LineToCharNo(10);
    memo->SetSelStart(line10);
    memo->SetSelLength(memo->LineToCharNo(100) + 2 - line10);
    memo->CenterInView();
    QCOMPARE(memo->FirstVisibleLine(), 77);
}

void tst_MemoCaret::centerInViewOfAnyNumber_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("atTheEnd");
    // An explicit -1 is an ordinary number below the first line and is not the same as leaving the
    // argument out.
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("most negative") << INT_MIN << false;
    QTest::newRow("past the last line") << 5000 << true;
    QTest::newRow("largest") << INT_MAX << true;
}

void tst_MemoCaret::centerInViewOfAnyNumber() {
    QFETCH(int, line);
    QFETCH(bool, atTheEnd);
    SetTextAreaHeight(*shown, 533);
    memo->SetText(NumberedLines(1000));
    memo->ScrollLineToRow(500, 0);
    memo->CenterInView(line);
    const int top = memo->FirstVisibleLine();
    if (atTheEnd)
        QVERIFY(top + memo->RowsOnScreen() >= 1000);
    else
        QCOMPARE(top, 0);
}

void tst_MemoCaret::cursorToChar() {
    memo->SetText("ab\r\n" + Emoji + "cd\r\nlast");
    // Position 5, inside the emoji, is left out because pointOf would set the caret to 4 and the
    // answer could not be 5.
    for (const int position : {0, 1, 4, 6, 7, 10, 12})
        QCOMPARE(memo->CursorToChar(pointOf(position)), position);
}

// A point far below the view stands for the row just below it, however long the text.
void tst_MemoCaret::cursorToCharFarBelowTheView() {
    memo->SetText(NumberedLines(200000));
    memo->ScrollLineToRow(1000, 0);
    // The top line plus the rows on screen is the first line below the view, and both far points
    // must give it. INT_MAX also shows that the row is worked out without overflowing.
    const int below = memo->FirstVisibleLine() + memo->RowsOnScreen();
    QCOMPARE(memo->CharToLine(memo->CursorToChar(QPoint(3, INT_MAX))), below);
    QCOMPARE(memo->CharToLine(memo->CursorToChar(QPoint(3, 1000000))), below);
}

void tst_MemoCaret::cursorToCharOfNegativePoints_data() {
    QTest::addColumn<QPoint>("point");
    QTest::newRow("x -1") << QPoint(-1, 20);
    QTest::newRow("y -1") << QPoint(20, -1);
    QTest::newRow("both most negative") << QPoint(INT_MIN, INT_MIN);
}

void tst_MemoCaret::cursorToCharOfNegativePoints() {
    QFETCH(QPoint, point);
    memo->SetText(NumberedLines(100));
    memo->ScrollLineToRow(50, 0);
    QCOMPARE(memo->CursorToChar(point), 0);
}

void tst_MemoCaret::caretToChar_data() {
    QTest::addColumn<int>("caret");
    QTest::newRow("start") << 0;
    QTest::newRow("after a surrogate pair") << 6;
    QTest::newRow("start of a line") << 10;
    QTest::newRow("end of the text") << 14;
}

void tst_MemoCaret::caretToChar() {
    QFETCH(int, caret);
    memo->SetText("ab\r\n" + Emoji + "cd\r\nlast");
    memo->SetSelStart(caret);
    QCOMPARE(memo->CaretToChar(), caret);
}

void tst_MemoCaret::positionsPast65535() {
    // 2000 lines of 50 units: every position is exact, not cut to 16 bits.
    memo->SetText(NumberedLines(2000, 43));
    const int position = memo->LineToCharNo(1500) + 7;
    // "line " and 43 digits make 48 units, and the break makes 50. The position is 75007, which
    // cut to 16 bits would be 9471.
    QCOMPARE(position, 1500 * 50 + 7);
    QCOMPARE(memo->CharToLine(position), 1500);
    memo->SetSelStart(position);
    QCOMPARE(memo->SelStart(), position);
    memo->SetSelLength(0);
    QCOMPARE(memo->CaretToChar(), position);
    QCOMPARE(memo->CursorToChar(pointOf(position)), position);
    // The caret out of view, above it, is still found.
    memo->ScrollLineToRow(1900, 0);
    QCOMPARE(memo->CaretToChar(), position);
}

void tst_MemoCaret::setMargins() {
    memo->SetText(NumberedLines(50));
    const QRect full = memo->viewport()->geometry();
    memo->SetMargins(10, 20, 5);
    // The right and bottom edges move inwards, so their adjustments are negative. The last
    // argument is used for both top and bottom.
    QCOMPARE(memo->viewport()->geometry(), full.adjusted(10, 5, -20, -5));
    // Client coordinates still count from the box's client area: the first character is at the
    // left and top margins.
    QCOMPARE(memo->CursorToChar(QPoint(11, 7)), 0);
    // This point is inside the margins, outside the text area, and still gives the nearest
    // character.
    QCOMPARE(memo->CursorToChar(QPoint(2, 2)), 0);
    // Margins are worked out from the client area again, not added to the last ones.
    memo->SetMargins(3, 4, 2);
    QCOMPARE(memo->viewport()->geometry(), full.adjusted(3, 2, -4, -2));
}

void tst_MemoCaret::marginsShowTheTextBackground() {
    memo->SetText(NumberedLines(50));
    memo->SetMargins(12, 12, 12);
    const QImage image = memo->grab().toImage();
    const QColor paper = memo->palette().color(QPalette::Base);
    const QPoint client = memo->contentsRect().topLeft();
    // Six pixels in is the middle of a margin 12 wide: the first point is in the left one and the
    // second in the top one. Both must have the text's background colour.
    QCOMPARE(image.pixelColor(client + QPoint(6, 40)), paper);
    QCOMPARE(image.pixelColor(client + QPoint(40, 6)), paper);
}

void tst_MemoCaret::resizingDropsTheMargins() {
    const QRect full = memo->viewport()->geometry();
    memo->SetMargins(10, 20, 5);
    QCOMPARE(memo->viewport()->geometry(), full.adjusted(10, 5, -20, -5));
    window->resize(410, 300);
    // The box takes all 10 pixels of extra width and keeps nothing of the margins, so whoever
    // wants them must call SetMargins again after a resize. The new size arrives through events,
    // hence the wait.
    QTRY_COMPARE(memo->viewport()->geometry(), full.adjusted(0, 0, 10, 0));
}

void tst_MemoCaret::marginsOfAnySize_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("topBottom");
    QTest::newRow("negative") << -5 << -5 << -5;
    QTest::newRow("most negative") << INT_MIN << INT_MIN << INT_MIN;
    QTest::newRow("wider than the box") << 5000 << 5000 << 5000;
    QTest::newRow("largest") << INT_MAX << INT_MAX << INT_MAX;
}

void tst_MemoCaret::marginsOfAnySize() {
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, topBottom);
    memo->SetText(NumberedLines(50));
    const QRect full = memo->viewport()->geometry();
    memo->SetMargins(left, right, topBottom);
    const QRect text = memo->viewport()->geometry();
    // Negative margins must not push the text area out of the box, and margins wider than the box
    // may leave it empty.
    QVERIFY(full.contains(text) || text.isEmpty());
    // The box stays usable.
    memo->SetSelStart(9);
    QCOMPARE(memo->SelStart(), 9);
    memo->CenterInView(30);
    QVERIFY(memo->CursorToChar(QPoint(3, 3)) >= 0);
}

void tst_MemoCaret::setSelStartInsideACharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("caret");
    // A position inside a character goes back to where the character starts: 3 is between the
    // halves of the pair at 2, so the caret stands at 2.
    QTest::newRow("inside a surrogate pair: before it") << "ab" + Emoji + "xyz" << 3 << 2;
    QTest::newRow("between CR and LF: before CR") << "ab\r\ncd" << 3 << 2;
    QTest::newRow("the only character") << Emoji << 1 << 0;
    QTest::newRow("after the pair") << "ab" + Emoji + "xyz" << 4 << 4;
}

void tst_MemoCaret::setSelStartInsideACharacter() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, caret);
    memo->SetText(text);
    memo->SetSelStart(position);
    QCOMPARE(memo->SelStart(), caret);
    QCOMPARE(memo->SelLength(), 0);
}

void tst_MemoCaret::editingNeverSplitsALineBreak_data() {
    // A caret between CR and LF, set through the positions in units or in bytes, moves out of
    // the line break, so that no edit splits it.
    QTest::addColumn<bool>("inBytes");
    // In "ab\r\ncd" position 3 is between CR and LF. The text is all ASCII, so a byte and a unit
    // are the same number here.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typing after SetSelStart") << false << 3 << 3 << "x"
                                              << "abx\r\ncd";
    QTest::newRow("typing") << true << 3 << 3 << "x"
                            << "abx\r\ncd";
    QTest::newRow("backspace") << true << 3 << 3 << "\b"
                               << "a\r\ncd";
    QTest::newRow("delete") << true << 3 << 3 << "\x7f"
                            << "abcd";
    QTest::newRow("paste") << true << 3 << 3 << "\x16"
                           << "abz\r\ncd";
    QTest::newRow("enter") << true << 3 << 3 << "\r"
                           << "ab\r\n\r\ncd";
    // A selection grows outwards to take the whole break: from 3 to 5 it begins at 2 and loses CR,
    // LF and 'c'; from 1 to 3 it ends at 4 and loses 'b' and the break. An empty one at 3 goes
    // back to 2.
    QTest::newRow("typing over a selection from LF") << true << 3 << 5 << "x"
                                                     << "abxd";
    QTest::newRow("typing over a selection to LF") << true << 1 << 3 << "x"
                                                   << "axcd";
    QTest::newRow("backward selection") << true << 5 << 3 << "x"
                                        << "abxd";
}

void tst_MemoCaret::editingNeverSplitsALineBreak() {
    QFETCH(bool, inBytes);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    memo->SetText("ab\r\ncd");
    if (inBytes) {
        memo->SetSelection(static_cast<std::size_t>(anchor), static_cast<std::size_t>(caret));
    } else {
        // SetSelStart leaves nothing selected, so the caret column plays no part in this row.
        memo->SetSelStart(anchor);
    }
    QApplication::clipboard()->setText("z");
    // The control characters in the table stand for keys to press; other strings are typed as they
    // are. Only the paste row uses the clipboard.
    if (keys == "\b")
        QTest::keyClick(memo, Qt::Key_Backspace);
    else if (keys == "\x7f")
        QTest::keyClick(memo, Qt::Key_Delete);
    else if (keys == "\x16")
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    else if (keys == "\r")
        QTest::keyClick(memo, Qt::Key_Return);
    else
        QTest::keyClicks(memo, keys);
    QCOMPARE(memo->Text(), expected);
}

void tst_MemoCaret::positionsOfAnySize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::newRow("negative") << "abc" << -5 << 0;
    QTest::newRow("most negative") << "abc" << INT_MIN << 0;
    QTest::newRow("past the end") << "abc" << 4 << 3;
    QTest::newRow("largest") << "abc" << INT_MAX << 3;
    QTest::newRow("empty text") << "" << 2 << 0;
}

void tst_MemoCaret::positionsOfAnySize() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, start);
    memo->SetText(text);
    memo->SetSelStart(position);
    QCOMPARE(memo->SelStart(), start);
    memo->SetSelStart(0);
    memo->SetSelLength(position);
    // Each positive number in the table is at least the text's length, so the selection reaches
    // the end; a negative length selects nothing.
    QCOMPARE(memo->SelLength(), position > 0 ? int(text.size()) : 0);
    memo->SetSelStart(1);
    // Start plus length would overflow an int, so the selection must be cut to the end of the text
    // before the two are added.
    memo->SetSelLength(INT_MAX);
    QCOMPARE(memo->SelStart() + memo->SelLength(), int(text.size()));
}

void tst_MemoCaret::aMegabyteLine() {
    const QString line = QString("ab").repeated(500000) + Emoji;
    memo->SetText("x\r\n" + line + "\r\ny");
    memo->SelectLine(1);
    QCOMPARE(memo->SelStart(), 3);
    QCOMPARE(memo->SelLength(), int(line.size()));
    // The line starts at 3 and its emoji at 3 + 1000000. One unit further is inside the pair, and
    // the caret goes back to the emoji's start.
    memo->SetSelStart(3 + 1000001);
    QCOMPARE(memo->SelStart(), 3 + 1000000);
    QCOMPARE(memo->CharToLine(3 + 999999), 1);
    // The third line comes after "x" and its break, 3 units, the 1000002 units of the long line
    // and that line's own break, so it starts at 1000007.
    QCOMPARE(memo->LineToCharNo(2), 3 + int(line.size()) + 2);
}

void tst_MemoCaret::anEmptyText() {
    QCOMPARE(memo->LineToCharNo(0), 0);
    QCOMPARE(memo->CurLineToCharNo(), 0);
    QCOMPARE(memo->CharToLine(0), 0);
    QCOMPARE(memo->CaretToChar(), 0);
    QCOMPARE(memo->CursorToChar(QPoint(50, 50)), 0);
    memo->SelectLine(0);
    memo->SelectCurrentLine();
    memo->MoveCursorAtEOL();
    memo->ScrollAtTop();
    QCOMPARE(memo->SelStart(), 0);
    memo->ScrollAtEnd();
    memo->CenterInView(3);
    memo->CenterInView();
    memo->SetMargins(4, 4, 4);
    QCOMPARE(memo->SelStart(), 0);
    QCOMPARE(memo->SelLength(), 0);
    QCOMPARE(memo->FirstVisibleLine(), 0);
}

QTEST_MAIN(tst_MemoCaret)
#include "tst_memocaret.moc"
