/*
 * Sets up the list editor and routes its keys, pastes, font changes and changes of the modified
 * state. A key press goes through KeyDown, then KeyPress if it carries text, and reaches the base
 * editor only if neither consumed it. Pasted text is converted for the document and replaces the
 * selection through ReplaceSelectionUtf8. The save point signals, textChanged and SetModified all
 * end in NoteModified, which reports real changes only.
 */
#include "controls/VexilMemo.h"

#include "core/ByteLines.h"
#include "core/TextCounting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QMenu>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <cmath>

namespace {

// In bytes of UTF-8; a paste of exactly this size already counts as large.
constexpr size_t LargePaste = 256 * 1024;

} // namespace

TVexilMemo::TVexilMemo(QWidget *AOwner)
    : TPlainScintilla(AOwner) {
    // The text is drawn in the widget's font, which a list inherits from its window.
    QWidget::setFont(QFont());
    UseFontForText();
    setWrapMode(WrapWord);
    setWrapVisualFlags(WrapFlagNone, WrapFlagNone);
    SendScintilla(SCI_SETHSCROLLBAR, 0L);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The typing mode is ours, not Scintilla's overtype.
    standardCommands()->find(QsciCommand::EditToggleOvertype)->setKey(0);

    SetTypeMode(tmInsert);
    SetHideSelection(false);
    SearchOptions = soIgnoreCase | soWrap;
    SetCursorAfterSearch(false);

    // The editor tells when typing, undo and redo reach or leave the saved text; a whole
    // replacement is announced as a change of the text.
    connect(this, &TVexilMemo::SCN_SAVEPOINTREACHED, this, &TVexilMemo::NoteModified);
    connect(this, &TVexilMemo::SCN_SAVEPOINTLEFT, this, &TVexilMemo::NoteModified);
    connect(this, &TVexilMemo::textChanged, this, &TVexilMemo::NoteModified);
}

void TVexilMemo::SetModified(bool value) {
    Lines().SetModified(value);
    // The signals may have reported this change already; a second call then finds nothing new and
    // stays quiet.
    NoteModified();
}

void TVexilMemo::NoteModified() {
    const bool modified = Modified();
    if (modified == FModified)
        return;
    // Stored before the signal, so a handler that leads back here does not cause the same
    // announcement twice.
    FModified = modified;
    emit ModifiedChanged(modified);
}

void TVexilMemo::SetHideSelection(bool value) {
    FHideSelection = value;
    // The selection is hidden only while the focus is elsewhere; the focus handlers below keep to
    // the same rule.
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

void TVexilMemo::changeEvent(QEvent *e) {
    TPlainScintilla::changeEvent(e);
    // This event also comes when the font inherited from the window changes, and the styles would
    // keep the old one without this call.
    if (e->type() == QEvent::FontChange)
        UseFontForText();
}

void TVexilMemo::UseFontForText() {
    // Scintilla draws with the fonts of its styles, not with the widget's. Setting them through
    // QsciScintilla::setFont would also make the font the widget's own, and the list would no
    // longer follow its window's font.
    const QFont textFont = font();
    // A font sized in pixels has a point size of -1, so the size is then taken from the font
    // actually resolved.
    const qreal points =
        textFont.pointSizeF() > 0 ? textFont.pointSizeF() : QFontInfo(textFont).pointSizeF();
    const QByteArray family = textFont.family().toUtf8();
    for (const unsigned long style : {0UL, static_cast<unsigned long>(STYLE_DEFAULT)}) {
        SendScintilla(SCI_STYLESETFONT, style, family.constData());
        // Scintilla takes hundredths of a point here, so 9.75 points are passed as 975.
        SendScintilla(SCI_STYLESETSIZEFRACTIONAL, style,
                      std::lround(points * static_cast<int>(SC_FONT_SIZE_MULTIPLIER)));
        SendScintilla(SCI_STYLESETBOLD, style, static_cast<long>(textFont.bold()));
        SendScintilla(SCI_STYLESETITALIC, style, static_cast<long>(textFont.italic()));
    }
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
    // The leading colons pick the free function; without them the name would find this method.
    return ::CountWords(Text());
}

void TVexilMemo::KeyDown(int &Key, Qt::KeyboardModifiers Shift) {
    if (OnKeyDown)
        OnKeyDown(Key, Shift);
    // If the owner set Key to 0, neither this test nor the next one matches.
    if (Key == Qt::Key_A && Shift.testFlag(Qt::ControlModifier)) {
        selectAll();
        Key = 0;
    }
    // Insert on the keypad counts too, but Shift+Insert and Ctrl+Insert leave the mode alone.
    if (Key == Qt::Key_Insert && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier)
        FTypeMode = FTypeMode == tmInsert ? tmOverwrite : tmInsert;
}

void TVexilMemo::KeyPress(QChar &Key) {
    if (OnKeyPress)
        OnKeyPress(Key);
    // Overwriting works by selecting the next character, which the typed one then replaces. An
    // existing selection is replaced as it is.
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
    // Steps over a whole character, which may take several bytes: before a two-byte letter at 5
    // the selection runs from 5 to 7.
    const long next = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(caret));
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(caret), next);
}

void TVexilMemo::keyPressEvent(QKeyEvent *e) {
    // Done first, so that the handlers and the base editor work on whole characters.
    KeepSelectionOnCharacters();
    int key = e->key();
    KeyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    // Caught here so that the shortcut takes the same path as a call of paste.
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
        // The event's text can't be changed in place, so a character swapped by the handler
        // travels in a copy of the event.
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
    // With wrapping off, Scintilla need not wrap a large text while it goes in; the old mode
    // returns at the end.
    const bool suspendWrap = wrap != SC_WRAP_NONE && static_cast<size_t>(utf8.size()) >= LargePaste;
    if (suspendWrap)
        SendScintilla(SCI_SETWRAPMODE, static_cast<long>(SC_WRAP_NONE));
    // The target is copied from the selection, so the selection must be on character boundaries
    // before that.
    KeepSelectionOnCharacters();
    // Comes before the replacement, which would otherwise have to keep the UTF-16 index up to date
    // for all the new lines.
    Lines().DropPositionIndexFor(utf8.size());
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    // After the replacement the target spans the new text, so its end is where the caret belongs
    // after a paste.
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
    if (suspendWrap)
        SendScintilla(SCI_SETWRAPMODE, wrap);
}

void TVexilMemo::contextMenuEvent(QContextMenuEvent *e) {
    if (FPopupMenu) {
        // Returns without waiting for a choice, so the owner must keep the menu alive while it is
        // open.
        FPopupMenu->popup(e->globalPos());
        e->accept();
        return;
    }
    TPlainScintilla::contextMenuEvent(e);
}
