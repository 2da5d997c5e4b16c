#pragma once

#include "core/TextItems.h"

#include <QFlags>

#include <cstdint>
#include <span>
#include <vector>

// Near misses of "Find duplicates": a right item that found no equal left item, but equals one
// once both are normalized. Three normalizations are tried, always in this order:
//   - blanks and invisible characters removed at either end (space, tab, U+00A0, U+200B to
//     U+200D, U+2060, U+FEFF);
//   - Unicode normalization form C;
//   - full Unicode case folding.
// Texts so normalized are compared as the run compares them: code unit for code unit, or with
// a-z folded.
//
// Only the right items asked about are normalized in full. The left list is scanned in a form
// only as costly as a filter needs: an ASCII item is trimmed and hashed with a-z folded, without
// any copy; only items holding other characters go through the Unicode normalizations.

enum TNearMissKind {
    BlanksAtEnds = 0x1,
    UnicodeForm = 0x2,
    LetterCase = 0x4,
};
Q_DECLARE_FLAGS(TNearMissKinds, TNearMissKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNearMissKinds)

struct TNearMiss {
    std::uint32_t Right;
    // The topmost left item equal to the right item once normalized.
    std::uint32_t Left;
    // The fewest normalizations under which the two items are equal; among as few, the first
    // in the order single kinds, then pairs, then all three, each in the order above.
    TNearMissKinds Kinds;
};

// Set in an index of a right item given to FindNearMisses to pass the item over, so that a caller
// can ask about part of the items of a table it has already.
constexpr std::uint32_t PassedOver = 0x80000000U;

// The near misses of the right items given (indexes in ascending order) among all left items,
// in the order of the right items. A right item that is empty once trimmed, or that is not valid
// UTF-8, nearly matches nothing; so does a left item of either kind. hashBits keeps only those
// bits of every hash: tests make different texts share hashes.
std::vector<TNearMiss> FindNearMisses(const TTextItems &left, const TTextItems &right,
                                      std::span<const std::uint32_t> rightItems, bool caseSensitive,
                                      std::uint64_t hashBits = ~std::uint64_t{0});
