#include "core/Utf8Positions.h"

#include "core/ByteFold.h"

namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the sequence starting at at; a stray or broken byte stands alone, as the editor
// counts it.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    if (length > text.size() - at)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(text[at + i]))
            return 1;
    }
    return length;
}

} // namespace

std::size_t CharacterBoundary(std::string_view text, std::size_t offset, TRound round) {
    if (offset >= text.size())
        return text.size();
    if (offset == 0)
        return 0;
    if (text[offset - 1] == '\r' && text[offset] == '\n')
        return round == TRound::Down ? offset - 1 : offset + 1;
    if (!IsContinuation(text[offset]))
        return offset;
    for (std::size_t back = 1; back <= 3 && back <= offset; ++back) {
        const std::size_t start = offset - back;
        if (IsContinuation(text[start]))
            continue;
        const std::size_t length = SequenceLength(text, start);
        if (start + length <= offset)
            break;
        return round == TRound::Down ? start : start + length;
    }
    // A stray continuation byte is a character of its own.
    return offset;
}

std::size_t ByteOffsetOfUnits(std::string_view text, std::int64_t units, TRound round) {
    if (units <= 0)
        return 0;
    std::size_t at = 0;
    std::int64_t position = 0;
    while (position < units && at < text.size()) {
        // Runs of ASCII eight bytes at a time: one unit per byte.
        while (units - position >= 8 && text.size() - at >= 8 &&
               (LoadWord(text.data() + at) & HighBits) == 0) {
            at += 8;
            position += 8;
        }
        if (position == units || at == text.size())
            break;
        const std::size_t length = SequenceLength(text, at);
        const int width = length == 4 ? 2 : 1;
        if (position + width > units)
            return round == TRound::Down ? at : at + length;
        position += width;
        at += length;
    }
    return CharacterBoundary(text, at, round);
}
