#include "controls/VexilRichEdit.h"

TVexilRichEdit::TVexilRichEdit(QWidget *AOwner)
    : TPlainScintilla(AOwner) {
    setWrapMode(WrapNone);
    // Scintilla otherwise widens the horizontal range to the longest line it has drawn.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
}
