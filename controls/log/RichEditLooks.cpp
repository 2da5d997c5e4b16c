#include "controls/log/RichEditLooks.h"

#include <Qsci/qsciscintilla.h>

#include <vector>

namespace {

using Sci = QsciScintillaBase;

// Scintilla's flag for an indicator that draws text in the colour of its value, which QScintilla
// 2.13 names SC_INDICFLAG_VALUEBEFORE.
constexpr long ValueIsForeground = 1;

// Styles 32 to 39 are Scintilla's own (default, line numbers, braces...).
int NextFreeStyle(int Style) {
    ++Style;
    return Style >= Sci::STYLE_DEFAULT && Style <= Sci::STYLE_LASTPREDEFINED
               ? Sci::STYLE_LASTPREDEFINED + 1
               : Style;
}

quint32 Key(TColor Color, bool Bold) {
    return (Color & 0xFFFFFF) | (Bold ? 0x1000000u : 0u);
}

// Style changes and indicator fills are not announced, like the edits of the line list.
class TUnannounced final {
public:
    explicit TUnannounced(QsciScintilla &Editor)
        : FEditor(Editor)
        , FEvents(Editor.SendScintilla(Sci::SCI_GETMODEVENTMASK)) {
        FEditor.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0L);
    }
    ~TUnannounced() { FEditor.SendScintilla(Sci::SCI_SETMODEVENTMASK, FEvents); }
    TUnannounced(const TUnannounced &) = delete;
    TUnannounced &operator=(const TUnannounced &) = delete;

private:
    QsciScintilla &FEditor;
    long FEvents;
};

} // namespace

TRichEditLooks::TRichEditLooks(QsciScintilla &Editor)
    : FEditor(Editor)
    , FLastStyle(BoldStyle) {
    const auto indicator = static_cast<unsigned long>(ColorIndicator);
    FEditor.SendScintilla(Sci::SCI_INDICSETSTYLE, indicator,
                          static_cast<long>(Sci::INDIC_TEXTFORE));
    FEditor.SendScintilla(Sci::SCI_INDICSETFLAGS, indicator, ValueIsForeground);
    Refresh();
}

int TRichEditLooks::StyleFor(TColor Color, bool Bold) {
    const quint32 key = Key(Color, Bold);
    if (const auto found = FStyles.constFind(key); found != FStyles.cend())
        return found.value();
    if (FLastStyle == Sci::STYLE_MAX)
        return 0;
    FLastStyle = NextFreeStyle(FLastStyle);
    Define(FLastStyle, Color, Bold);
    FStyles.insert(key, FLastStyle);
    return FLastStyle;
}

void TRichEditLooks::DocumentReplaced(bool Styled) {
    FStyled = Styled;
    FFillValue = 0;
}

void TRichEditLooks::Apply(long Start, long Length, std::optional<TColor> Color, bool Bold) {
    if (Length <= 0)
        return;
    const int style = Color && FStyled ? StyleFor(*Color, Bold) : 0;
    // No style left, or none at all: the colour goes on the indicator.
    const bool byIndicator = Color && style == 0;
    const TUnannounced unannounced(FEditor);
    if (FStyled) {
        FEditor.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(Start), 0xFFL);
        FEditor.SendScintilla(Sci::SCI_SETSTYLING, static_cast<unsigned long>(Length),
                              static_cast<long>(byIndicator && Bold ? BoldStyle : style));
    }
    // Text added at the end of the document never takes the value of the text before it, so
    // only text coloured through the indicator needs it.
    if (!byIndicator)
        return;
    // The value bit tells black apart from no value at all. Lines in the colour of the line
    // before need no new value: a log's lines come in few colours.
    const long value = Sci::SC_INDICVALUEBIT | *Color;
    if (value != FFillValue) {
        FEditor.SendScintilla(Sci::SCI_SETINDICATORCURRENT,
                              static_cast<unsigned long>(ColorIndicator));
        FEditor.SendScintilla(Sci::SCI_SETINDICATORVALUE, static_cast<unsigned long>(value));
        FFillValue = value;
    }
    FEditor.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(Start), Length);
}

std::vector<TRichEditLooks::TColorRun> TRichEditLooks::ColorRuns() const {
    const auto indicator = static_cast<unsigned long>(ColorIndicator);
    const long length = FEditor.SendScintilla(Sci::SCI_GETLENGTH);
    std::vector<TColorRun> runs;
    for (long position = 0; position < length;) {
        const long end = FEditor.SendScintilla(Sci::SCI_INDICATOREND, indicator, position);
        // No text has ever been coloured: there is no change to come.
        if (end <= position)
            break;
        if (const long value =
                FEditor.SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, position))
            runs.push_back({position, end - position, value});
        position = end;
    }
    return runs;
}

void TRichEditLooks::PutColorRuns(const std::vector<TColorRun> &Runs) {
    const TUnannounced unannounced(FEditor);
    FEditor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(ColorIndicator));
    for (const TColorRun &run : Runs) {
        FEditor.SendScintilla(Sci::SCI_SETINDICATORVALUE, static_cast<unsigned long>(run.Value));
        FEditor.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(run.Start),
                              run.Length);
        FFillValue = run.Value;
    }
}

TTextAttributes TRichEditLooks::At(long Position) const {
    const auto position = static_cast<unsigned long>(Position);
    // Scintilla hands the style byte out as a signed char.
    const long style = FEditor.SendScintilla(Sci::SCI_GETSTYLEAT, position) & 0xFF;
    return Of(static_cast<int>(style),
              FEditor.SendScintilla(Sci::SCI_INDICATORVALUEAT,
                                    static_cast<unsigned long>(ColorIndicator), Position));
}

TTextAttributes TRichEditLooks::Of(int Style, long Value) const {
    const auto style = static_cast<unsigned long>(Style);
    TTextAttributes attributes;
    attributes.Bold = FEditor.SendScintilla(Sci::SCI_STYLEGETBOLD, style) != 0;
    attributes.Color =
        Value != 0
            ? static_cast<TColor>(Value & Sci::SC_INDICVALUEMASK)
            : static_cast<TColor>(FEditor.SendScintilla(Sci::SCI_STYLEGETFORE, style)) & 0xFFFFFF;
    return attributes;
}

void TRichEditLooks::Define(int Style, TColor Color, bool Bold) {
    const auto style = static_cast<unsigned long>(Style);
    // The font and background are those of style 0, which the view's font and paper set.
    std::vector<char> family(static_cast<size_t>(FEditor.SendScintilla(
                                 Sci::SCI_STYLEGETFONT, 0UL, static_cast<void *>(nullptr))) +
                             1);
    FEditor.SendScintilla(Sci::SCI_STYLEGETFONT, 0UL, static_cast<void *>(family.data()));
    FEditor.SendScintilla(Sci::SCI_STYLESETFONT, style, family.data());
    for (const auto &[get, set] : {
             std::pair{Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::SCI_STYLESETSIZEFRACTIONAL},
             std::pair{Sci::SCI_STYLEGETITALIC, Sci::SCI_STYLESETITALIC},
             std::pair{Sci::SCI_STYLEGETUNDERLINE, Sci::SCI_STYLESETUNDERLINE},
             std::pair{Sci::SCI_STYLEGETCHARACTERSET, Sci::SCI_STYLESETCHARACTERSET},
             std::pair{Sci::SCI_STYLEGETBACK, Sci::SCI_STYLESETBACK},
         })
        FEditor.SendScintilla(set, style, FEditor.SendScintilla(get, 0UL));
    FEditor.SendScintilla(Sci::SCI_STYLESETFORE, style, static_cast<long>(Color & 0xFFFFFF));
    FEditor.SendScintilla(Sci::SCI_STYLESETBOLD, style, Bold ? 1L : 0L);
}

void TRichEditLooks::Refresh() {
    // The bold style takes style 0's colour too, which the indicator's value replaces.
    Define(BoldStyle, Of(0, 0).Color, true);
    for (auto it = FStyles.cbegin(); it != FStyles.cend(); ++it) {
        const TTextAttributes attributes = Of(it.value(), 0);
        Define(it.value(), attributes.Color, attributes.Bold);
    }
}

void TRichEditLooks::Reset() {
    FStyles.clear();
    FLastStyle = BoldStyle;
}
