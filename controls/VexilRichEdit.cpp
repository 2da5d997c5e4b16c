#include "controls/VexilRichEdit.h"

#include <QFontDatabase>

TVexilRichEdit::TVexilRichEdit(QWidget *AOwner)
    : QsciScintilla(AOwner)
    , FLines(*this) {
    setUtf8(true);
    setEolMode(EolWindows);
    const int margins = static_cast<int>(SendScintilla(SCI_GETMARGINS));
    for (int margin = 0; margin < margins; ++margin)
        setMarginWidth(margin, 0);
    setFolding(NoFoldStyle);
    setCaretLineVisible(false);
    setAutoIndent(false);
    setWrapMode(WrapNone);
    setColor(palette().color(QPalette::Text));
    setPaper(palette().color(QPalette::Base));
    setSelectionBackgroundColor(palette().color(QPalette::Highlight));
    setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
    // Scintilla otherwise widens the horizontal range to the longest line it has drawn.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
}
