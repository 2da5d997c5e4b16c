/*
 * Counts words in one pass over the UTF-16 units, adding one at each step from separator to
 * non-separator, and turns a control's height into whole lines.
 */
#include "core/TextCounting.h"

#include <QChar>

#include <cstdlib>

bool IsWordSeparator(char16_t unit) {
    if (unit < 0x100)
        return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0x85 || unit == 0xA0;
    if (QChar::isSurrogate(unit))
        return false;
    switch (QChar::category(unit)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

int CountWords(QStringView text) {
    int words = 0;
    // Starts as if after a separator, so a word at the very first unit counts.
    bool previousIsSeparator = true;
    for (const QChar ch : text) {
        const bool separator = IsWordSeparator(ch.unicode());
        if (!separator && previousIsSeparator)
            ++words;
        previousIsSeparator = separator;
    }
    return words;
}

int VisibleLinesFor(int fontHeight, int height) {
    // Font height -13 gives -15; height 100 then divides to -6, returned as 6.
    const int divisor = fontHeight < 0 ? fontHeight - 2 : fontHeight;
    return std::abs(height / divisor);
}
