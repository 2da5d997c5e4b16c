#include "controls/VexilMemo.h"

#include "core/ByteLines.h"
#include "core/TextCounting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>

namespace {

constexpr size_t LargePaste = 256 * 1024;

} // namespace

TVexilMemo::TVexilMemo(QWidget *AOwner)
    : TPlainScintilla(AOwner) {
    const QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QWidget::setFont(systemFont);
    QsciScintilla::setFont(systemFont);
    setWrapMode(WrapWord);
    setWrapVisualFlags(WrapFlagNone, WrapFlagNone);
    SendScintilla(SCI_SETHSCROLLBAR, 0L);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The typing mode is ours, not Scintilla's overtype.
    SendScintilla(SCI_CLEARCMDKEY, static_cast<unsigned long>(SCK_INSERT));

    SetTypeMode(tmInsert);
    SetHideSelection(false);
    SearchOptions = soIgnoreCase | soWrap;
    SetCursorAfterSearch(false);
}

void TVexilMemo::SetHideSelection(bool value) {
    FHideSelection = value;
    SendScintilla(SCI_HIDESELECTION, static_cast<unsigned long>(value && !hasFocus()));
}

void TVexilMemo::focusInEvent(QFocusEvent *e) {
    SendScintilla(SCI_HIDESELECTION, 0UL);
    TPlainScintilla::focusInEvent(e);
}

void TVexilMemo::focusOutEvent(QFocusEvent *e) {
    SendScintilla(SCI_HIDESELECTION, static_cast<unsigned long>(FHideSelection));
    TPlainScintilla::focusOutEvent(e);
}

long TVexilMemo::BytePosition(int units) const {
    const long length = SendScintilla(SCI_GETLENGTH);
    if (units <= 0)
        return 0;
    const long total = SendScintilla(SCI_COUNTCODEUNITS, 0UL, length);
    if (units >= total)
        return length;
    return SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0UL, static_cast<long>(units));
}

int TVexilMemo::SelStart() const {
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    return static_cast<int>(SendScintilla(SCI_COUNTCODEUNITS, 0UL, start));
}

void TVexilMemo::SetSelStart(int value) {
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(BytePosition(value)));
}

int TVexilMemo::SelLength() const {
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    return static_cast<int>(
        SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(start), end));
}

void TVexilMemo::SetSelLength(int value) {
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = BytePosition(SelStart() + std::max(value, 0));
    // Anchor at the start, caret at the end; SCI_SETSEL scrolls the caret into view.
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

int TVexilMemo::FontHeight() const {
    return -QFontInfo(font()).pixelSize();
}

int TVexilMemo::VisibleLines() const {
    return VisibleLinesFor(FontHeight(), height());
}

int TVexilMemo::CountNonEmptyLines() const {
    return CountNonEmptyItems(Lines().Utf8());
}

int TVexilMemo::CountWords() const {
    return ::CountWords(Text());
}

void TVexilMemo::KeyDown(int &Key, Qt::KeyboardModifiers Shift) {
    if (OnKeyDown)
        OnKeyDown(Key, Shift);
    if (Key == Qt::Key_A && Shift.testFlag(Qt::ControlModifier)) {
        selectAll();
        Key = 0;
    }
    if (Key == Qt::Key_Insert && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier)
        FTypeMode = FTypeMode == tmInsert ? tmOverwrite : tmInsert;
}

void TVexilMemo::KeyPress(QChar &Key) {
    if (OnKeyPress)
        OnKeyPress(Key);
    if (FTypeMode == tmOverwrite && !hasSelectedText())
        SelectCharacterAfterCaret();
}

void TVexilMemo::SelectCharacterAfterCaret() {
    // At the end of a line the next character would be half of a CR LF pair: typing there
    // inserts instead, so a line break is never split.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    if (caret >= SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)))
        return;
    const long next = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(caret));
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(caret), next);
}

void TVexilMemo::keyPressEvent(QKeyEvent *e) {
    int key = e->key();
    KeyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        paste();
        e->accept();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty()) {
        QChar typed = text.front();
        KeyPress(typed);
        if (typed.isNull()) {
            e->accept();
            return;
        }
        if (typed != text.front()) {
            QKeyEvent replaced(e->type(), e->key(), e->modifiers(), QString(typed),
                               e->isAutoRepeat(), static_cast<quint16>(e->count()));
            TPlainScintilla::keyPressEvent(&replaced);
            return;
        }
    }
    TPlainScintilla::keyPressEvent(e);
}

void TVexilMemo::paste() {
    if (isReadOnly())
        return;
    ReplaceSelectionUtf8(TLineList::ToDocumentUtf8(QApplication::clipboard()->text()));
}

void TVexilMemo::ReplaceSelectionUtf8(const QByteArray &utf8) {
    const long wrap = SendScintilla(SCI_GETWRAPMODE);
    const bool suspendWrap = wrap != SC_WRAP_NONE && static_cast<size_t>(utf8.size()) >= LargePaste;
    if (suspendWrap)
        SendScintilla(SCI_SETWRAPMODE, static_cast<long>(SC_WRAP_NONE));
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
    if (suspendWrap)
        SendScintilla(SCI_SETWRAPMODE, wrap);
}

void TVexilMemo::contextMenuEvent(QContextMenuEvent *e) {
    if (FPopupMenu) {
        FPopupMenu->popup(e->globalPos());
        e->accept();
        return;
    }
    TPlainScintilla::contextMenuEvent(e);
}
