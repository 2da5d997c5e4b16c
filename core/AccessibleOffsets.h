#pragma once

#include "core/TextBuffer.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Offsets in a list's text as assistive technology reads it, the way Qt's own text boxes report
// them: UTF-16 code units, with every line break one character, '\n'. The editor's positions
// count a CR LF as two, so the offset of a position is its UTF-16 position less the line breaks
// before it. A byte that is no UTF-8 reads as U+FFFD, one unit.

std::int64_t AccessibleOffsetOf(const TTextBuffer &text, std::size_t position);

// The byte position of an offset; one inside a character gives the character's end, one past
// the end the end. The lines are searched outwards from nearLine, whose offset is expected to
// be cheap to know (the caret's line): the cost grows with the distance from it, never with the
// size of the text.
std::size_t PositionOfAccessibleOffset(const TTextBuffer &text, std::int64_t offset, int nearLine);

// Text as it reads: CR LF as '\n', at most limit code units of it (all of it for -1), a
// character beyond the limit left out whole.
QString AccessibleText(std::string_view bytes, qsizetype limit = -1);
QString AccessibleText(const TTextBuffer &text, std::size_t start, std::size_t end,
                       qsizetype limit = -1);
// The code units of text as it reads.
std::int64_t AccessibleLength(std::string_view bytes);
