// Caret and view operations of the list editor, and the conversions between the UTF-16
// positions they take and Scintilla's byte positions. Every conversion goes through Scintilla's
// UTF-16 line index and then walks one line at most, so none costs a walk from the top. The
// index is built when a position is first needed and dropped by large edits of the list
// (TLineList::DropPositionIndexFor), whose cost it would multiply.

#include "controls/VexilMemo.h"

#include "core/ViewEstimates.h"

#include <QResizeEvent>

#include <algorithm>
#include <climits>

namespace {

constexpr unsigned long Utf16Index = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

} // namespace

void TVexilMemo::UsePositionIndex() const {
    if ((SendScintilla(SCI_GETLINECHARACTERINDEX) & Utf16Index) == 0)
        SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, Utf16Index);
}

int TVexilMemo::UnitOfByte(long byte) const {
    UsePositionIndex();
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(byte));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return static_cast<int>(
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), Utf16Index) +
        SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), byte));
}

long TVexilMemo::ByteOfUnit(qint64 units, TRound round) const {
    const long length = SendScintilla(SCI_GETLENGTH);
    if (units <= 0)
        return 0;
    if (units >= UnitOfByte(length))
        return length;
    // UnitOfByte built the index.
    const long line =
        SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(units), Utf16Index);
    const long lineUnits =
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), Utf16Index);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    const auto *bytes = reinterpret_cast<const char *>(SendScintilla(
        SCI_GETRANGEPOINTER, static_cast<unsigned long>(lineStart), lineEnd - lineStart));
    const std::string_view lineText(bytes, static_cast<size_t>(lineEnd - lineStart));
    return lineStart + static_cast<long>(ByteOffsetOfUnits(lineText, units - lineUnits, round));
}

long TVexilMemo::CharacterBoundaryAt(long byte, TRound round) const {
    const long length = SendScintilla(SCI_GETLENGTH);
    if (byte <= 0 || byte >= length)
        return std::clamp(byte, 0L, length);
    // A character is at most four bytes long.
    const long from = std::max(byte - 3, 0L);
    const long to = std::min(byte + 4, length);
    const auto *bytes = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    const std::string_view around(bytes, static_cast<size_t>(to - from));
    return from +
           static_cast<long>(CharacterBoundary(around, static_cast<size_t>(byte - from), round));
}

void TVexilMemo::KeepSelectionOnCharacters() {
    // Our own setters never leave an end inside a character; a selection set on Scintilla
    // directly may, and typing there would split a line break.
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const bool forward = anchor <= caret;
    const long start = CharacterBoundaryAt(std::min(anchor, caret), TRound::Down);
    const long end =
        anchor == caret ? start : CharacterBoundaryAt(std::max(anchor, caret), TRound::Up);
    if (start == std::min(anchor, caret) && end == std::max(anchor, caret))
        return;
    SendScintilla(SCI_SETANCHOR, static_cast<unsigned long>(forward ? start : end));
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(forward ? end : start));
}

int TVexilMemo::SelStart() const {
    return UnitOfByte(SendScintilla(SCI_GETSELECTIONSTART));
}

void TVexilMemo::SetSelStart(int value) {
    SendScintilla(SCI_SETEMPTYSELECTION,
                  static_cast<unsigned long>(ByteOfUnit(value, TRound::Down)));
}

int TVexilMemo::SelLength() const {
    return UnitOfByte(SendScintilla(SCI_GETSELECTIONEND)) -
           UnitOfByte(SendScintilla(SCI_GETSELECTIONSTART));
}

void TVexilMemo::SetSelLength(int value) {
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const qint64 end = qint64(UnitOfByte(start)) + std::max(value, 0);
    // Anchor at the start, caret at the end; SCI_SETSEL scrolls the caret into view.
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), ByteOfUnit(end, TRound::Up));
}

int TVexilMemo::LineToCharNo(int Line) const {
    long line = Line;
    if (Line == -1)
        line = SendScintilla(SCI_LINEFROMPOSITION,
                             static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
    else if (Line < 0 || Line >= SendScintilla(SCI_GETLINECOUNT))
        return -1;
    UsePositionIndex();
    return static_cast<int>(
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), Utf16Index));
}

int TVexilMemo::CurLineToCharNo() const {
    return LineToCharNo(-1);
}

int TVexilMemo::CharToLine(int CharNo) const {
    // -1 stands for the line where the selection begins, which holds the caret when nothing is
    // selected. Other positions before the text are on its first line, those after it on its
    // last.
    if (CharNo == -1)
        return static_cast<int>(
            SendScintilla(SCI_LINEFROMPOSITION,
                          static_cast<unsigned long>(SendScintilla(SCI_GETSELECTIONSTART))));
    if (CharNo <= 0)
        return 0;
    UsePositionIndex();
    const long line =
        SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(CharNo), Utf16Index);
    return static_cast<int>(std::min(line, SendScintilla(SCI_GETLINECOUNT) - 1));
}

void TVexilMemo::SelectLine(int Line) {
    // A number that names no line of the text leaves the selection alone.
    if (Line < 0 || Line >= SendScintilla(SCI_GETLINECOUNT))
        return;
    // The line's ends are character boundaries already: no UTF-16 position is needed.
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(Line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(Line));
    // Anchor at the start, caret at the end; SCI_SETSEL scrolls the caret into view.
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

void TVexilMemo::SelectCurrentLine() {
    SelectLine(CharToLine(-1));
}

void TVexilMemo::MoveCursorAtEOL() {
    const long line = SendScintilla(SCI_LINEFROMPOSITION,
                                    static_cast<unsigned long>(SendScintilla(SCI_GETSELECTIONEND)));
    // SCI_GOTOPOS empties the selection and scrolls the caret into view.
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(
                                   SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
}

void TVexilMemo::ScrollAtEnd() {
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETLENGTH)));
    SendScintilla(SCI_SCROLLCARET);
}

void TVexilMemo::ScrollAtTop() {
    SetSelStart(1);
    SetSelLength(0);
    SendScintilla(SCI_SCROLLCARET);
}

int TVexilMemo::ClientHeight() const {
    const QMargins margins = viewportMargins();
    return viewport()->height() + margins.top() + margins.bottom();
}

void TVexilMemo::CenterInView(int LineNum) {
    const int fontHeight = FontHeight();
    if (fontHeight == 0)
        return;
    // The view's rows are display lines: a wrapped line takes several, and the top row is
    // counted in them.
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    qint64 row = LineNum;
    if (LineNum >= lines)
        row = SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(lines - 1)) +
              SendScintilla(SCI_WRAPCOUNT, static_cast<unsigned long>(lines - 1)) +
              (LineNum - lines);
    else if (LineNum >= 0)
        row = SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(LineNum));
    const qint64 top = CenteredTopLine(row, ClientHeight(), fontHeight);
    const qint64 current = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    if (top != current)
        SendScintilla(SCI_LINESCROLL, 0UL,
                      static_cast<long>(std::clamp<qint64>(top - current, INT_MIN, INT_MAX)));
}

void TVexilMemo::CenterInView() {
    const long line = SendScintilla(SCI_LINEFROMPOSITION,
                                    static_cast<unsigned long>(SendScintilla(SCI_GETSELECTIONEND)));
    CenterInView(static_cast<int>(line));
}

int TVexilMemo::CursorToChar(const QPoint &MousePosition) const {
    if (MousePosition.x() < 0 || MousePosition.y() < 0)
        return 0;
    // The point is in the client area's coordinates; Scintilla's are those of the text area.
    const QPoint point =
        MousePosition - (viewport()->geometry().topLeft() - contentsRect().topLeft());
    return UnitOfByte(SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(point.x()),
                                    static_cast<long>(point.y())));
}

int TVexilMemo::CaretToChar() const {
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long x = SendScintilla(SCI_POINTXFROMPOSITION, 0UL, caret);
    const long y = SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret);
    return UnitOfByte(SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x), y));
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
    TPlainScintilla::resizeEvent(e);
}
