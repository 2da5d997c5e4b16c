/*
 * Splits long lines into pieces by arithmetic on byte offsets and keeps a sorted table of the
 * lines that need more than one. The free functions read the text on each call and store nothing.
 * TPieceMap pairs FLong with the running sums in FExtraBefore, and its lookups search both by
 * bisection. Rebuild or Update must run after the text has changed and before the next lookup, or
 * the table describes lines that have moved.
 */
#include "core/LinePieces.h"

#include <algorithm>
#include <span>

int PiecesOfLength(std::size_t length) {
    // An empty line still takes one piece. 16384 bytes give 1 piece, 16385 give 2.
    return length <= PieceBytes ? 1 : static_cast<int>((length + PieceBytes - 1) / PieceBytes);
}

std::size_t PieceStart(const TTextBuffer &text, int line, int piece) {
    const std::size_t start = text.LineStart(line);
    const std::size_t end = text.LineEnd(line);
    if (piece <= 0)
        return start;
    std::size_t position = start + static_cast<std::size_t>(piece) * PieceBytes;
    if (position >= end)
        return end;
    // Back to the lead byte of the character; a stray continuation byte stands alone.
    for (int back = 0; back < 3 && position > start &&
                       (static_cast<unsigned char>(text.At(position)) & 0xC0) == 0x80;
         ++back)
        --position;
    return position;
}

std::size_t PieceEnd(const TTextBuffer &text, int line, int piece) {
    // The end is the next piece's start, moved back to the same character boundary, so
    // neighbouring pieces neither overlap nor leave a gap.
    if (piece + 1 >= PiecesOfLength(text.LineEnd(line) - text.LineStart(line)))
        return text.LineEnd(line);
    return PieceStart(text, line, piece + 1);
}

int PieceOf(const TTextBuffer &text, int line, std::size_t position) {
    const std::size_t start = text.LineStart(line);
    const int pieces = PiecesOfLength(text.LineEnd(line) - start);
    if (pieces == 1 || position <= start)
        return 0;
    // The limit matters at the line's end: in a line of 32768 bytes, offset 32768 divides to 2,
    // but the last piece is 1.
    int piece = std::min(pieces - 1, static_cast<int>((position - start) / PieceBytes));
    // A piece may start up to three bytes before its multiple of PieceBytes.
    if (piece + 1 < pieces && PieceStart(text, line, piece + 1) <= position)
        ++piece;
    return piece;
}

void TPieceMap::AddLongLines(const TTextBuffer &text, int first, int last,
                             std::vector<TLongLine> &lines) const {
    for (int line = first; line <= last; ++line) {
        const std::size_t length = text.LineEnd(line) - text.LineStart(line);
        if (length > PieceBytes)
            lines.push_back({line, PiecesOfLength(length)});
    }
}

void TPieceMap::CountExtraUnits() {
    FExtraBefore.resize(FLong.size() + 1);
    FExtraBefore[0] = 0;
    for (std::size_t i = 0; i < FLong.size(); ++i)
        FExtraBefore[i + 1] = FExtraBefore[i] + FLong[i].Pieces - 1;
}

void TPieceMap::Rebuild(const TTextBuffer &text) {
    FLong.clear();
    // Only a line that takes more than a piece with its line break can be long: the line starts
    // are read in one pass, and the few such lines looked at one by one.
    const std::span<const std::uint32_t> breaks = text.LineBreaks();
    std::size_t start = 0;
    for (std::size_t line = 0; line <= breaks.size(); ++line) {
        const std::size_t next = line < breaks.size() ? breaks[line] : text.Size();
        // This length includes the line break, so AddLongLines measures again: 16383 bytes and a
        // CR LF pass here but make one piece.
        if (next - start > PieceBytes)
            AddLongLines(text, static_cast<int>(line), static_cast<int>(line), FLong);
        start = next;
    }
    CountExtraUnits();
}

void TPieceMap::Update(const TTextBuffer &text, int first, int oldLast, int newLast) {
    const auto byLine = [](const TLongLine &a, int line) { return a.Line < line; };
    const auto from = std::lower_bound(FLong.begin(), FLong.end(), first, byLine);
    const auto to = std::lower_bound(from, FLong.end(), oldLast + 1, byLine);
    // Shifted before the erase, which invalidates these iterators.
    for (auto it = to; it != FLong.end(); ++it)
        it->Line += newLast - oldLast;
    std::vector<TLongLine> changed;
    AddLongLines(text, first, newLast, changed);
    const auto at = FLong.erase(from, to);
    FLong.insert(at, changed.begin(), changed.end());
    CountExtraUnits();
}

int TPieceMap::PiecesOf(int line) const {
    const auto it = std::lower_bound(FLong.begin(), FLong.end(), line,
                                     [](const TLongLine &a, int l) { return a.Line < l; });
    return it != FLong.end() && it->Line == line ? it->Pieces : 1;
}

std::int64_t TPieceMap::UnitCount(const TTextBuffer &text) const {
    return text.LineCount() + FExtraBefore.back();
}

std::int64_t TPieceMap::UnitOf(int line, int piece) const {
    const auto it = std::lower_bound(FLong.begin(), FLong.end(), line,
                                     [](const TLongLine &a, int l) { return a.Line < l; });
    return line + FExtraBefore[static_cast<std::size_t>(it - FLong.begin())] + piece;
}

std::pair<int, int> TPieceMap::LineAndPiece(std::int64_t unit) const {
    // The last long line that starts at or before unit.
    std::size_t low = 0;
    std::size_t high = FLong.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (FLong[middle].Line + FExtraBefore[middle] <= unit)
            low = middle + 1;
        else
            high = middle;
    }
    if (low > 0) {
        const TLongLine &longLine = FLong[low - 1];
        const std::int64_t start = longLine.Line + FExtraBefore[low - 1];
        if (unit < start + longLine.Pieces)
            return {longLine.Line, static_cast<int>(unit - start)};
    }
    return {static_cast<int>(unit - FExtraBefore[low]), 0};
}
