#include "core/ByteLines.h"

#include "core/LineBreakScan.h"

#include <cstring>

std::vector<std::string_view> SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    const char *p = text.data();
    const char *const end = p + text.size();
    // The next LF at or after p (end when there is none), found once and kept while lone CRs
    // end the lines before it, so a text broken only by CRs is still walked once.
    const char *lf = p;
    while (p < end) {
        if (lf < p || (lf == p && *lf != '\n')) {
            lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (!lf)
                lf = end;
        }
        // memchr is vectorised; most lines end in CR LF, so the CR is found right before the LF.
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', lf - p));
        if (cr) {
            items.emplace_back(p, cr - p);
            p = (cr + 1 == lf) ? lf + 1 : cr + 1;
        } else {
            items.emplace_back(p, lf - p);
            p = lf < end ? lf + 1 : end;
        }
    }
    return items;
}

bool EndsWithLineBreak(std::string_view text) {
    return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

std::string JoinItemsCrlf(const std::vector<std::string_view> &items) {
    size_t size = 0;
    for (const auto item : items)
        size += item.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto item : items) {
        text.append(item);
        text.append("\r\n", 2);
    }
    return text;
}

int CountNonEmptyItems(std::string_view text) {
    // An item is not empty when its line break, or the end of the text, follows a byte that is
    // no line break.
    std::size_t count = 0;
    const char *p = text.data();
    const char *const end = p + text.size();
    std::uint64_t breakBefore = 0x80; // the top bit of the byte before p, when it is a break
    for (; end - p >= 8; p += 8) {
        const std::uint64_t breaks = LineBreakBytes(LoadWord(p));
        count += CountMarked(breaks & ~((breaks << 8) | breakBefore));
        breakBefore = breaks >> 56;
    }
    bool afterBreak = breakBefore != 0;
    for (; p < end; ++p) {
        const bool isBreak = *p == '\r' || *p == '\n';
        count += isBreak && !afterBreak;
        afterBreak = isBreak;
    }
    return static_cast<int>(count + !afterBreak);
}

int CountNonEmptyItems(std::string_view text, std::span<const std::uint32_t> lineBreaks) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (const std::uint32_t next : lineBreaks) {
        // A line of one or two bytes may be a line break alone.
        const std::size_t length = next - start;
        count += length > 2 || (length == 2 && text[start] != '\r');
        start = next;
    }
    return static_cast<int>(count + (text.size() > start));
}
