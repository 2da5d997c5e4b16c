#include "controls/memo/VexilMemo.h"

#include "core/ByteLines.h"
#include "core/TextBoundaries.h"
#include "core/TextCounting.h"

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>

TVexilMemo::TVexilMemo(QWidget *AOwner)
    : TPlainTextBox(AOwner)
    , FLines(*this) {
    // The text is drawn in the widget's font, which a list inherits from its window.
    QWidget::setFont(QFont());

    SetTypeMode(tmInsert);
    SetHideSelection(false);
    SearchOptions = soIgnoreCase | soWrap;
    SetCursorAfterSearch(false);
}

void TVexilMemo::SetHideSelection(bool value) {
    FHideSelection = value;
    viewport()->update();
}

int TVexilMemo::FontHeight() const {
    return -QFontInfo(font()).pixelSize();
}

int TVexilMemo::VisibleLines() const {
    return VisibleLinesFor(FontHeight(), height());
}

int TVexilMemo::CountNonEmptyLines() const {
    return CountNonEmptyItems(Lines().Utf8(), Lines().LineBreaks());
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
}

void TVexilMemo::SelectCharacterAfterCaret() {
    // At the end of a line the next character would be half of a CR LF pair: typing there
    // inserts instead, so a line break is never split.
    const TTextBuffer &text = Buffer();
    const std::size_t caret = Caret();
    if (caret >= text.LineEnd(text.LineOf(caret)))
        return;
    SetSelection(caret, NextGrapheme(text, caret), TScroll::No);
}

void TVexilMemo::keyPressEvent(QKeyEvent *e) {
    // The key-down handling comes first; a key it takes (Key set to 0) runs no command of the
    // box. The character the key types, control characters included, then goes through the
    // key-press handling, which may take it too.
    const std::size_t anchor = Anchor();
    const std::size_t caret = Caret();
    int key = e->key();
    KeyDown(key, e->modifiers());
    QString text = e->text();
    bool taken = false;
    if (!text.isEmpty()) {
        QChar typed = text.front();
        KeyPress(typed);
        taken = typed.isNull();
        if (typed != text.front())
            text = QString(typed);
    }
    const bool commandModifier =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    bool handled = taken || (key != 0 && RunKeyCommand(e));
    if (!handled && !commandModifier && IsTypedText(text)) {
        // Typing over: the character the key types takes the place of the one after the caret.
        if (FTypeMode == tmOverwrite && !hasSelectedText())
            SelectCharacterAfterCaret();
        handled = TypeText(text);
    }
    e->setAccepted(handled || key == 0);
    if (Anchor() != anchor || Caret() != caret)
        OfferPrimarySelection();
}

void TVexilMemo::contextMenuEvent(QContextMenuEvent *e) {
    if (FPopupMenu) {
        FPopupMenu->popup(e->globalPos());
        e->accept();
        return;
    }
    TPlainTextBox::contextMenuEvent(e);
}
