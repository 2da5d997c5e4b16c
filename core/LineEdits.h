#pragma once

#include "core/TextItems.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Changes of a list as a whole, each made in one pass over the text into a new text, and taken
// back from a description as small as the change: which lines went and their bytes, the order the
// items were put in, the bytes cut from the items that lost some. A line is an item with the line
// break after it (none after a last item without one).
//
// Lines are deleted in the list's own store (TTextBuffer::DeleteLines) as deleting the items one
// by one would leave them: a deleted last item without a line break leaves the break before it.

// The lines of the items given (in ascending order, none twice) that a deletion takes out, with
// their line breaks, one after another.
std::string DeletedLines(const TTextItems &items, std::span<const std::uint32_t> deleted);
// The bytes from start to end of the text without the lines of the items given (in ascending
// order), as TTextBuffer::DeleteLines leaves it, put together without the rest.
std::string DeletedLinesRange(const TTextItems &items, std::span<const std::uint32_t> deleted,
                              std::size_t start, std::size_t end);
// The bytes from start to end of the text the lines were deleted from, as TTextBuffer::InsertLines
// gives it back: the lines of removed put back among the kept items at the numbers they had.
std::string InsertedLinesRange(const TTextItems &kept, std::span<const std::uint32_t> deleted,
                               std::string_view removed, std::size_t start, std::size_t end);

// The items in the order given (the item order[k] goes k-th), each followed by CR LF.
std::string JoinItemsInOrder(const TTextItems &items, std::span<const std::uint32_t> order);
// The text JoinItemsInOrder(items, order) was made of, when each of its items was followed by
// CR LF but the last, which had no line break when lastBreakAdded.
std::string RestoreItemOrder(const TTextItems &ordered, std::span<const std::uint32_t> order,
                             bool lastBreakAdded);

// Bytes cut from both ends of an item.
struct TItemCut {
    std::uint32_t Item;
    std::uint32_t Lead;
    std::uint32_t Trail;
};
// The text with each cut item (in ascending order) short of its first Lead and last Trail bytes;
// every line break stays as it stands. The bytes cut, lead then trail of each in order, go to
// cut when given.
std::string CutItems(const TTextItems &items, std::span<const TItemCut> cuts,
                     std::string *cut = nullptr);
// The text CutItems took the bytes from.
std::string UncutItems(const TTextItems &items, std::span<const TItemCut> cuts,
                       std::string_view cut);
