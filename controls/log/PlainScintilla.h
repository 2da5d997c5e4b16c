#pragma once

#include "controls/log/ScintillaLines.h"

#include <Qsci/qsciscintilla.h>

// A Scintilla editor set up as a plain text box: UTF-8 storage with CR LF line breaks, no
// margins, folding or caret-line highlight, the palette's colours, Tab moving the focus instead
// of typing a tab, and only the keys of a plain multi-line text box (PlainScintillaKeys.cpp).
// Ctrl with the mouse wheel scrolls, as in such a box, instead of zooming.
// Its text is reached as a list of items through Lines().
class TPlainScintilla : public QsciScintilla {
    Q_OBJECT

public:
    explicit TPlainScintilla(QWidget *parent = nullptr);

    TScintillaLines &Lines() { return FLines; }
    const TScintillaLines &Lines() const { return FLines; }

protected:
    bool event(QEvent *e) override;
    // A new palette gives the text, the paper and the selection its colours.
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void UsePaletteColours();
    void UsePlainTextBoxKeys();

    TScintillaLines FLines;
};
