// What the user does to the box: the keys of a plain text box, the mouse, the wheel, input
// methods, the context menu, the primary selection, and text dragged out of it or dropped onto
// it.

#include "controls/memo/PlainTextBox.h"

#include "controls/FocusKeys.h"
#include "controls/memo/OfferedText.h"

#include "core/DocumentText.h"
#include "core/TextBoundaries.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

constexpr int DragScrollMs = 50;

Qt::KeyboardModifiers ModifiersOf(const QKeyEvent *e) {
    return e->modifiers() & ~Qt::KeypadModifier;
}

// The keypad's Enter is Enter.
int KeyOf(const QKeyEvent *e) {
    return e->key() == Qt::Key_Enter ? Qt::Key_Return : e->key();
}

// Text dropped or pasted by dragging: plain text, not a list of files or addresses.
bool HoldsPlainText(const QMimeData &data) {
    return data.hasFormat(QStringLiteral("text/plain")) && !data.hasUrls();
}

bool TypesText(const QKeyEvent *e) {
    return !(ModifiersOf(e) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
           TPlainTextBox::IsTypedText(e->text());
}

// The keys a plain multi-line text box answers: caret movement and selection with the arrows,
// Home, End and the page keys, Ctrl moving by words or to either end of the text (and with the
// vertical arrows moving as the arrows alone do); Backspace and Delete, by words with Ctrl; cut,
// copy, paste, undo and redo; select all; Enter.
bool IsCommandKey(int key, Qt::KeyboardModifiers m) {
    const bool plainOrShift = m == None || m == Shift;
    const bool withCtrl = m == Ctrl || m == CtrlShift;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return plainOrShift || withCtrl;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
        return plainOrShift;
    case Qt::Key_Backspace:
        return plainOrShift || m == Ctrl || m == Alt;
    case Qt::Key_Delete:
        return plainOrShift || m == Ctrl;
    case Qt::Key_Insert:
        return m == Ctrl || m == Shift;
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_Y:
        return m == Ctrl;
    case Qt::Key_Z:
    case Qt::Key_A:
        return withCtrl;
    default:
        return false;
    }
}

} // namespace

bool TPlainTextBox::IsTypedText(const QString &text) {
    if (text.isEmpty())
        return false;
    const char32_t code = text.size() > 1 && QChar::isSurrogate(text[0].unicode())
                              ? QChar::surrogateToUcs4(text[0], text[1])
                              : text[0].unicode();
    const QChar::Category category = QChar::category(code);
    return QChar::isPrint(code) || category == QChar::Other_Format ||
           category == QChar::Other_PrivateUse;
}

bool TPlainTextBox::RunKeyCommand(QKeyEvent *e) {
    const Qt::KeyboardModifiers m = ModifiersOf(e);
    const int key = KeyOf(e);
    if (!IsCommandKey(key, m))
        return false;
    const bool extend = m.testFlag(Qt::ShiftModifier);
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The arrows move as the line reads: Left goes on through a right-to-left line.
        const bool forward =
            (key == Qt::Key_Right) != LineIsRightToLeft(FText, FText.LineOf(FCaret));
        if (ctrl)
            MoveCaret(forward ? WordRight(FText, FCaret) : WordLeft(FText, FCaret), extend);
        else if (!extend && hasSelectedText())
            MoveCaret(forward ? SelectionEnd() : SelectionStart(), false);
        else
            MoveCaret(forward ? NextGrapheme(FText, FCaret) : PreviousGrapheme(FText, FCaret),
                      extend);
        break;
    }
    case Qt::Key_Up:
        MoveByRows(-1, extend, false);
        break;
    case Qt::Key_Down:
        MoveByRows(1, extend, false);
        break;
    case Qt::Key_Home:
        MoveCaret(ctrl ? 0 : RowStart(FCaret), extend);
        break;
    case Qt::Key_End:
        MoveCaret(ctrl ? FText.Size() : RowEnd(FCaret), extend);
        break;
    case Qt::Key_PageUp:
        MoveByRows(-std::max(1, RowsOnScreen() - 1), extend, true);
        break;
    case Qt::Key_PageDown:
        MoveByRows(std::max(1, RowsOnScreen() - 1), extend, true);
        break;
    case Qt::Key_Backspace:
        // Backspace takes back the last code point, an accent before its letter, as the caret
        // stays where it was typed; Delete takes the whole character after the caret.
        if (m == Alt)
            undo();
        else
            DeleteTowards(ctrl ? WordLeft(FText, FCaret) : PreviousCharacter(FText, FCaret));
        break;
    case Qt::Key_Delete:
        if (m == Shift)
            cut();
        else
            DeleteTowards(ctrl ? WordRight(FText, FCaret) : NextGrapheme(FText, FCaret));
        break;
    case Qt::Key_Insert:
        if (ctrl)
            copy();
        else
            paste();
        break;
    case Qt::Key_Return:
        // A step of its own: the typing before it and after it are undone apart.
        ReplaceSelection("\r\n", false);
        break;
    case Qt::Key_X:
        cut();
        break;
    case Qt::Key_C:
        copy();
        break;
    case Qt::Key_V:
        paste();
        break;
    case Qt::Key_Y:
        redo();
        break;
    case Qt::Key_Z:
        if (extend)
            redo();
        else
            undo();
        break;
    case Qt::Key_A:
        selectAll();
        break;
    }
    return true;
}

bool TPlainTextBox::TypeText(const QString &text) {
    if (FReadOnly || !IsTypedText(text))
        return false;
    const QByteArray bytes = ToDocumentUtf8(text);
    ReplaceSelection({bytes.constData(), static_cast<std::size_t>(bytes.size())}, true);
    return true;
}

void TPlainTextBox::keyPressEvent(QKeyEvent *e) {
    // A key that is no command of a plain text box either types its character or, held with
    // Ctrl, Alt or Meta or typing nothing printable (Escape, the function keys), does nothing
    // and goes on to the window, as in any text box.
    const TSelectionState before{FAnchor, FCaret};
    if (RunKeyCommand(e) || (TypesText(e) && TypeText(e->text())))
        e->accept();
    else
        e->ignore();
    if (FAnchor != before.Anchor || FCaret != before.Caret)
        OfferPrimarySelection();
}

void TPlainTextBox::OfferPrimarySelection() {
    QClipboard *clipboard = QApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setMimeData(new TOfferedText(*this, SelectionStart(), SelectionEnd()),
                               QClipboard::Selection);
}

bool TPlainTextBox::event(QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        if (const std::optional<bool> forward = FocusStepOf(*static_cast<QKeyEvent *>(e))) {
            focusNextPrevChild(*forward);
            return true;
        }
    } else if (e->type() == QEvent::ShortcutOverride) {
        // The box keeps its own keys from the window's shortcuts.
        auto *key = static_cast<QKeyEvent *>(e);
        if (IsCommandKey(KeyOf(key), ModifiersOf(key)) || TypesText(key)) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TPlainTextBox::MoveCaret(std::size_t position, bool extend, bool keepColumn) {
    const std::size_t caret = GraphemeBoundaryAt(FText, position, TRound::Down);
    FDocument.SetSelection({extend ? FAnchor : caret, caret});
    if (!keepColumn)
        FColumnX = -1;
    FDocument.EndTypingGroup();
    EnsureCaretVisible();
    RestartCaretBlink();
    emit selectionChanged();
}

void TPlainTextBox::MoveByRows(std::int64_t rows, bool extend, bool scrollView) {
    const TRow from = RowOfPosition(FCaret);
    if (FColumnX < 0)
        FColumnX = PointOf(FCaret).x() - TextLeft();
    const qreal column = FColumnX;
    const std::size_t target = PositionInRow(MoveRows(from, rows), column);
    if (scrollView)
        SetTop(MoveRows(FTop, rows));
    MoveCaret(target, extend, true);
}

std::size_t TPlainTextBox::RowStart(std::size_t position) {
    const TRow row = RowOfPosition(position);
    TPieceLayout &layout = LayoutOfUnit(row.Unit);
    return layout.PositionOf(layout.Layout().lineAt(row.Row).textStart());
}

std::size_t TPlainTextBox::RowEnd(std::size_t position) {
    const TRow row = RowOfPosition(position);
    TPieceLayout &layout = LayoutOfUnit(row.Unit);
    const QTextLine line = layout.Layout().lineAt(row.Row);
    const std::size_t end = layout.PositionOf(line.textStart() + line.textLength());
    // A row that wraps ends where the next one starts; the caret stays on this row before the
    // character it wrapped at.
    const bool lastRow = row.Row + 1 == layout.Rows() && end == layout.End();
    return lastRow ? end : PreviousGrapheme(FText, end);
}

// The mouse.

void TPlainTextBox::mousePressEvent(QMouseEvent *e) {
    // The middle button pastes the primary selection when it is released.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const QPoint point = e->position().toPoint();
    const std::size_t position = PositionAt(point);
    const bool extend = e->modifiers().testFlag(Qt::ShiftModifier);
    if (FSinceDoubleClick.isValid() &&
        FSinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (point - FDoubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // A third click selects the line with its line break.
        FSinceDoubleClick.invalidate();
        const int line = FText.LineOf(position);
        SetSelection(FText.LineStart(line), FText.LineStart(line + 1));
        OfferPrimarySelection();
        return;
    }
    FDragPoint = point;
    // A press on the selection may start a drag of it; a click there puts the caret down.
    if (!extend && OnSelection(point)) {
        FDragPending = true;
        return;
    }
    MoveCaret(position, extend);
    FSelecting = true;
}

void TPlainTextBox::mouseMoveEvent(QMouseEvent *e) {
    if (FDragPending && (e->buttons() & Qt::LeftButton)) {
        if ((e->position().toPoint() - FDragPoint).manhattanLength() >=
            QApplication::startDragDistance())
            StartDrag();
        return;
    }
    if (!FSelecting || !(e->buttons() & Qt::LeftButton))
        return;
    FDragPoint = e->position().toPoint();
    ExtendDragSelection(FDragPoint);
    if (FDragPoint.y() < 0 || FDragPoint.y() >= viewport()->height())
        FDragScroll.start(DragScrollMs, this);
    else
        FDragScroll.stop();
}

void TPlainTextBox::ExtendDragSelection(QPoint point) {
    const std::size_t caret = PositionAt(point);
    if (caret == FCaret)
        return;
    FDocument.SetSelection({FAnchor, caret});
    FColumnX = -1;
    RestartCaretBlink();
    emit selectionChanged();
}

void TPlainTextBox::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        PastePrimary(e->position().toPoint());
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        if (FDragPending) {
            FDragPending = false;
            MoveCaret(PositionAt(e->position().toPoint()), false);
        } else if (FSelecting) {
            OfferPrimarySelection();
        }
        FSelecting = false;
        FDragScroll.stop();
    }
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void TPlainTextBox::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) {
        // A double click of the middle button pastes twice, as two clicks.
        if (e->button() == Qt::MiddleButton)
            e->accept();
        else
            QAbstractScrollArea::mouseDoubleClickEvent(e);
        return;
    }
    FDragPending = false;
    const TByteRange word = WordAt(FText, PositionAt(e->position().toPoint()));
    SetSelection(word.Start, word.End);
    OfferPrimarySelection();
    FSelecting = false;
    FSinceDoubleClick.start();
    FDoubleClickPoint = e->position().toPoint();
}

void TPlainTextBox::PastePrimary(QPoint point) {
    QClipboard *clipboard = QApplication::clipboard();
    if (FReadOnly || !clipboard->supportsSelection())
        return;
    // Read before the caret moves: the text may be this box's own selection.
    const QString text = clipboard->text(QClipboard::Selection);
    const std::size_t position = PositionAt(point);
    SetSelection(position, position, TScroll::No);
    if (text.isEmpty())
        return;
    const QByteArray bytes = ToDocumentUtf8(text);
    ReplaceSelection({bytes.constData(), static_cast<std::size_t>(bytes.size())}, false);
    emit TextPasted();
}

void TPlainTextBox::wheelEvent(QWheelEvent *e) {
    // Ctrl with the wheel scrolls too: a plain text box has no zoom.
    std::int64_t rows = 0;
    if (!e->pixelDelta().isNull()) {
        FWheelRest += e->pixelDelta().y();
        rows = -FWheelRest / RowHeight();
        FWheelRest += static_cast<int>(rows) * RowHeight();
    } else {
        FWheelRest += e->angleDelta().y();
        const int notches = FWheelRest / QWheelEvent::DefaultDeltasPerStep;
        FWheelRest -= notches * QWheelEvent::DefaultDeltasPerStep;
        rows = -static_cast<std::int64_t>(notches) * QApplication::wheelScrollLines();
    }
    if (rows != 0)
        SetTop(MoveRows(FTop, rows));
    e->accept();
}

void TPlainTextBox::timerEvent(QTimerEvent *e) {
    if (e->timerId() == FCaretBlink.timerId()) {
        FCaretShown = !FCaretShown;
        viewport()->update(CaretRect());
    } else if (e->timerId() == FDragScroll.timerId()) {
        const int height = viewport()->height();
        const int beyond = FDragPoint.y() < 0 ? FDragPoint.y() : FDragPoint.y() - height + 1;
        SetTop(MoveRows(FTop, beyond / RowHeight() + (beyond < 0 ? -1 : 1)));
        ExtendDragSelection(FDragPoint);
    } else {
        QAbstractScrollArea::timerEvent(e);
    }
}

void TPlainTextBox::focusInEvent(QFocusEvent *e) {
    QAbstractScrollArea::focusInEvent(e);
    RestartCaretBlink();
}

void TPlainTextBox::focusOutEvent(QFocusEvent *e) {
    QAbstractScrollArea::focusOutEvent(e);
    FDocument.EndTypingGroup();
    FCaretBlink.stop();
    viewport()->update();
}

// Input methods.

void TPlainTextBox::inputMethodEvent(QInputMethodEvent *e) {
    if (!FReadOnly && !e->commitString().isEmpty()) {
        const QByteArray bytes = ToDocumentUtf8(e->commitString());
        ReplaceSelection({bytes.constData(), static_cast<std::size_t>(bytes.size())}, true);
    }
    FPreedit = {FCaret, e->preeditString()};
    FLayouts.SetPreedit(FPreedit);
    viewport()->update();
    e->accept();
}

QVariant TPlainTextBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto &self = const_cast<TPlainTextBox &>(*this);
    switch (query) {
    case Qt::ImEnabled:
        return !FReadOnly;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        return QRect(self.CaretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        const int line = FText.LineOf(FCaret);
        const std::size_t start = FText.LineStart(line);
        const std::size_t at = query == Qt::ImCursorPosition ? FCaret : FAnchor;
        return static_cast<int>(CountUtf16Units(FText.View(start, std::max(at, start))));
    }
    case Qt::ImSurroundingText: {
        const int line = FText.LineOf(FCaret);
        const std::string_view text = FText.View(FText.LineStart(line), FText.LineEnd(line));
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::ImCurrentSelection:
        return selectedText();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// The context menu and dropped text.

void TPlainTextBox::contextMenuEvent(QContextMenuEvent *e) {
    QMenu menu(this);
    menu.addAction(tr("&Undo"), this, &TPlainTextBox::undo)->setEnabled(isUndoAvailable());
    menu.addAction(tr("&Redo"), this, &TPlainTextBox::redo)->setEnabled(isRedoAvailable());
    menu.addSeparator();
    const bool editable = !FReadOnly;
    menu.addAction(tr("Cu&t"), this, &TPlainTextBox::cut)
        ->setEnabled(editable && hasSelectedText());
    menu.addAction(tr("&Copy"), this, &TPlainTextBox::copy)->setEnabled(hasSelectedText());
    menu.addAction(tr("&Paste"), this, &TPlainTextBox::paste)->setEnabled(editable);
    menu.addAction(tr("Delete"), this, [this] { ReplaceSelection({}, false); })
        ->setEnabled(editable && hasSelectedText());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, [this] {
        selectAll();
        OfferPrimarySelection();
    });
    menu.exec(e->globalPos());
}

void TPlainTextBox::StartDrag() {
    FDragPending = false;
    // Whatever the target does with it, the text here stays: a move within the box is made by
    // its own drop, and a drop elsewhere copies.
    auto *drag = new QDrag(this);
    drag->setMimeData(new TOfferedText(*this, SelectionStart(), SelectionEnd()));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TPlainTextBox::dragEnterEvent(QDragEnterEvent *e) {
    dragMoveEvent(e);
}

void TPlainTextBox::dragMoveEvent(QDragMoveEvent *e) {
    if (FReadOnly || !HoldsPlainText(*e->mimeData())) {
        e->ignore();
        return;
    }
    // Text from anywhere but this box is copied in.
    if (e->source() == this)
        e->acceptProposedAction();
    else {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
    FDropPosition = PositionAt(e->position().toPoint());
    viewport()->update();
}

void TPlainTextBox::dragLeaveEvent(QDragLeaveEvent *e) {
    FDropPosition.reset();
    viewport()->update();
    QAbstractScrollArea::dragLeaveEvent(e);
}

void TPlainTextBox::dropEvent(QDropEvent *e) {
    FDropPosition.reset();
    viewport()->update();
    if (FReadOnly || !HoldsPlainText(*e->mimeData())) {
        e->ignore();
        return;
    }
    const QPoint point = e->position().toPoint();
    if (e->source() == this) {
        MoveSelection(PositionAt(point), e->dropAction() == Qt::CopyAction);
        e->acceptProposedAction();
        return;
    }
    InsertDropped(*e->mimeData(), point);
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void TPlainTextBox::InsertDropped(const QMimeData &data, QPoint point) {
    const std::size_t position = PositionAt(point);
    SetSelection(position, position, TScroll::No);
    const QByteArray bytes = ToDocumentUtf8(data.text());
    if (ReplaceSelection({bytes.constData(), static_cast<std::size_t>(bytes.size())}, false))
        emit TextPasted();
}
