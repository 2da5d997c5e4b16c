#include "core/AccessibleOffsets.h"

#include "core/Utf8.h"
#include "core/Utf8Positions.h"

#include <algorithm>

std::int64_t AccessibleOffsetOf(const TTextBuffer &text, std::size_t position) {
    position = std::min(position, text.Size());
    return text.UnitsAt(position) - text.LineOf(position);
}

namespace {

std::int64_t OffsetOfLine(const TTextBuffer &text, int line) {
    return AccessibleOffsetOf(text, text.LineStart(line));
}

// The last line that starts at or before offset, found by steps that double from nearLine and
// then by halving the last step.
int LineOfOffset(const TTextBuffer &text, std::int64_t offset, int nearLine) {
    const int lines = text.LineCount();
    nearLine = std::clamp(nearLine, 0, lines - 1);
    int low = 0;
    int high = lines;
    if (OffsetOfLine(text, nearLine) <= offset) {
        low = nearLine;
        for (std::int64_t step = 1; step < high - low; step *= 2) {
            const auto probe = static_cast<int>(low + step);
            if (OffsetOfLine(text, probe) > offset) {
                high = probe;
                break;
            }
            low = probe;
        }
    } else {
        high = nearLine;
        for (std::int64_t step = 1; step < high - low; step *= 2) {
            const auto probe = static_cast<int>(high - step);
            if (OffsetOfLine(text, probe) <= offset) {
                low = probe;
                break;
            }
            high = probe;
        }
    }
    // Line low starts at or before offset, line high (if any) after it.
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (OffsetOfLine(text, middle) <= offset)
            low = middle;
        else
            high = middle;
    }
    return low;
}

} // namespace

std::size_t PositionOfAccessibleOffset(const TTextBuffer &text, std::int64_t offset, int nearLine) {
    if (offset <= 0)
        return 0;
    const int line = LineOfOffset(text, offset, nearLine);
    const std::size_t start = text.LineStart(line);
    const std::size_t end = text.LineEnd(line);
    const std::int64_t within = offset - OffsetOfLine(text, line);
    const std::string_view bytes = text.View(start, end);
    const std::size_t at = start + ByteOffsetOfUnits(bytes, within, TRound::Up);
    // Past the line's text: its line break, read as one character, is at its end.
    if (at == end && within > static_cast<std::int64_t>(CountUtf16Units(bytes)))
        return text.LineStart(line + 1);
    return at;
}

QString AccessibleText(const TTextBuffer &text, std::size_t start, std::size_t end,
                       qsizetype limit) {
    // A code unit takes at most three bytes: what lies beyond is not looked at.
    end = std::max(start, end);
    if (limit >= 0)
        end = std::min(end, start + 3 * static_cast<std::size_t>(limit));
    return AccessibleText(text.View(start, end), limit);
}

std::int64_t AccessibleLength(std::string_view bytes) {
    return CountUtf16Units(bytes) - std::count(bytes.begin(), bytes.end(), '\n');
}

QString AccessibleText(std::string_view bytes, qsizetype limit) {
    if (limit < 0)
        limit = static_cast<qsizetype>(bytes.size());
    QString result;
    result.reserve(std::min(limit, static_cast<qsizetype>(bytes.size())));
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const finish = p + bytes.size();
    while (p < finish && result.size() < limit) {
        if (*p == '\r' && p + 1 < finish && p[1] == '\n') {
            result += u'\n';
            p += 2;
            continue;
        }
        const char32_t code = DecodeUtf8(p, finish);
        if (code == NotUtf8) {
            result += QChar::ReplacementCharacter;
        } else if (code <= 0xFFFF) {
            result += QChar(static_cast<char16_t>(code));
        } else {
            // A surrogate pair goes in whole or not at all.
            if (result.size() + 2 > limit)
                break;
            result += QChar(QChar::highSurrogate(code));
            result += QChar(QChar::lowSurrogate(code));
        }
    }
    return result;
}
