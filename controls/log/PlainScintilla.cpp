#include "controls/log/PlainScintilla.h"

#include "controls/FocusKeys.h"

#include <QKeyEvent>
#include <QWheelEvent>

TPlainScintilla::TPlainScintilla(QWidget *parent)
    : QsciScintilla(parent)
    , FLines(*this) {
    setUtf8(true);
    setEolMode(EolWindows);
    setEolVisibility(false);
    const int margins = static_cast<int>(SendScintilla(SCI_GETMARGINS));
    for (int margin = 0; margin < margins; ++margin)
        setMarginWidth(margin, 0);
    setFolding(NoFoldStyle);
    setCaretLineVisible(false);
    setAutoIndent(false);
    setBraceMatching(NoBraceMatch);
    UsePaletteColours();
    UsePlainTextBoxKeys();
}

void TPlainScintilla::UsePaletteColours() {
    // The text's own colour is the window-text colour, light on a dark palette.
    setColor(palette().color(QPalette::WindowText));
    setPaper(palette().color(QPalette::Base));
    setSelectionBackgroundColor(palette().color(QPalette::Highlight));
    setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
}

void TPlainScintilla::changeEvent(QEvent *e) {
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        UsePaletteColours();
}

bool TPlainScintilla::event(QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        if (const std::optional<bool> forward = FocusStepOf(*static_cast<QKeyEvent *>(e))) {
            // Scintilla's own focusNextPrevChild keeps Tab for itself.
            QWidget::focusNextPrevChild(*forward);
            return true;
        }
    }
    return QsciScintilla::event(e);
}

// Ctrl held while turning the wheel would zoom the text; a plain text box scrolls.
void TPlainScintilla::wheelEvent(QWheelEvent *e) {
    e->setModifiers(e->modifiers() & ~Qt::ControlModifier);
    QsciScintilla::wheelEvent(e);
}
