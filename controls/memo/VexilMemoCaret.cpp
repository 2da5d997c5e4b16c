// Caret and view operations of the list editor, and the conversions between the UTF-16
// positions they take and the byte positions of the text, which go through the UTF-16 position
// of every 1024th line (TextBuffer.h), so none costs a walk from the top.

#include "controls/memo/VexilMemo.h"

#include "core/ViewEstimates.h"

#include <QResizeEvent>

#include <algorithm>
#include <climits>

int TVexilMemo::UnitOfByte(std::size_t byte) const {
    return static_cast<int>(std::min<std::int64_t>(Buffer().UnitsAt(byte), INT_MAX));
}

std::size_t TVexilMemo::ByteOfUnit(qint64 units, TRound round) const {
    return Buffer().PositionOfUnits(units, round);
}

int TVexilMemo::SelStart() const {
    return UnitOfByte(SelectionStart());
}

void TVexilMemo::SetSelStart(int value) {
    const std::size_t position = ByteOfUnit(value, TRound::Down);
    SetSelection(position, position, TScroll::No);
}

int TVexilMemo::SelLength() const {
    return UnitOfByte(SelectionEnd()) - UnitOfByte(SelectionStart());
}

void TVexilMemo::SetSelLength(int value) {
    const std::size_t start = SelectionStart();
    const qint64 end = qint64(UnitOfByte(start)) + std::max(value, 0);
    // Anchor at the start, caret at the end, scrolled into view.
    SetSelection(start, ByteOfUnit(end, TRound::Up));
}

int TVexilMemo::LineToCharNo(int Line) const {
    const TTextBuffer &text = Buffer();
    if (Line == -1)
        Line = text.LineOf(Caret());
    else if (Line < 0 || Line >= text.LineCount())
        return -1;
    return UnitOfByte(text.LineStart(Line));
}

int TVexilMemo::CurLineToCharNo() const {
    return LineToCharNo(-1);
}

int TVexilMemo::CharToLine(int CharNo) const {
    // -1 stands for the line where the selection begins, which holds the caret when nothing is
    // selected. Other positions before the text are on its first line, those after it on its
    // last.
    const TTextBuffer &text = Buffer();
    if (CharNo == -1)
        return text.LineOf(SelectionStart());
    if (CharNo <= 0)
        return 0;
    return text.LineOf(ByteOfUnit(CharNo, TRound::Down));
}

void TVexilMemo::SelectLine(int Line) {
    // A number that names no line of the text leaves the selection alone.
    const TTextBuffer &text = Buffer();
    if (Line < 0 || Line >= text.LineCount())
        return;
    SetSelection(text.LineStart(Line), text.LineEnd(Line));
}

void TVexilMemo::SelectCurrentLine() {
    SelectLine(CharToLine(-1));
}

void TVexilMemo::MoveCursorAtEOL() {
    const TTextBuffer &text = Buffer();
    const std::size_t start = text.LineStart(text.LineOf(SelectionEnd()));
    SetSelection(start, start);
}

void TVexilMemo::ScrollAtEnd() {
    const std::size_t end = Buffer().Size();
    SetSelection(end, end);
}

void TVexilMemo::ScrollAtTop() {
    SetSelStart(1);
    SetSelLength(0);
    EnsureCaretVisible();
}

int TVexilMemo::ClientHeight() const {
    const QMargins margins = viewportMargins();
    return viewport()->height() + margins.top() + margins.bottom();
}

void TVexilMemo::CenterInView(int LineNum) {
    const int fontHeight = FontHeight();
    if (fontHeight == 0)
        return;
    // The view's rows are display lines: a wrapped line takes several, and the rows above the
    // line are counted in them.
    if (LineNum < 0)
        ScrollLineToRow(0, 0);
    else
        ScrollLineToRow(LineNum, CenteredRow(ClientHeight(), fontHeight));
}

void TVexilMemo::CenterInView() {
    CenterInView(Buffer().LineOf(SelectionEnd()));
}

int TVexilMemo::CursorToChar(const QPoint &MousePosition) const {
    if (MousePosition.x() < 0 || MousePosition.y() < 0)
        return 0;
    // The point is in the client area's coordinates; the text's are those of the viewport.
    const QPoint point =
        MousePosition - (viewport()->geometry().topLeft() - contentsRect().topLeft());
    return UnitOfByte(const_cast<TVexilMemo *>(this)->PositionAt(point));
}

int TVexilMemo::CaretToChar() const {
    // The character under the caret's point is the caret's own, wherever the view stands.
    return UnitOfByte(Caret());
}

void TVexilMemo::SetMargins(int LeftMargin, int RightMargin, int TopBottomMargin) {
    const QMargins old = viewportMargins();
    const int width = viewport()->width() + old.left() + old.right();
    const int height = viewport()->height() + old.top() + old.bottom();
    const int left = std::clamp(LeftMargin, 0, width);
    const int right = std::clamp(RightMargin, 0, width - left);
    const int topBottom = std::clamp(TopBottomMargin, 0, height / 2);
    // The margins show the text's background, as the rest of the box does.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Resizing the text area for the new margins must not count as resizing the box.
    FMarginsSet = false;
    setViewportMargins(left, topBottom, right, topBottom);
    FMarginsSet = true;
}

void TVexilMemo::resizeEvent(QResizeEvent *e) {
    // The margins were worked out from the client area of their moment: once the box (and so
    // its text area) takes another size, the text fills the box again.
    if (FMarginsSet) {
        FMarginsSet = false;
        setViewportMargins(0, 0, 0, 0);
    }
    TPlainTextBox::resizeEvent(e);
}
