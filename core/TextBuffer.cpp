/*
 * Keeps a text and the starts of its lines in two gap buffers, so that edits close together move
 * little memory. Line starts before their gap are offsets from the text's start, those behind it
 * distances from its end, which lets an edit between them leave both sides unchanged. Replace
 * edits at the gaps; DeleteLines and InsertLines move both gaps to the end and rewrite the arrays
 * in one pass. Reading can move a gap too, even through const methods. UTF-16 positions come from
 * running counts per block of lines, filled when asked for and cut back by edits.
 */
#include "core/TextBuffer.h"

#include "core/ByteFold.h"
#include "core/HugePages.h"
#include "core/LineBreakScan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Room added to the gap when it must grow: enough that typing seldom moves the text, small
// beside a long text.
std::size_t GrowthFor(std::size_t size) {
    // 64 KiB for texts up to 2 MiB, a thirty-second of the size beyond that.
    return std::max<std::size_t>(64 * 1024, size / 32);
}

// Room a deletion leaves that stays in memory: undoing it, or typing, soon after would otherwise
// take the pages back from the system one fault at a time. Room beyond it is given back.
constexpr std::size_t KeptRoom = 4 * 1024 * 1024;

void ReleaseRoom(void *room, std::size_t bytes) {
    if (bytes > KeptRoom)
        ReleasePages(static_cast<char *>(room) + KeptRoom, bytes - KeptRoom);
}

// Calls found(offset) for the offset of every LF in bytes, in order.
template <typename Found> void ForEachLineFeed(std::string_view bytes, Found &&found) {
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    const char *p = begin;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // One bit for each byte of the chunk, lowest first. Line feeds at bytes 3 and 9 give
        // 0x208: the lowest set bit is 3, and clearing it leaves 9.
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        while (mask != 0) {
            found(static_cast<std::size_t>(p - begin) + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    // The last bytes, fewer than 16, or the whole text without SSE2.
    for (; p < end; ++p) {
        if (*p == '\n')
            found(static_cast<std::size_t>(p - begin));
    }
}

// Room for line starts left behind the last one.
std::size_t StartSlackFor(std::size_t starts) {
    return starts / 8 + 64;
}

// Must agree with ForEachLineFeed: callers make room for this many starts and then write them
// unchecked.
std::size_t CountLineFeeds(std::string_view bytes) {
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    std::size_t count = 0;
    for (; end - p >= 8; p += 8)
        count += static_cast<std::size_t>(CountMarked(BytesEqual(LoadWord(p), '\n')));
    return count + static_cast<std::size_t>(std::count(p, end, '\n'));
}

} // namespace

std::size_t TTextBuffer::StartAfterBreak(std::size_t index) const {
    if (index < FStartGap)
        return FStarts[index];
    return Size() - FStarts[index + FStartGapLength];
}

// Numbers out of range are clamped to the text's two ends, so callers may ask for the line after
// the last.
std::size_t TTextBuffer::LineStart(int line) const {
    if (line <= 0)
        return 0;
    if (line >= LineCount())
        return Size();
    return StartAfterBreak(static_cast<std::size_t>(line) - 1);
}

std::size_t TTextBuffer::LineEnd(int line) const {
    if (line + 1 >= LineCount())
        return Size();
    const std::size_t next = LineStart(line + 1);
    // In "ab\r\ncd" the next line starts at 4, the line feed is at 3 and the CR before it moves
    // the end to 2. Comparing with the line's start keeps an empty first line from looking before
    // the text.
    const std::size_t lineFeed = next - 1;
    return lineFeed > LineStart(line) && At(lineFeed - 1) == '\r' ? lineFeed - 1 : lineFeed;
}

int TTextBuffer::LineOf(std::size_t position) const {
    // The number of line starts at or before position.
    std::size_t low = 0;
    std::size_t high = StartCount();
    // Starts below low are at or before position, those from high on are after it. A position
    // right at a line's start thus belongs to that line.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (StartAfterBreak(middle) <= position)
            low = middle + 1;
        else
            high = middle;
    }
    return static_cast<int>(low);
}

// Moves only the bytes between the old and new place, with memmove as the two ranges overlap when
// the gap is short. Views taken earlier may show other bytes afterwards, though the method is
// const.
void TTextBuffer::MoveGap(std::size_t position) const {
    if (FGapLength == 0) {
        FGapStart = position;
        return;
    }
    char *const bytes = FBytes.data();
    if (position < FGapStart)
        std::memmove(bytes + position + FGapLength, bytes + position, FGapStart - position);
    else if (position > FGapStart)
        std::memmove(bytes + FGapStart, bytes + FGapStart + FGapLength, position - FGapStart);
    FGapStart = position;
}

std::string_view TTextBuffer::View(std::size_t start, std::size_t end) const {
    end = std::min(end, Size());
    start = std::min(start, end);
    // Only a range across the gap needs a move, and the gap goes to the nearer end. With the gap
    // at 50, a view of 10 to 60 moves it to 60, shifting 10 bytes rather than 40.
    if (start < FGapStart && end > FGapStart)
        MoveGap(FGapStart - start < end - FGapStart ? start : end);
    const std::size_t offset = start < FGapStart ? 0 : FGapLength;
    return {FBytes.data() + start + offset, end - start};
}

// Leaves FGapStart where it is, but a larger gap means new storage, so pointers into FBytes must
// be fetched again.
void TTextBuffer::ReserveGap(std::size_t length) {
    if (FGapLength >= length)
        return;
    const std::size_t size = Size();
    const std::size_t gap = length + GrowthFor(size);
    std::string grown;
    grown.reserve(size + gap);
    AdviseHugePages(grown.data(), grown.capacity());
    grown.append(FBytes, 0, FGapStart);
    grown.append(gap, '\0');
    grown.append(FBytes, FGapStart + FGapLength);
    FBytes.swap(grown);
    FGapLength = gap;
}

// Entries that cross the gap change between offset and distance, both reckoned with Size(). It
// must therefore run before an edit changes the size.
void TTextBuffer::MoveStartGap(std::size_t index) const {
    const std::size_t size = Size();
    if (index < FStartGap) {
        // From the back, so that an entry is read before a short gap lets it be overwritten; the
        // other direction goes from the front for the same reason.
        for (std::size_t i = FStartGap; i-- > index;)
            FStarts[i + FStartGapLength] = static_cast<std::uint32_t>(size - FStarts[i]);
    } else {
        for (std::size_t i = FStartGap; i < index; ++i)
            FStarts[i] = static_cast<std::uint32_t>(size - FStarts[i + FStartGapLength]);
    }
    FStartGap = index;
}

// With the gap at the end the entries lie together and are all plain offsets. The span holds until
// an edit moves or rewrites them.
std::span<const std::uint32_t> TTextBuffer::LineBreaks() const {
    MoveStartGap(StartCount());
    return {FStarts.data(), StartCount()};
}

// The new text must not be a view into this buffer, whose bytes move before it is copied.
// Replacing 1 to 4 of "ab\ncd\nef" by "X" drops the start at 3 and keeps the one at 6, stored as
// 2; the new size 6 gives 4, where "ef" begins in "aXd\nef".
void TTextBuffer::Replace(std::size_t start, std::size_t end, std::string_view text) {
    end = std::min(end, Size());
    start = std::min(start, end);
    const int line = LineOf(start);
    const std::size_t breaks = CountLineFeeds(text);
    const auto removedBreaks = static_cast<std::size_t>(LineOf(end) - line);
    // Checked before anything changes, so a text that would be too long leaves the buffer as it
    // was. The sums are in 64 bits so that they cannot wrap first.
    if (!Holds(std::uint64_t{Size()} - (end - start) + text.size(),
               std::uint64_t{StartCount()} - removedBreaks + breaks))
        throw std::length_error("The text is too long for a list.");
    // Puts the starts at or before the edit in front of the gap, where they stay true. This and
    // the loop below need the old Size(), so they come before the bytes change.
    MoveStartGap(static_cast<std::size_t>(line));
    // The line starts inside the replaced bytes go.
    while (FStartGap < StartCount() && StartAfterBreak(FStartGap) <= end)
        ++FStartGapLength;

    MoveGap(start);
    // Widening the gap over the replaced bytes deletes them without a move.
    FGapLength += end - start;
    ReserveGap(text.size());
    if (!text.empty())
        std::memcpy(FBytes.data() + FGapStart, text.data(), text.size());
    FGapStart += text.size();
    FGapLength -= text.size();

    if (breaks > FStartGapLength) {
        const std::size_t growth = breaks + StartSlackFor(StartCount());
        // Inserting at the gap widens it: entries before it stay and those behind it move up.
        FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(FStartGap), growth, 0);
        FStartGapLength += growth;
    }
    ForEachLineFeed(text, [&](std::size_t offset) {
        // New starts go in front of the gap, so they are stored as plain offsets.
        FStarts[FStartGap++] = static_cast<std::uint32_t>(start + offset + 1);
        --FStartGapLength;
    });
    DropUnitsFrom(line);
}

void TTextBuffer::DeleteLines(std::span<const std::uint32_t> lines) {
    if (lines.empty())
        return;
    // With both gaps at the end, bytes and starts can be walked as plain arrays of offsets.
    MoveGap(Size());
    MoveStartGap(StartCount());
    char *const bytes = FBytes.data();
    std::uint32_t *const starts = FStarts.data();
    const std::size_t size = Size();
    const std::size_t startCount = StartCount();
    // Each line with its break; the last line has none.
    const auto lineStart = [starts](std::size_t line) -> std::size_t {
        return line == 0 ? 0 : starts[line - 1];
    };
    const auto nextStart = [=](std::size_t line) -> std::size_t {
        return line < startCount ? starts[line] : size;
    };
    // Everything is written at or below where it is read, so a line's start is still in place
    // when its turn comes.
    std::size_t readByte = 0;
    std::size_t writeByte = 0;
    std::size_t readStart = 0;
    std::size_t writeStart = 0;
    // Bytes removed so far, which is how far each later start moves down.
    std::size_t shift = 0;
    const auto keep = [&](std::size_t byteEnd, std::size_t startEnd) {
        std::memmove(bytes + writeByte, bytes + readByte, byteEnd - readByte);
        writeByte += byteEnd - readByte;
        for (; readStart < startEnd; ++readStart)
            starts[writeStart++] = static_cast<std::uint32_t>(starts[readStart] - shift);
    };
    for (const std::uint32_t line : lines) {
        const std::size_t start = lineStart(line);
        const std::size_t next = nextStart(line);
        // Keeps the start of the removed line too: it becomes the start of the line that follows.
        // It must run before shift grows, as that start lies ahead of the removed bytes.
        keep(start, line);
        shift += next - start;
        readByte = next;
        // The start after the line's break goes with it.
        readStart = std::min<std::size_t>(line + 1, startCount);
    }
    keep(size, startCount);
    // The kept text now ends at writeByte, and what lies behind it becomes the gap.
    FGapStart = writeByte;
    FGapLength = FBytes.size() - writeByte;
    FStartGap = writeStart;
    FStartGapLength = FStarts.size() - writeStart;
    ReleaseRoom(bytes + FGapStart, FGapLength);
    ReleaseRoom(starts + FStartGap, FStartGapLength * sizeof(std::uint32_t));
    DropUnitsFrom(static_cast<int>(lines.front()));
}

void TTextBuffer::InsertLines(std::span<const std::uint32_t> lines, std::string_view removed) {
    if (lines.empty())
        return;
    const std::size_t size = Size();
    const std::size_t startCount = StartCount();
    const std::size_t addedStarts = CountLineFeeds(removed);
    // As in Replace, the limit is tested before the first change.
    if (!Holds(std::uint64_t{size} + removed.size(), std::uint64_t{startCount} + addedStarts))
        throw std::length_error("The text is too long for a list.");
    MoveGap(size);
    MoveStartGap(startCount);
    ReserveGap(removed.size());
    if (FStartGapLength < addedStarts) {
        FStarts.resize(startCount + addedStarts + StartSlackFor(startCount + addedStarts));
        FStartGapLength = FStarts.size() - startCount;
    }
    // Taken only now, since making room may have replaced either array.
    char *const bytes = FBytes.data();
    std::uint32_t *const starts = FStarts.data();
    // From the end back, every line is written at or above where it is read, so a line's bytes
    // and start are still in place when its turn comes.
    std::size_t readByte = size;
    std::size_t writeByte = size + removed.size();
    std::size_t readStart = startCount;
    std::size_t writeStart = startCount + addedStarts;
    std::size_t removedEnd = removed.size();
    for (std::size_t k = lines.size(); k-- > 0;) {
        // The kept lines after this one: those numbered from keptBefore on.
        const std::size_t keptBefore = lines[k] - k;
        const std::size_t keptFrom = keptBefore == 0 ? 0 : starts[keptBefore - 1];
        writeByte -= readByte - keptFrom;
        std::memmove(bytes + writeByte, bytes + keptFrom, readByte - keptFrom);
        // How far this run of kept lines moves up; the starts inside it rise by the same amount.
        const std::size_t moved = writeByte - keptFrom;
        while (readStart > keptBefore)
            starts[--writeStart] = static_cast<std::uint32_t>(starts[--readStart] + moved);
        readByte = keptFrom;
        // The line put back, found from the end of the bytes not yet put back.
        const std::size_t previousBreak =
            removedEnd > 1 ? removed.rfind('\n', removedEnd - 2) : std::string_view::npos;
        // The search began before the line's own break, so it found the break of the line ahead,
        // or none for the first line put back.
        const std::size_t lineStart =
            previousBreak == std::string_view::npos ? 0 : previousBreak + 1;
        const std::size_t length = removedEnd - lineStart;
        writeByte -= length;
        std::memcpy(bytes + writeByte, removed.data() + lineStart, length);
        if (removed[removedEnd - 1] == '\n')
            starts[--writeStart] = static_cast<std::uint32_t>(writeByte + length);
        removedEnd = lineStart;
    }
    FGapStart = size + removed.size();
    FGapLength = FBytes.size() - FGapStart;
    FStartGap = startCount + addedStarts;
    FStartGapLength = FStarts.size() - FStartGap;
    DropUnitsFrom(static_cast<int>(lines.front()));
}

void TTextBuffer::Assign(std::string text) {
    const std::size_t breaks = CountLineFeeds(text);
    TakeText(std::move(text), breaks);
    FindLineStarts(breaks);
}

// The caller vouches for lineBreaks: the offset after each line feed, in rising order. They are
// taken without being compared with the text.
void TTextBuffer::Assign(std::string text, THugeVector<std::uint32_t> lineBreaks) {
    const std::size_t breaks = lineBreaks.size();
    TakeText(std::move(text), breaks);
    FStarts = std::move(lineBreaks);
    // Within the room a file's reader left, the slack behind the starts costs no copy.
    FStarts.resize(breaks + StartSlackFor(breaks));
    FStartGap = breaks;
    FStartGapLength = FStarts.size() - breaks;
}

// Sets the bytes and clears the unit counts but leaves the old line starts, so each caller must
// set those next.
void TTextBuffer::TakeText(std::string text, std::size_t lineBreaks) {
    if (!Holds(text.size(), lineBreaks))
        throw std::length_error("The text is too long for a list.");
    FBytes = std::move(text);
    // Room the text was given beyond its size becomes the gap, so that the first edits need no
    // copy; a large reserve is left untouched.
    const std::size_t size = FBytes.size();
    // Limits how much of a reserve is filled with zeros: a text of 1 MiB with room for 16 gets a
    // gap of 64 KiB.
    const std::size_t room = std::min(FBytes.capacity(), size + GrowthFor(size));
    FBytes.resize(room);
    FGapStart = size;
    FGapLength = room - size;
    FBlockUnits.clear();
    FBlocksCounted = 0;
}

void TTextBuffer::FindLineStarts(std::size_t lineBreaks) {
    const std::string_view text = Text();
    // Left unwritten: the room behind the starts costs memory only once edits use it.
    THugeVector<std::uint32_t>().swap(FStarts);
    // Sized by the caller's count, which must be exact, as the starts are written through a bare
    // pointer.
    FStarts.resize(lineBreaks + StartSlackFor(lineBreaks));
    std::uint32_t *out = FStarts.data();
    ForEachLineFeed(
        text, [&out](std::size_t offset) { *out++ = static_cast<std::uint32_t>(offset + 1); });
    FStartGap = lineBreaks;
    FStartGapLength = FStarts.size() - lineBreaks;
}

// Closes the gap at the end and hands over the storage itself, leaving an empty buffer that can be
// used again.
std::string TTextBuffer::Release() {
    MoveGap(Size());
    FBytes.resize(Size());
    std::string text = std::move(FBytes);
    *this = TTextBuffer();
    return text;
}

// A field added to the class must be swapped here as well.
void TTextBuffer::Swap(TTextBuffer &other) noexcept {
    FBytes.swap(other.FBytes);
    std::swap(FGapStart, other.FGapStart);
    std::swap(FGapLength, other.FGapLength);
    FStarts.swap(other.FStarts);
    std::swap(FStartGap, other.FStartGap);
    std::swap(FStartGapLength, other.FStartGapLength);
    FBlockUnits.swap(other.FBlockUnits);
    std::swap(FBlocksCounted, other.FBlocksCounted);
}

void TTextBuffer::DropUnitsFrom(int line) {
    FBlocksCounted = std::min(FBlocksCounted, static_cast<std::size_t>(line / BlockLines) + 1);
}

// FBlockUnits[b] is the number of UTF-16 units before block b, and the first FBlocksCounted
// entries are valid. Missing ones are filled up to the wanted block, so later calls count only
// within one block.
std::int64_t TTextBuffer::UnitsAt(std::size_t position) const {
    position = std::min(position, Size());
    const auto block = static_cast<std::size_t>(LineOf(position) / BlockLines);
    if (FBlockUnits.size() <= block)
        FBlockUnits.resize(block + 1);
    if (FBlocksCounted == 0) {
        FBlockUnits[0] = 0;
        FBlocksCounted = 1;
    }
    for (; FBlocksCounted <= block; ++FBlocksCounted) {
        const int first = static_cast<int>(FBlocksCounted - 1) * BlockLines;
        FBlockUnits[FBlocksCounted] =
            FBlockUnits[FBlocksCounted - 1] +
            CountUtf16Units(View(LineStart(first), LineStart(first + BlockLines)));
    }
    const int first = static_cast<int>(block) * BlockLines;
    return FBlockUnits[block] + CountUtf16Units(View(LineStart(first), position));
}

std::size_t TTextBuffer::PositionOfUnits(std::int64_t units, TRound round) const {
    if (units <= 0)
        return 0;
    // This call also fills the counts of all blocks, which the search below relies on.
    if (units >= UnitsAt(Size()))
        return Size();
    // UnitsAt counted every block; the last one starting at or before units holds it.
    const auto blocks = static_cast<std::ptrdiff_t>(FBlocksCounted);
    // Searches the valid entries only. With blocks starting at 0, 500 and 900 units, 500 finds 900
    // and steps back to the block at 500. The first entry is 0 and units is positive, so there is
    // always one to step back to.
    const auto after = std::upper_bound(FBlockUnits.begin(), FBlockUnits.begin() + blocks, units);
    const auto block = static_cast<int>(after - FBlockUnits.begin() - 1);
    const std::size_t from = LineStart(block * BlockLines);
    // For the last block the line asked for lies past the end, and LineStart gives Size().
    const std::string_view lines = View(from, LineStart((block + 1) * BlockLines));
    return from +
           ByteOffsetOfUnits(lines, units - FBlockUnits[static_cast<std::size_t>(block)], round);
}
