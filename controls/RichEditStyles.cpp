/*
 * Hands out Scintilla style numbers for pairs of colour and weight, defining a style the first
 * time a pair is asked for. StyleFor looks in the map first, then takes an unused number, then
 * lets Reclaim drop the styles found nowhere in the document, and at last settles for Nearest. The
 * map records which numbers are taken, while the look itself is kept in Scintilla, where
 * Attributes reads it. Since Reclaim goes by the text alone, a number should be put on text before
 * StyleFor is called again, or it may be given to another pair.
 */
#include "controls/RichEditStyles.h"

#include "controls/StyledText.h"

#include <Qsci/qsciscintilla.h>

#include <array>
#include <limits>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// Styles 32 to 39 are Scintilla's own (default, line numbers, braces...), and 0 is the default
// text style.
bool IsFreeForText(int Style) {
    // Leaves 1 to 31 and 40 to 255, which makes 31 + 216 = 247 styles.
    return Style > 0 && Style <= Sci::STYLE_MAX &&
           (Style < Sci::STYLE_DEFAULT || Style > Sci::STYLE_LASTPREDEFINED);
}

// The squared distance in RGB, from 0 for equal colours to 3 * 255 * 255 = 195075 between black
// and white.
int ColorDistance(TColor A, TColor B) {
    const int red = RedOf(A) - RedOf(B);
    const int green = GreenOf(A) - GreenOf(B);
    const int blue = BlueOf(A) - BlueOf(B);
    return red * red + green * green + blue * blue;
}

} // namespace

TRichEditStyles::TRichEditStyles(QsciScintilla &Editor)
    : FEditor(Editor) {}

quint32 TRichEditStyles::Key(TColor Color, bool Bold) {
    // The weight sits in bit 24, just above the colour: 0x0000FF gives the key 0x00000FF when
    // regular and 0x10000FF when bold.
    return (Color & 0xFFFFFF) | (Bold ? 0x1000000u : 0u);
}

int TRichEditStyles::StyleFor(TColor Color, bool Bold) {
    const quint32 key = Key(Color, Bold);
    if (const auto found = FStyles.constFind(key); found != FStyles.cend())
        return found.value();
    int style = FreeStyle();
    // 0 can mean that no style is free because style 0 is never handed out.
    if (style == 0 && Reclaim())
        style = FreeStyle();
    // The substitute is not entered in the map, so a later request for the same pair tries again
    // to get a style of its own.
    if (style == 0)
        return Nearest(Color, Bold);
    Define(style, Color & 0xFFFFFF, Bold);
    FStyles.insert(key, style);
    return style;
}

TTextAttributes TRichEditStyles::Attributes(int Style) const {
    TTextAttributes attributes;
    attributes.Color = static_cast<TColor>(FEditor.SendScintilla(
                           Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(Style))) &
                       0xFFFFFF;
    attributes.Bold =
        FEditor.SendScintilla(Sci::SCI_STYLEGETBOLD, static_cast<unsigned long>(Style)) != 0;
    return attributes;
}

int TRichEditStyles::FreeStyle() const {
    // Indexed by style number, so the search below needs one pass over the map instead of one for
    // each candidate.
    std::array<bool, Sci::STYLE_MAX + 1> taken{};
    for (const int style : FStyles)
        taken[static_cast<size_t>(style)] = true;
    for (int style = 1; style <= Sci::STYLE_MAX; ++style) {
        if (IsFreeForText(style) && !taken[static_cast<size_t>(style)])
            return style;
    }
    return 0;
}

void TRichEditStyles::Define(int Style, TColor Color, bool Bold) {
    const auto style = static_cast<unsigned long>(Style);
    // The font and background are those of style 0, which the view's font and paper set.
    std::vector<char> family(static_cast<size_t>(FEditor.SendScintilla(
                                 Sci::SCI_STYLEGETFONT, 0UL, static_cast<void *>(nullptr))) +
                             1);
    // The first call gave the length without the terminator, so the buffer has room for one byte
    // more.
    FEditor.SendScintilla(Sci::SCI_STYLEGETFONT, 0UL, static_cast<void *>(family.data()));
    FEditor.SendScintilla(Sci::SCI_STYLESETFONT, style, family.data());
    FEditor.SendScintilla(Sci::SCI_STYLESETSIZEFRACTIONAL, style,
                          FEditor.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, 0UL));
    FEditor.SendScintilla(Sci::SCI_STYLESETITALIC, style,
                          FEditor.SendScintilla(Sci::SCI_STYLEGETITALIC, 0UL));
    FEditor.SendScintilla(Sci::SCI_STYLESETUNDERLINE, style,
                          FEditor.SendScintilla(Sci::SCI_STYLEGETUNDERLINE, 0UL));
    FEditor.SendScintilla(Sci::SCI_STYLESETCHARACTERSET, style,
                          FEditor.SendScintilla(Sci::SCI_STYLEGETCHARACTERSET, 0UL));
    FEditor.SendScintilla(Sci::SCI_STYLESETBACK, style,
                          FEditor.SendScintilla(Sci::SCI_STYLEGETBACK, 0UL));
    FEditor.SendScintilla(Sci::SCI_STYLESETFORE, style, static_cast<long>(Color));
    FEditor.SendScintilla(Sci::SCI_STYLESETBOLD, style, Bold ? 1L : 0L);
}

void TRichEditStyles::Refresh() {
    for (auto it = FStyles.cbegin(); it != FStyles.cend(); ++it) {
        // The colour and weight are read back before Define rewrites the style, so they survive
        // while the rest is copied from style 0 again.
        const TTextAttributes attributes = Attributes(it.value());
        Define(it.value(), attributes.Color, attributes.Bold);
    }
}

void TRichEditStyles::Reset() {
    FStyles.clear();
    // Lets the next shortage of styles scan at once, whatever the length of the old document was.
    FFailedScanLength = -1;
}

bool TRichEditStyles::Reclaim() {
    const long length = FEditor.SendScintilla(Sci::SCI_GETLENGTH);
    // After a fruitless scan at 1000 bytes, lengths from 501 to 1999 are turned away, and 500 or
    // 2000 bytes allow a new scan.
    if (FFailedScanLength >= 0 && length < 2 * FFailedScanLength && 2 * length > FFailedScanLength)
        return false;
    std::array<bool, Sci::STYLE_MAX + 1> used{};
    ReadStyledText(FEditor, [&used](const char *Cells, long Count) {
        for (long i = 0; i < Count; ++i)
            used[static_cast<unsigned char>(Cells[2 * i + 1])] = true;
    });
    bool freed = false;
    // Drops all unused styles in one go, so that the next new pairs find free numbers without
    // another scan.
    for (auto it = FStyles.begin(); it != FStyles.end();) {
        if (used[static_cast<size_t>(it.value())]) {
            ++it;
        } else {
            it = FStyles.erase(it);
            freed = true;
        }
    }
    FFailedScanLength = freed ? -1 : length;
    return freed;
}

int TRichEditStyles::Nearest(TColor Color, bool Bold) const {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (auto it = FStyles.cbegin(); it != FStyles.cend(); ++it) {
        const bool bold = (it.key() & 0x1000000u) != 0;
        // A style of the other weight counts as farther than any colour of the same weight.
        const int distance =
            ColorDistance(it.key() & 0xFFFFFF, Color) + (bold == Bold ? 0 : 3 * 256 * 256);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = it.value();
        }
    }
    return best;
}
