#pragma once

#include "core/HugePages.h"
#include "core/Utf8Positions.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The text of a list editor: UTF-8 bytes in a gap buffer, with the start of every line. A line
// ends after each LF; the editor stores every line break as CR LF, so a line's text ends two
// bytes before the next line starts.
//
// An edit costs its own size plus the distance from the last edit: both the bytes and the line
// starts keep a gap where the last edit was, and the line starts after that gap are kept as
// distances from the end of the text, which an edit before them does not change. A whole new
// text is taken over without a copy, and its line starts are found in one pass.
//
// A text holds at most MaxSize bytes (line starts are 32-bit) and MaxLines lines (line numbers are
// ints): an edit or a text beyond either throws std::length_error and changes nothing. A new text
// gets room for an eighth more line starts in the gap behind its last, so that the first edits
// that add lines move the starts after them in place rather than copy them all elsewhere.
//
// Conversions to and from UTF-16 positions go through the UTF-16 position of every 1024th line,
// counted when first needed and dropped from the first block an edit touches.
class TTextBuffer final {
public:
    static constexpr std::uint64_t MaxSize = UINT32_MAX;
    static constexpr std::uint64_t MaxLines = INT_MAX;

    TTextBuffer() = default;
    explicit TTextBuffer(std::string text) { Assign(std::move(text)); }

    std::size_t Size() const { return FBytes.size() - FGapLength; }
    bool Empty() const { return Size() == 0; }
    // Lines of the text: one more than its line breaks, so the empty text has one line.
    int LineCount() const { return static_cast<int>(StartCount()) + 1; }
    // Where line starts; LineStart(LineCount()) is Size().
    std::size_t LineStart(int line) const;
    // Where the text of line ends, before its line break.
    std::size_t LineEnd(int line) const;
    // The line that holds byte position; Size() is on the last line.
    int LineOf(std::size_t position) const;

    char At(std::size_t position) const {
        return FBytes[position < FGapStart ? position : position + FGapLength];
    }
    // The bytes from start to end in one piece. Moves the gap out of the way, so it may cost a
    // copy of the bytes between the gap and the range; valid until the next call that changes
    // the buffer or asks for another view.
    std::string_view View(std::size_t start, std::size_t end) const;
    std::string_view Text() const { return View(0, Size()); }
    // The offset just past every line break, in order: the start of every line but the first.
    // Valid until the next call that changes the buffer.
    std::span<const std::uint32_t> LineBreaks() const;

    // Replaces the bytes from start to end with text.
    void Replace(std::size_t start, std::size_t end, std::string_view text);
    // Deletes the lines given (in ascending order, none twice, none empty) with their line
    // breaks, in place: the text and the line starts are moved down within their own memory,
    // whose room left behind goes back to the system. A deleted last line without a line break
    // leaves the break before it.
    void DeleteLines(std::span<const std::uint32_t> lines);
    // Puts lines that DeleteLines took out back in place: lines are their numbers in the text they
    // go back into (ascending), removed their bytes one after another, each with its line break
    // but a last line that had none (none is empty). The text and the line starts move up within
    // their memory, which grows only where the room left is too small. Beyond the limits it throws
    // std::length_error and changes nothing.
    void InsertLines(std::span<const std::uint32_t> lines, std::string_view removed);
    // Takes text over as the whole text. Beyond the limits, text is gone and the buffer as it was.
    void Assign(std::string text);
    // The same for a text whose line breaks are known: the offset just past every LF, in order,
    // as a file's reader finds them while it reads.
    void Assign(std::string text, THugeVector<std::uint32_t> lineBreaks);
    // Whether a text of size bytes and lineBreaks LFs is within the limits.
    static bool Holds(std::uint64_t size, std::uint64_t lineBreaks) {
        return size <= MaxSize && lineBreaks < MaxLines;
    }
    // Gives the whole text away, leaving the buffer empty.
    std::string Release();
    void Swap(TTextBuffer &other) noexcept;

    // The UTF-16 position of byte position, a four-byte UTF-8 sequence counting two units.
    std::int64_t UnitsAt(std::size_t position) const;
    // The byte position of a UTF-16 position, rounded to a character boundary.
    std::size_t PositionOfUnits(std::int64_t units, TRound round) const;

private:
    static constexpr int BlockLines = 1024;

    std::size_t StartCount() const { return FStarts.size() - FStartGapLength; }
    // The start of line index + 1: the position after the index-th line break.
    std::size_t StartAfterBreak(std::size_t index) const;
    void MoveGap(std::size_t position) const;
    void MoveStartGap(std::size_t index) const;
    void ReserveGap(std::size_t length);
    // Takes text over as the bytes, the line starts left to the caller.
    void TakeText(std::string text, std::size_t lineBreaks);
    void FindLineStarts(std::size_t lineBreaks);
    void DropUnitsFrom(int line);

    // The bytes, with FGapLength unused bytes at FGapStart. The gap moves when a view needs it
    // elsewhere, which changes no byte of the text.
    mutable std::string FBytes;
    mutable std::size_t FGapStart = 0;
    std::size_t FGapLength = 0;

    // The start of every line after the first. Those before FStartGap are positions; those
    // after the gap are distances from the end of the text. The gap moves when the starts are
    // asked for in one piece, which changes no start.
    mutable THugeVector<std::uint32_t> FStarts;
    mutable std::size_t FStartGap = 0;
    std::size_t FStartGapLength = 0;

    // UTF-16 position of line k * BlockLines, for the first FBlocksCounted blocks.
    mutable std::vector<std::int64_t> FBlockUnits;
    mutable std::size_t FBlocksCounted = 0;
};
