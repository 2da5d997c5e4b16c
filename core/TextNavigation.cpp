/*
 * Finds character, word and direction boundaries from the bytes near an offset. Word moves take
 * two steps: the Byte functions walk over a run of one class, then the public functions round the
 * result outward to grapheme boundaries, because the class can change inside a grapheme. Steps by
 * character go through CharacterBoundaryAt, which clamps offsets beyond the text.
 */
#include "core/TextNavigation.h"

#include "core/LinePieces.h"
#include "core/TextBoundaries.h"
#include "core/Utf8.h"

#include <QChar>

#include <algorithm>

namespace {

// A character is at most four bytes, so four bytes around an offset settle where it stands.
constexpr std::size_t Reach = 4;

} // namespace

std::size_t CharacterBoundaryAt(const TTextBuffer &text, std::size_t position, TRound round) {
    position = std::min(position, text.Size());
    const std::size_t from = position > Reach ? position - Reach : 0;
    const std::string_view around = text.View(from, std::min(text.Size(), position + Reach));
    // The boundary is found relative to the view and shifted back: offset 10 of a long text views
    // bytes 6 to 14 and asks about offset 4 in it.
    return from + CharacterBoundary(around, position - from, round);
}

TByteClass ClassOfByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (value == '\r' || value == '\n')
        return TByteClass::LineBreak;
    // CR and LF are below the space too, so they must have been sorted out before this test.
    if (value <= ' ' || value == 0x7F)
        return TByteClass::Blank;
    if (value >= 0x80 || value == '_' || (value >= '0' && value <= '9') ||
        ((value | 0x20) >= 'a' && (value | 0x20) <= 'z'))
        return TByteClass::Word;
    return TByteClass::Punctuation;
}

std::size_t NextCharacter(const TTextBuffer &text, std::size_t position) {
    if (position >= text.Size())
        return text.Size();
    // One byte on is either the next character or inside this one, and rounding up settles both:
    // from a three-byte character at 5, 6 becomes 8.
    return CharacterBoundaryAt(text, position + 1, TRound::Up);
}

std::size_t PreviousCharacter(const TTextBuffer &text, std::size_t position) {
    if (position == 0)
        return 0;
    return CharacterBoundaryAt(text, std::min(position, text.Size()) - 1, TRound::Down);
}

bool LineIsRightToLeft(const TTextBuffer &text, int line) {
    const std::size_t start = text.LineStart(line);
    const std::string_view bytes =
        text.View(start, std::min(text.LineEnd(line), start + PieceBytes));
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    int isolates = 0;
    while (p < end) {
        const char32_t code = DecodeUtf8(p, end);
        if (code == NotUtf8)
            continue;
        switch (QChar::direction(code)) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            // A closing mark without an opening one is ignored, so the depth stays at zero and
            // later letters still count.
            isolates = std::max(isolates - 1, 0);
            break;
        case QChar::DirL:
            if (isolates == 0)
                return false;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0)
                return true;
            break;
        default:
            break;
        }
    }
    // Digits, spaces and other characters without a strong direction decide nothing; a line of
    // these alone, or an empty one, reads from left to right.
    return false;
}

// The moves by words over bytes alone; the public ones below then keep whole characters whole.
namespace {

std::size_t ByteWordLeft(const TTextBuffer &text, std::size_t position) {
    position = std::min(position, text.Size());
    while (position > 0 && ClassOfByte(text.At(position - 1)) == TByteClass::Blank)
        --position;
    if (position == 0)
        return 0;
    const TByteClass run = ClassOfByte(text.At(position - 1));
    // A line break is passed one at a time, a CR LF as a whole, so that a row of empty lines is
    // not jumped over at once.
    if (run == TByteClass::LineBreak)
        return PreviousCharacter(text, position);
    while (position > 0 && ClassOfByte(text.At(position - 1)) == run)
        --position;
    return position;
}

std::size_t ByteWordRight(const TTextBuffer &text, std::size_t position) {
    const std::size_t size = text.Size();
    if (position >= size)
        return size;
    const TByteClass run = ClassOfByte(text.At(position));
    if (run == TByteClass::LineBreak) {
        position = NextCharacter(text, position);
    } else {
        while (position < size && ClassOfByte(text.At(position)) == run)
            ++position;
    }
    // After a line break this also passes the next line's indent: in "a\r\n  b", offset 1 goes to
    // 5. When the run was itself blank, nothing is left to pass here.
    while (position < size && ClassOfByte(text.At(position)) == TByteClass::Blank)
        ++position;
    return position;
}

TByteRange ByteWordAt(const TTextBuffer &text, std::size_t position) {
    const std::size_t size = text.Size();
    position = std::min(position, size);
    // The end is tested first, as there is no byte to read there. In "ab\r\ncd", offset 2 takes
    // the run before it, 0 to 2; with no run there either, the range is empty.
    if (position == size || ClassOfByte(text.At(position)) == TByteClass::LineBreak) {
        if (position == 0 || ClassOfByte(text.At(position - 1)) == TByteClass::LineBreak)
            return {position, position};
        --position;
    }
    const TByteClass run = ClassOfByte(text.At(position));
    std::size_t start = position;
    std::size_t end = position;
    while (start > 0 && ClassOfByte(text.At(start - 1)) == run)
        --start;
    while (end < size && ClassOfByte(text.At(end)) == run)
        ++end;
    return {start, end};
}

} // namespace

std::size_t WordLeft(const TTextBuffer &text, std::size_t position) {
    return GraphemeBoundaryAt(text, ByteWordLeft(text, position), TRound::Down);
}

// Rounding up keeps the move going forward: between a space at 3 and a combining mark at 4 the
// bytes stop at 4, and rounding down would return to 3.
std::size_t WordRight(const TTextBuffer &text, std::size_t position) {
    return GraphemeBoundaryAt(text, ByteWordRight(text, position), TRound::Up);
}

TByteRange WordAt(const TTextBuffer &text, std::size_t position) {
    const TByteRange word = ByteWordAt(text, position);
    return {GraphemeBoundaryAt(text, word.Start, TRound::Down),
            GraphemeBoundaryAt(text, word.End, TRound::Up)};
}
