#include "core/Utf8Positions.h"

#include "core/LineBreakScan.h"
#include "core/Utf8.h"

#include <algorithm>

namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto *const begin = reinterpret_cast<const unsigned char *>(text.data());
    return CharacterLength(begin + at, begin + text.size());
}

// Bytes counted a word at a time, where the text is well-formed UTF-8 (checked before): every
// byte but a continuation byte starts a character, and a lead of four bytes starts a pair.
std::int64_t CountWellFormedUnits(std::string_view bytes) {
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    auto units = static_cast<std::int64_t>(bytes.size());
    for (; end - p >= 8; p += 8) {
        const std::uint64_t word = LoadWord(p);
        if ((word & HighBits) == 0)
            continue;
        const std::uint64_t continuations = word & ~(word << 1) & HighBits;
        const std::uint64_t fourByteLeads =
            word & (word << 1) & (word << 2) & (word << 3) & HighBits;
        units -= CountMarked(continuations);
        units += CountMarked(fourByteLeads);
    }
    for (; p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if ((byte & 0xC0) == 0x80)
            --units;
        else if (byte >= 0xF0)
            ++units;
    }
    return units;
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

std::int64_t CountUtf16Units(std::string_view bytes) {
    // Chunks of well-formed UTF-8, the usual text, are counted a word at a time; a chunk with
    // other bytes character by character. A chunk ends before a lead byte where it can, so that
    // a well-formed one holds whole characters.
    constexpr std::size_t Chunk = 4096;
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const finish = begin + bytes.size();
    std::int64_t units = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = std::min(bytes.size(), at + Chunk);
        for (int back = 0; back < 3 && end < bytes.size() && IsContinuation(bytes[end]); ++back)
            --end;
        const std::string_view chunk = bytes.substr(at, end - at);
        if (IsValidUtf8(chunk)) {
            units += CountWellFormedUnits(chunk);
            at = end;
            continue;
        }
        const unsigned char *p = begin + at;
        while (p < begin + end) {
            const std::size_t length = CharacterLength(p, finish);
            units += length == 4 ? 2 : 1;
            p += length;
        }
        at = static_cast<std::size_t>(p - begin);
    }
    return units;
}
