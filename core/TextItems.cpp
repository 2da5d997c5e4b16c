/*
 * Indexes a text's items by the offset just past each line break, taken from the caller or
 * gathered in one scan. Text and given breaks are viewed, not copied, so they must outlive the
 * index.
 */
#include "core/TextItems.h"

#include "core/LineBreakScan.h"

#include <stdexcept>

TTextItems::TTextItems(std::string_view text, std::span<const std::uint32_t> breaks)
    : FText(text)
    , FBreaks(breaks) {
    if (text.size() > UINT32_MAX)
        throw std::length_error("The list is too long.");
    // A break at the very end opens no further item: "a\r\n" has 1 break and 1 item, "a\r\nb" has
    // 1 break and 2 items.
    const bool lastLineEmpty = breaks.empty() ? text.empty() : breaks.back() == text.size();
    FCount = breaks.size() + (lastLineEmpty ? 0 : 1);
}

TTextItems::TTextItems(std::string_view text)
    : FText(text) {
    if (text.size() > UINT32_MAX)
        throw std::length_error("The list is too long.");
    FOwnBreaks.reserve(text.size() / 16 + 1);
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    for (const char *p = FindLineBreak(begin, end); p < end; p = FindLineBreak(p, end)) {
        p = SkipLineBreak(p, end);
        FOwnBreaks.push_back(static_cast<std::uint32_t>(p - begin));
    }
    FBreaks = FOwnBreaks;
    const bool lastLineEmpty = FBreaks.empty() ? text.empty() : FBreaks.back() == text.size();
    FCount = FBreaks.size() + (lastLineEmpty ? 0 : 1);
}
