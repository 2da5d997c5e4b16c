/*
 * Estimates a view's middle row in integers alone, rounding first the row count and then its half.
 */
#include "core/ViewEstimates.h"

#include <algorithm>
#include <cstdlib>

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
    const bool negative = numerator < 0;
    const std::int64_t magnitude = negative ? -numerator : numerator;
    std::int64_t quotient = magnitude / denominator;
    // Doubling the remainder compares it with one half without fractions: 5/2 stays 2, 7/2 becomes
    // 4.
    const std::int64_t twiceRest = 2 * (magnitude % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

int CenteredRow(int clientHeight, int fontHeight) {
    // Widened before abs, as the lowest int has no positive counterpart.
    const std::int64_t rows =
        RoundHalfEven(clientHeight, std::abs(static_cast<std::int64_t>(fontHeight)));
    return rows > 1 ? static_cast<int>(RoundHalfEven(rows, 2) - 1) : 0;
}
