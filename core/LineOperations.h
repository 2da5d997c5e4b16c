#pragma once

#include "core/LineEdits.h"
#include "core/TextItems.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCollator;

// Whole-list operations on a list's text as UTF-8 bytes, for millions of items without one
// allocation per item. The text's items are those of TTextItems: CR LF, a lone CR and a lone LF
// each end an item, or the line breaks a list editor knows, and a final empty line is not an
// item. The text is UTF-8, but for the bytes a file marked as UTF-8 may hold although they are
// not, which a list keeps: they compare as bytes and collate as U+FFFD. On UTF-8, folding a-z on
// bytes gives the same answers as folding them on UTF-16 code units, since an ASCII byte never
// occurs inside a longer sequence.
//
// Each operation works out what changes, as small as the change (the items that go, the order of
// the items, the bytes cut from them): a list editor applies that in one step it can take back
// (LineEdits.h). The forms on a whole text give the text a list would hold afterwards.

// Called now and then from the long loops, so that a caller can keep its window drawn.
using TProgressTick = std::function<void()>;

// The items equal to an item above them once a-z are folded to A-Z (no other letter is folded),
// in ascending order: deleting them keeps the topmost item of every group, in its own letter
// case. Expected linear time.
std::vector<std::uint32_t> DuplicateItems(const TTextItems &items, const TProgressTick &tick = {});

struct TDeduplicatedItems {
    std::string Text;
    int Removed = 0;
};
// The items that DuplicateItems keeps, each followed by CR LF.
TDeduplicatedItems RemoveDuplicateItems(std::string_view text, const TProgressTick &tick = {});

// The order of the items ascending by the collator (the item order[k] goes k-th); items that it
// finds equal keep their order. The C locale's sort keys would keep letter case whatever the
// collator's case sensitivity, so under C the items are ordered by their case-folded text in
// code point order, then by their own bytes. A long list is keyed by two threads at once, each
// with a collator of its own; the tick comes from the calling thread only.
std::vector<std::uint32_t> SortOrder(const TTextItems &items, const QCollator &collator,
                                     const TProgressTick &tick = {});
// The items in SortOrder, each followed by CR LF.
std::string SortItems(std::string_view text, const QCollator &collator,
                      const TProgressTick &tick = {});
// Appends the item case-folded as the C locale's order compares it: every character by simple
// case folding, as QString::toCaseFolded folds it, bytes that are no UTF-8 as U+FFFD.
void AppendCaseFolded(std::string_view item, std::string &out);

// The leading and trailing bytes up to 0x20 (the space and the control characters) of every item
// that has some.
std::vector<TItemCut> TrimCuts(const TTextItems &items, const TProgressTick &tick = {});
// The text without them; every line break stays as it stands.
std::string TrimItems(std::string_view text, const TProgressTick &tick = {});

// Items to delete as the line list deletes them (TTextBuffer::DeleteLines), in ascending order:

// the empty items;
std::vector<std::uint32_t> EmptyItems(const TTextItems &items, const TProgressTick &tick = {});
// the items in which KeepText does not occur with a-z folded to A-Z; an empty KeepText occurs
// in no item;
std::vector<std::uint32_t> ItemsLacking(const TTextItems &items, const QString &KeepText,
                                        const TProgressTick &tick = {});
// the items from index HowManyLines on; 0 or less gives every item.
std::vector<std::uint32_t> ItemsFrom(const TTextItems &items, int HowManyLines);

// The length of the text without its trailing line break: at most two CR or LF bytes, in any
// order.
std::size_t LengthWithoutLastLineBreak(std::string_view text);
