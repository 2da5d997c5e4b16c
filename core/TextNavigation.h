#pragma once

#include "core/TextBuffer.h"

#include <cstddef>

// Moves over the text of a list editor: by code points, a UTF-8 sequence or a CR LF pair being
// one (whole characters, as the caret moves, are in TextBoundaries.h), and by words. Words are
// runs of one class of bytes: word bytes (letters, digits, '_' and every byte of a character
// beyond ASCII), blanks (space, tab and the other control characters), line breaks, and
// punctuation (the rest of ASCII); a move by words never stops inside a whole character.

enum class TByteClass { Word, Blank, LineBreak, Punctuation };

TByteClass ClassOfByte(char byte);

// Position itself between two characters; inside one, its start (Down) or its end (Up).
std::size_t CharacterBoundaryAt(const TTextBuffer &text, std::size_t position, TRound round);
// The start of the character after the one at position; Size() at the end.
std::size_t NextCharacter(const TTextBuffer &text, std::size_t position);
// The start of the character before position; 0 at the start.
std::size_t PreviousCharacter(const TTextBuffer &text, std::size_t position);
// Whether a line reads from right to left: its first letter of a strong direction (an isolated
// run skipped) is Hebrew, Arabic or of another right-to-left script. Only the line's first
// piece (LinePieces.h) is looked at, as the view lays that piece out by it.
bool LineIsRightToLeft(const TTextBuffer &text, int line);
// Where Ctrl+Left goes: back over blanks, then to the start of the run before them.
std::size_t WordLeft(const TTextBuffer &text, std::size_t position);
// Where Ctrl+Right goes: past the run at position, then past the blanks after it.
std::size_t WordRight(const TTextBuffer &text, std::size_t position);

struct TByteRange {
    std::size_t Start;
    std::size_t End;
};
// The run of one class around position, as a double click selects it: the run that position is
// in, or the one that ends at it when the character at position is a line break or the end.
TByteRange WordAt(const TTextBuffer &text, std::size_t position);
