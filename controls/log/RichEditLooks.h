#pragma once

#include "core/Color.h"

#include <QHash>

#include <optional>
#include <vector>

class QsciScintilla;

// How a piece of text in a rich text view looks.
struct TTextAttributes {
    TColor Color = clBlack;
    bool Bold = false;
};

// The looks of the text of a rich text view, any number of colours. Scintilla has 247 styles
// for text: each colour and weight given gets one, first come, first served, which costs nothing
// to draw, copy or save. Text in a colour that finds no style left takes the default style or
// its bold copy, and its colour is the value of an indicator that draws text in the colour it
// holds; an indicator holds any colour for any range of text. Style 0, the view's default, is
// what text added without formatting takes.
//
// A document may have no style bytes, which halves what a long text takes: all its text is in
// style 0, every colour comes from the indicator, and none is bold.
class TRichEditLooks final {
public:
    // The bold copy of style 0, for bold text coloured by the indicator.
    static constexpr int BoldStyle = 1;
    // The first indicator Scintilla leaves to its users.
    static constexpr int ColorIndicator = 8;

    explicit TRichEditLooks(QsciScintilla &Editor);
    TRichEditLooks(const TRichEditLooks &) = delete;
    TRichEditLooks &operator=(const TRichEditLooks &) = delete;

    // Whether the document has style bytes.
    bool Styled() const { return FStyled; }
    // After the view was given a new document, with style bytes or without.
    void DocumentReplaced(bool Styled);
    // Gives Length bytes of the document from Start the colour Color (none: style 0's own) and
    // the weight Bold, which only a document with style bytes shows.
    void Apply(long Start, long Length, std::optional<TColor> Color, bool Bold);
    // The text coloured through the indicator: where each run starts, how long it is and the
    // indicator's value; and the same put on a document that holds the same text.
    struct TColorRun {
        long Start;
        long Length;
        long Value;
    };
    std::vector<TColorRun> ColorRuns() const;
    void PutColorRuns(const std::vector<TColorRun> &Runs);
    // How the byte at Position looks.
    TTextAttributes At(long Position) const;
    // How text of Style with the indicator's value Value (0 for none) looks.
    TTextAttributes Of(int Style, long Value) const;
    // Gives every style the view's font and background again, after either changed.
    void Refresh();
    // Forgets every style; for a view that holds no text any more.
    void Reset();

private:
    // The style of Color and Bold, or 0 when none is left for them.
    int StyleFor(TColor Color, bool Bold);
    void Define(int Style, TColor Color, bool Bold);

    QsciScintilla &FEditor;
    QHash<quint32, int> FStyles; // colour and weight -> style
    int FLastStyle;              // the last style given out
    bool FStyled = true;
    // The indicator value the document fills with, once set here; 0 when not known.
    long FFillValue = 0;
};
