#include "core/TextBoundaries.h"

#include "core/Utf8.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Bytes of a line looked at either side of a position to begin with; the window grows by Growth
// when what is looked for reaches its cut end. For characters it reaches back to a place where
// a character surely starts, however far that is.
constexpr std::size_t Reach = 4 * 1024;
constexpr std::size_t Growth = 8;
// A sentence boundary this close to a cut edge of the window may owe itself to the cut.
constexpr std::size_t SentenceMargin = 256;

char32_t CodePointAt(const TTextBuffer &text, std::size_t position, std::size_t end) {
    unsigned char bytes[4];
    const std::size_t length = std::min<std::size_t>(4, end - position);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(text.At(position + i));
    const unsigned char *p = bytes;
    return DecodeUtf8(p, bytes + length);
}

// A character that no rule joins to what stands before or after it: a letter or a symbol that
// takes no marks of its own, a control character. (A byte that is no UTF-8 reads as U+FFFD.)
bool StandsAlone(char32_t code) {
    if (code == NotUtf8)
        return true;
    const auto kind =
        u_getIntPropertyValue(static_cast<UChar32>(code), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_OTHER || kind == U_GCB_CONTROL;
}

// The last place at or before from, and no earlier than lineStart, where a whole character
// surely starts: between two characters that stand alone, or the line's start. From there on
// the rules need nothing that comes before, not even to pair up a long run of flags.
std::size_t SureStart(const TTextBuffer &text, std::size_t lineStart, std::size_t lineEnd,
                      std::size_t from) {
    std::size_t at = CharacterBoundaryAt(text, from, TRound::Down);
    while (at > lineStart) {
        const std::size_t before = CharacterBoundaryAt(text, at - 1, TRound::Down);
        if (StandsAlone(CodePointAt(text, before, at)) &&
            StandsAlone(CodePointAt(text, at, lineEnd)))
            return at;
        at = before;
    }
    return lineStart;
}

// Whether the character at position is a byte that is no UTF-8.
bool IsStrayByte(const TTextBuffer &text, std::size_t position) {
    return position < text.Size() &&
           CharacterBoundaryAt(text, position, TRound::Down) == position &&
           CodePointAt(text, position, std::min(text.Size(), position + 4)) == NotUtf8;
}

// ICU reads a run of bytes that are no UTF-8 as fewer characters than the editor, which counts
// each such byte as one (Utf8Positions.h), as Qt reads them too: between two of them is always a
// boundary.
bool SplitsStrayBytes(const TTextBuffer &text, std::size_t position) {
    return position > 0 && IsStrayByte(text, position - 1) && IsStrayByte(text, position);
}

// The first such boundary after from and before to; to when there is none.
std::size_t FirstSplitAfter(const TTextBuffer &text, std::size_t from, std::size_t to) {
    for (std::size_t at = from + 1; at < to; ++at)
        if (SplitsStrayBytes(text, at))
            return at;
    return to;
}

// The last such boundary before to and after from; from when there is none.
std::size_t LastSplitBefore(const TTextBuffer &text, std::size_t from, std::size_t to) {
    for (std::size_t at = to; at-- > from + 1;)
        if (SplitsStrayBytes(text, at))
            return at;
    return from;
}

// ICU's break iterator of one kind, opened once per thread: opening one reads its rules.
class TIterator final {
public:
    explicit TIterator(UBreakIteratorType type) {
        UErrorCode status = U_ZERO_ERROR;
        FHandle = ubrk_open(type, "", nullptr, 0, &status);
        if (U_FAILURE(status))
            FHandle = nullptr;
    }
    ~TIterator() {
        if (FHandle)
            ubrk_close(FHandle);
    }
    TIterator(const TIterator &) = delete;
    TIterator &operator=(const TIterator &) = delete;

    UBreakIterator *Handle() const { return FHandle; }

private:
    UBreakIterator *FHandle;
};

UBreakIterator *CharacterIterator() {
    thread_local const TIterator iterator(UBRK_CHARACTER);
    return iterator.Handle();
}

UBreakIterator *SentenceIterator() {
    thread_local const TIterator iterator(UBRK_SENTENCE);
    return iterator.Handle();
}

// A stretch of one line around a position, both ends between UTF-8 sequences, and the
// boundaries ICU finds in it. With sureStart the window starts where a character surely
// starts; otherwise where reach says, which may cut into what it looks for.
class TWindow final {
public:
    TWindow(const TTextBuffer &text, UBreakIterator *iterator, std::size_t lineStart,
            std::size_t lineEnd, std::size_t position, std::size_t reach, bool sureStart)
        : FIterator(iterator) {
        reach = std::min<std::size_t>(reach, INT_MAX / 2);
        FStart = position - std::min(position - lineStart, reach);
        FStart = sureStart ? SureStart(text, lineStart, lineEnd, FStart)
                           : CharacterBoundaryAt(text, FStart, TRound::Up);
        FEnd = CharacterBoundaryAt(text, std::min(lineEnd, position + reach), TRound::Down);
        FStartCut = !sureStart && FStart > lineStart;
        FEndCut = FEnd < lineEnd;
        const std::string_view bytes = text.View(FStart, FEnd);
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&FText, bytes.data(), static_cast<std::int64_t>(bytes.size()), &status);
        if (FIterator)
            ubrk_setUText(FIterator, &FText, &status);
        if (U_FAILURE(status))
            FIterator = nullptr;
    }
    ~TWindow() { utext_close(&FText); }
    TWindow(const TWindow &) = delete;
    TWindow &operator=(const TWindow &) = delete;

    std::size_t Start() const { return FStart; }
    std::size_t End() const { return FEnd; }
    bool StartCut() const { return FStartCut; }
    bool EndCut() const { return FEndCut; }

    // Without ICU's rules every code point stands alone.
    bool IsBoundary(std::size_t position) {
        return !FIterator || ubrk_isBoundary(FIterator, Offset(position)) != 0;
    }
    // The first boundary after position; End() when there is none.
    std::size_t Following(std::size_t position) {
        const std::int32_t found = FIterator ? ubrk_following(FIterator, Offset(position)) : -1;
        return found == UBRK_DONE ? FEnd : FStart + static_cast<std::size_t>(found);
    }
    // The last boundary before position; Start() when there is none.
    std::size_t Preceding(std::size_t position) {
        const std::int32_t found = FIterator ? ubrk_preceding(FIterator, Offset(position)) : -1;
        return found == UBRK_DONE ? FStart : FStart + static_cast<std::size_t>(found);
    }

private:
    std::int32_t Offset(std::size_t position) const {
        return static_cast<std::int32_t>(position - FStart);
    }

    UBreakIterator *FIterator;
    UText FText = UTEXT_INITIALIZER;
    std::size_t FStart;
    std::size_t FEnd;
    bool FStartCut;
    bool FEndCut;
};

struct TLine {
    std::size_t Start;
    std::size_t End;
};

TLine LineAround(const TTextBuffer &text, std::size_t position) {
    const int line = text.LineOf(position);
    return {text.LineStart(line), text.LineEnd(line)};
}

} // namespace

std::size_t NextGrapheme(const TTextBuffer &text, std::size_t position) {
    if (position >= text.Size())
        return text.Size();
    position = CharacterBoundaryAt(text, position, TRound::Down);
    const TLine line = LineAround(text, position);
    // A line break is a character of its own.
    if (position >= line.End)
        return NextCharacter(text, position);
    for (std::size_t reach = Reach;; reach *= Growth) {
        TWindow window(text, CharacterIterator(), line.Start, line.End, position, reach, true);
        const std::size_t next = window.Following(position);
        // The character after a boundary has its say on it, so one found at a cut end is
        // looked for again further on.
        if (next < window.End() || !window.EndCut())
            return FirstSplitAfter(text, position, CharacterBoundaryAt(text, next, TRound::Up));
    }
}

std::size_t PreviousGrapheme(const TTextBuffer &text, std::size_t position) {
    position = CharacterBoundaryAt(text, std::min(position, text.Size()), TRound::Up);
    if (position == 0)
        return 0;
    const TLine line = LineAround(text, position);
    if (position == line.Start)
        return PreviousCharacter(text, position);
    for (std::size_t reach = Reach;; reach *= Growth) {
        TWindow window(text, CharacterIterator(), line.Start, line.End, position, reach, true);
        const std::size_t previous = window.Preceding(position);
        if (previous > window.Start() || !window.StartCut())
            return LastSplitBefore(text, CharacterBoundaryAt(text, previous, TRound::Down),
                                   position);
    }
}

std::size_t GraphemeBoundaryAt(const TTextBuffer &text, std::size_t position, TRound round) {
    position = CharacterBoundaryAt(text, std::min(position, text.Size()), round);
    const TLine line = LineAround(text, position);
    if (position <= line.Start || position >= line.End || SplitsStrayBytes(text, position))
        return position;
    for (std::size_t reach = Reach;; reach *= Growth) {
        TWindow window(text, CharacterIterator(), line.Start, line.End, position, reach, true);
        if (window.IsBoundary(position))
            return position;
        if (round == TRound::Down) {
            const std::size_t start = window.Preceding(position);
            if (start > window.Start() || !window.StartCut())
                return LastSplitBefore(text, CharacterBoundaryAt(text, start, TRound::Down),
                                       position);
        } else {
            const std::size_t end = window.Following(position);
            if (end < window.End() || !window.EndCut())
                return FirstSplitAfter(text, position, CharacterBoundaryAt(text, end, TRound::Up));
        }
    }
}

TByteRange SentenceAt(const TTextBuffer &text, std::size_t position) {
    position = CharacterBoundaryAt(text, std::min(position, text.Size()), TRound::Down);
    const TLine line = LineAround(text, position);
    position = std::min(position, line.End);
    if (line.Start == line.End)
        return {line.Start, line.End};
    for (std::size_t reach = Reach;; reach *= Growth) {
        TWindow window(text, SentenceIterator(), line.Start, line.End, position, reach, false);
        const std::size_t start = position < line.End && window.IsBoundary(position)
                                      ? position
                                      : window.Preceding(position);
        const std::size_t end = position < line.End ? window.Following(position) : line.End;
        const bool startSure = !window.StartCut() || start >= window.Start() + SentenceMargin;
        const bool endSure = !window.EndCut() || end + SentenceMargin <= window.End();
        if (startSure && endSure)
            return {start, end};
    }
}
