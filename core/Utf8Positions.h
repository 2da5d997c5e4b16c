#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Positions in UTF-8 text as the list editor counts them: in UTF-16 code units, a four-byte
// sequence being two units and any other sequence one. A character is a well-formed UTF-8
// sequence (CharacterLength in Utf8.h), a byte that belongs to none, or a CR LF pair; no position
// may fall inside one, as a caret or a selection end there would split a surrogate pair or a line
// break. A byte that belongs to no well-formed sequence is one unit, as QString::fromUtf8 and the
// view show it: one U+FFFD.

enum class TRound { Down, Up };

// Offset itself when it stands between two characters of text; otherwise the start (Down) or
// the end (Up) of the character it falls into. Offsets past the end give text.size().
std::size_t CharacterBoundary(std::string_view text, std::size_t offset, TRound round);

// The byte offset in text of the position units code units from its start, moved to a
// character boundary as CharacterBoundary does. Positions past the end give text.size(),
// negative ones 0.
std::size_t ByteOffsetOfUnits(std::string_view text, std::int64_t units, TRound round);

// UTF-16 code units of UTF-8 bytes, counted as above.
std::int64_t CountUtf16Units(std::string_view bytes);
