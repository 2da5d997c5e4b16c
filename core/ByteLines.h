#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Byte-level views of a list's text, for bulk work on millions of items without one allocation
// per item. The text is UTF-8; CR LF, a lone CR and a lone LF each end a line (LF CR is two line
// breaks), and a final empty line is not an item.

std::vector<std::string_view> SplitItems(std::string_view text);

// True when the text ends in a line break (CR or LF).
bool EndsWithLineBreak(std::string_view text);

// Joins items, each followed by CR LF.
std::string JoinItemsCrlf(const std::vector<std::string_view> &items);

// Number of items that are not empty.
int CountNonEmptyItems(std::string_view text);
// The same for a text whose only line breaks are those given (the offset just past every LF, each
// one a CR LF or a lone LF), without a pass over the text: a list's store knows them.
int CountNonEmptyItems(std::string_view text, std::span<const std::uint32_t> lineBreaks);
