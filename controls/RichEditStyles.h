#pragma once

#include "core/Color.h"

#include <QHash>

class QsciScintilla;

// How a piece of text in a rich text view looks.
struct TTextAttributes {
    TColor Color = clBlack;
    bool Bold = false;
};

// The Scintilla styles of a rich text view: one style per colour and weight in use, so that
// text keeps its look whatever is added after it. Style 0 is the view's default style, which
// text added without formatting takes. Scintilla has 247 free styles; when they run out, the
// styles no text uses any more are taken back, and only when every one of them is still in
// use does new text take the nearest colour of its weight.
class TRichEditStyles final {
public:
    explicit TRichEditStyles(QsciScintilla &Editor);
    TRichEditStyles(const TRichEditStyles &) = delete;
    TRichEditStyles &operator=(const TRichEditStyles &) = delete;

    int StyleFor(TColor Color, bool Bold);
    // What a style looks like now, style 0 included.
    TTextAttributes Attributes(int Style) const;
    // Gives every style the view's font and background again, after either changed.
    void Refresh();
    // Forgets every style; for a view that holds no text any more.
    void Reset();

private:
    static quint32 Key(TColor Color, bool Bold);
    int FreeStyle() const;
    void Define(int Style, TColor Color, bool Bold);
    bool Reclaim();
    int Nearest(TColor Color, bool Bold) const;

    QsciScintilla &FEditor;
    QHash<quint32, int> FStyles; // key -> style
    // Document length at the last reclaim that freed nothing, or -1. Another scan waits until
    // the document has doubled or halved since, so scanning costs no more than the edits did.
    long FFailedScanLength = -1;
};
