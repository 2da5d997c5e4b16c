#pragma once

#include "core/TextBuffer.h"

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// How a text view lays its pieces out: the font, the width rows wrap at, and the height of a
// row, which is the same for every row so that rows can be counted without laying them out.
struct TLayoutStyle {
    QFont Font;
    qreal Width = 1;
    int RowHeight = 1;
    qreal TabStop = 8;
};

// Text being composed by an input method at a byte position: shown, not yet in the text.
struct TPreedit {
    std::size_t Position = 0;
    QString Text;
};

// One piece of a line laid out in rows: its text as shown (control characters as their
// pictures, one for one) and the way from byte positions to positions of the layout and back.
class TPieceLayout final {
public:
    TPieceLayout(const TTextBuffer &text, std::size_t start, std::size_t end,
                 const TLayoutStyle &style, const TPreedit &preedit);
    TPieceLayout(const TPieceLayout &) = delete;
    TPieceLayout &operator=(const TPieceLayout &) = delete;

    std::size_t Start() const { return FStart; }
    std::size_t End() const { return FEnd; }
    // The piece's text moved by delta bytes, unchanged.
    void Move(std::ptrdiff_t delta);
    int Rows() const { return FLayout.lineCount(); }
    QTextLayout &Layout() { return FLayout; }
    // The layout position of a byte position of the piece; positions outside it are clamped.
    int IndexOf(std::size_t position) const;
    // The byte position of a layout position.
    std::size_t PositionOf(int index) const;
    // The row that shows position.
    int RowOf(std::size_t position);

private:
    std::size_t FStart;
    std::size_t FEnd;
    // Byte offset from FStart of every UTF-16 position of the text; empty when the piece is
    // ASCII, where the two agree.
    std::vector<std::uint32_t> FOffsets;
    QTextLayout FLayout;
};

// The laid-out pieces of a view, kept while they are on screen or near it, keyed by line and
// piece.
class TPieceLayouts final {
public:
    void SetStyle(const TLayoutStyle &style);
    const TLayoutStyle &Style() const { return FStyle; }
    void SetPreedit(const TPreedit &preedit);
    TPieceLayout &Get(const TTextBuffer &text, int line, int piece, std::size_t start,
                      std::size_t end);
    // After an edit replaced the lines first to oldLast with the lines first to newLast, moving
    // the text after them by delta bytes.
    void Edited(int first, int oldLast, int newLast, std::ptrdiff_t delta);
    void Clear() { FPieces.clear(); }

private:
    static std::uint64_t Key(int line, int piece) {
        return (static_cast<std::uint64_t>(line) << 24) | static_cast<std::uint32_t>(piece);
    }

    TLayoutStyle FStyle;
    std::unordered_map<std::uint64_t, std::unique_ptr<TPieceLayout>> FPieces;
    TPreedit FPreedit;
};
