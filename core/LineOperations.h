#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QCollator;

// Whole-list operations on a list's text as UTF-8 bytes, for millions of items without one
// allocation per item. The text's line breaks follow core/ByteLines.h: CR LF, a lone CR and a
// lone LF each end an item, and a final empty line is not an item. The text is UTF-8, but for the
// bytes a file marked as UTF-8 may hold although they are not, which a list keeps: they compare
// as bytes and collate as U+FFFD. On UTF-8, folding a-z on bytes gives the same answers as
// folding them on UTF-16 code units, since an ASCII byte never occurs inside a longer sequence.
//
// Every operation returns the whole new text. Those that the line list would do by writing the
// list back leave each item followed by CR LF; those that it would do by editing items in place,
// last item first, keep every line break that stays exactly as it stood.

// Called now and then from the long loops, so that a caller can keep its window drawn.
using TProgressTick = std::function<void()>;

struct TDeduplicatedItems {
    std::string Text;
    int Removed = 0;
};

// Keeps the topmost item of every group of items that are equal once a-z are folded to A-Z (no
// other letter is folded), in its own letter case; the kept items keep their order and each is
// followed by CR LF. Expected linear time.
TDeduplicatedItems RemoveDuplicateItems(std::string_view text, const TProgressTick &tick = {});

// The items in ascending order of the collator, each followed by CR LF; items that it finds
// equal keep their order. The C locale's sort keys would keep letter case whatever the
// collator's case sensitivity, so under C the items are ordered by their case-folded text in
// code point order, then by their own bytes. A long list is keyed by two threads at once, each
// with a collator of its own; the tick comes from the calling thread only.
std::string SortItems(std::string_view text, const QCollator &collator,
                      const TProgressTick &tick = {});
// Appends the item case-folded as the C locale's order compares it: every character by simple
// case folding, as QString::toCaseFolded folds it, bytes that are no UTF-8 as U+FFFD.
void AppendCaseFolded(std::string_view item, std::string &out);

// Every item without the leading and trailing bytes up to 0x20 (the space and the control
// characters); every line break stays as it stands.
std::string TrimItems(std::string_view text, const TProgressTick &tick = {});

// The following delete items as the line list does, last first: a deleted item goes with the
// line break after it, and a last item without one leaves the break before it. They give no
// text when no item is deleted.

// Deletes the empty items.
std::optional<std::string> RemoveEmptyItems(std::string_view text, const TProgressTick &tick = {});
// Deletes the items in which KeepText does not occur with a-z folded to A-Z. An empty KeepText
// occurs in no item.
std::optional<std::string> FilterItems(std::string_view text, const QString &KeepText,
                                       const TProgressTick &tick = {});
// Deletes the items from index HowManyLines on; 0 or less deletes every item.
std::optional<std::string> KeepFirstItems(std::string_view text, int HowManyLines);

// The length of the text without its trailing line break: at most two CR or LF bytes, in any
// order.
std::size_t LengthWithoutLastLineBreak(std::string_view text);
