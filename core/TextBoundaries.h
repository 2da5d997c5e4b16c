#pragma once

#include "core/TextBuffer.h"
#include "core/TextNavigation.h"

#include <cstddef>

// Whole characters and sentences of a list's text as a reader sees them: a letter with its
// accents, an emoji with its skin tone or the emoji joined to it, a flag, an Indic conjunct and
// a CR LF pair are each one character, which the caret steps over whole and no selection cuts.
// The boundaries are Unicode's (text segmentation, through ICU), which Qt's own text boxes move
// their caret by too, except where Qt's rules for Indic scripts go wrong: after a Devanagari
// letter Qt also stops before an accent of another script, or inside an emoji that follows.
//
// Boundaries are looked for in the line around a position, a few kilobytes either side to begin
// with and further only when a character or sentence reaches beyond that, so a call costs the
// character or sentence, not its line, however long the line is. Positions are byte offsets
// that never fall inside a UTF-8 sequence; a byte that is no UTF-8 is a character of its own,
// as the editor counts it (Utf8Positions.h).

// The start of the whole character after the one at position; Size() at the end.
std::size_t NextGrapheme(const TTextBuffer &text, std::size_t position);
// The start of the whole character before position; 0 at the start.
std::size_t PreviousGrapheme(const TTextBuffer &text, std::size_t position);
// Position itself between two whole characters; inside one, its start (Down) or its end (Up).
std::size_t GraphemeBoundaryAt(const TTextBuffer &text, std::size_t position, TRound round);

// The sentence of a line that holds position, without the line break; at the end of a line, the
// line's last sentence.
TByteRange SentenceAt(const TTextBuffer &text, std::size_t position);
