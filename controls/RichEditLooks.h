#pragma once

#include "core/Color.h"

#include <optional>

class QsciScintilla;

// How a piece of text in a rich text view looks.
struct TTextAttributes {
    TColor Color = clBlack;
    bool Bold = false;
};

// The looks of the text of a rich text view. Its weight is its Scintilla style: style 0, the
// view's default, or one bold copy of it. Its colour, where one was given, is the value of an
// indicator that draws the text in the colour it holds: an indicator holds any colour for any
// range of text, where Scintilla has only 247 styles to share among colours. Text without one
// takes the colour of its style.
class TRichEditLooks final {
public:
    static constexpr int BoldStyle = 1;
    // The first indicator Scintilla leaves to its users.
    static constexpr int ColorIndicator = 8;

    explicit TRichEditLooks(QsciScintilla &Editor);
    TRichEditLooks(const TRichEditLooks &) = delete;
    TRichEditLooks &operator=(const TRichEditLooks &) = delete;

    // Gives Length bytes of the document from Start Color (none: the style's own) and Bold.
    void Apply(long Start, long Length, std::optional<TColor> Color, bool Bold);
    // How the byte at Position looks.
    TTextAttributes At(long Position) const;
    // How text of Style with indicator value Value (0 for none) looks.
    TTextAttributes Of(int Style, long Value) const;
    // Gives the bold style the view's font and colours again, after either changed.
    void Refresh();

private:
    QsciScintilla &FEditor;
};
