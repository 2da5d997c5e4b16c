/*
 * Styles ranges of an editor's text and reads the result back, keeping no record of its own:
 * weights and colours live in the Scintilla document. The constructor prepares the colour
 * indicator and the bold style, Apply writes a weight and a colour over a range, and At reads both
 * for one byte and leaves their decoding to Of. Refresh has to run again when style 0 changes,
 * because the bold style is a copy that doesn't follow it.
 */
#include "controls/RichEditLooks.h"

#include <Qsci/qsciscintilla.h>

#include <vector>

namespace {

using Sci = QsciScintillaBase;

// Scintilla's flag for an indicator that draws text in the colour of its value, which QScintilla
// 2.13 names SC_INDICFLAG_VALUEBEFORE.
constexpr long ValueIsForeground = 1;

// Style changes and indicator fills are not announced, like the edits of the line list.
class TUnannounced final {
public:
    // Saves the mask before clearing it, so scopes can nest: an inner one saves 0 and puts 0 back,
    // and the outer one restores the real mask.
    explicit TUnannounced(QsciScintilla &Editor)
        : FEditor(Editor)
        , FEvents(Editor.SendScintilla(Sci::SCI_GETMODEVENTMASK)) {
        FEditor.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0L);
    }
    // A mask left at 0 would keep the editor silent about later edits too, so every way out of the
    // scope restores it.
    ~TUnannounced() { FEditor.SendScintilla(Sci::SCI_SETMODEVENTMASK, FEvents); }
    TUnannounced(const TUnannounced &) = delete;
    TUnannounced &operator=(const TUnannounced &) = delete;

private:
    QsciScintilla &FEditor;
    long FEvents;
};

} // namespace

TRichEditLooks::TRichEditLooks(QsciScintilla &Editor)
    : FEditor(Editor) {
    const auto indicator = static_cast<unsigned long>(ColorIndicator);
    FEditor.SendScintilla(Sci::SCI_INDICSETSTYLE, indicator,
                          static_cast<long>(Sci::INDIC_TEXTFORE));
    FEditor.SendScintilla(Sci::SCI_INDICSETFLAGS, indicator, ValueIsForeground);
    Refresh();
}

void TRichEditLooks::Apply(long Start, long Length, std::optional<TColor> Color, bool Bold) {
    // A negative length would become a huge unsigned count in the casts below.
    if (Length <= 0)
        return;
    const TUnannounced unannounced(FEditor);
    FEditor.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(Start), 0xFFL);
    FEditor.SendScintilla(Sci::SCI_SETSTYLING, static_cast<unsigned long>(Length),
                          static_cast<long>(Bold ? BoldStyle : 0));
    // Filling and clearing act on the current indicator, and filling uses its current value, so
    // both are set first.
    FEditor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(ColorIndicator));
    if (Color) {
        // The value bit tells black apart from no value at all.
        FEditor.SendScintilla(
            Sci::SCI_SETINDICATORVALUE,
            static_cast<unsigned long>(Sci::SC_INDICVALUEBIT | (*Color & 0xFFFFFF)));
        FEditor.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(Start),
                              Length);
    } else {
        // A colour given to this range earlier would otherwise stay and cover the one of the
        // style.
        FEditor.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(Start),
                              Length);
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
    TTextAttributes attributes;
    attributes.Bold = Style == BoldStyle;
    // Black is stored as 0x1000000, which is not 0, and the mask turns it back into 0x000000. A
    // plain 0 means no indicator, so the colour comes from the style as it is now.
    attributes.Color = Value != 0 ? static_cast<TColor>(Value & Sci::SC_INDICVALUEMASK)
                                  : static_cast<TColor>(FEditor.SendScintilla(
                                        Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(Style))) &
                                        0xFFFFFF;
    return attributes;
}

void TRichEditLooks::Refresh() {
    const auto bold = static_cast<unsigned long>(BoldStyle);
    // Everything but the weight is that of style 0, which the view's font and colours set.
    std::vector<char> family(static_cast<size_t>(FEditor.SendScintilla(
                                 Sci::SCI_STYLEGETFONT, 0UL, static_cast<void *>(nullptr))) +
                             1);
    // The call with a null buffer returned the length without the terminator, hence the extra byte
    // in the buffer that this second call fills.
    FEditor.SendScintilla(Sci::SCI_STYLEGETFONT, 0UL, static_cast<void *>(family.data()));
    FEditor.SendScintilla(Sci::SCI_STYLESETFONT, bold, family.data());
    // Each pair reads a property of style 0 and writes it to the bold style.
    for (const auto &[get, set] : {
             std::pair{Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::SCI_STYLESETSIZEFRACTIONAL},
             std::pair{Sci::SCI_STYLEGETITALIC, Sci::SCI_STYLESETITALIC},
             std::pair{Sci::SCI_STYLEGETUNDERLINE, Sci::SCI_STYLESETUNDERLINE},
             std::pair{Sci::SCI_STYLEGETCHARACTERSET, Sci::SCI_STYLESETCHARACTERSET},
             std::pair{Sci::SCI_STYLEGETBACK, Sci::SCI_STYLESETBACK},
             std::pair{Sci::SCI_STYLEGETFORE, Sci::SCI_STYLESETFORE},
         })
        FEditor.SendScintilla(set, bold, FEditor.SendScintilla(get, 0UL));
    FEditor.SendScintilla(Sci::SCI_STYLESETBOLD, bold, 1L);
}
