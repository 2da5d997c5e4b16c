#pragma once

#include "core/TextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A view of a list lays a line out in pieces of at most about PieceBytes bytes, so that no line,
// however long, costs more than a piece to lay out or to draw; a piece always ends at a
// character boundary. The pieces of all lines, in order, are the view's scroll units: a line
// that fits a piece is one unit.
constexpr std::size_t PieceBytes = 16 * 1024;

int PiecesOfLength(std::size_t length);
// Where piece of line starts in text; the line's end for a piece past its last.
std::size_t PieceStart(const TTextBuffer &text, int line, int piece);
std::size_t PieceEnd(const TTextBuffer &text, int line, int piece);
// The piece of line that holds position; the last one for the line's end.
int PieceOf(const TTextBuffer &text, int line, std::size_t position);

// The scroll units of a text: which lines are longer than a piece, and how many units come
// before each. Kept current by Update after each edit, at the cost of the lines it touched plus
// the lines longer than a piece.
class TPieceMap final {
public:
    void Rebuild(const TTextBuffer &text);
    // After an edit replaced the lines first to oldLast with the lines first to newLast.
    void Update(const TTextBuffer &text, int first, int oldLast, int newLast);

    int PiecesOf(int line) const;
    std::int64_t UnitCount(const TTextBuffer &text) const;
    std::int64_t UnitOf(int line, int piece) const;
    // The line and piece of unit.
    std::pair<int, int> LineAndPiece(std::int64_t unit) const;

private:
    struct TLongLine {
        int Line;
        int Pieces;
    };
    void AddLongLines(const TTextBuffer &text, int first, int last,
                      std::vector<TLongLine> &lines) const;
    void CountExtraUnits();

    std::vector<TLongLine> FLong;
    // Units beyond one per line that the long lines before each one add.
    std::vector<std::int64_t> FExtraBefore{0};
};
