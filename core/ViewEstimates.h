#pragma once

#include <cstdint>

// numerator / denominator rounded to the nearest whole number, halves to the even neighbour.
// denominator must be positive.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// The row of a view, counted from 0 at the top, that stands near its middle. The view's rows
// are estimated as clientHeight / |fontHeight|, rounded; with v rows it is v / 2 - 1 (rounded
// the same way), or the top row when v is 1 or less. fontHeight must not be 0.
int CenteredRow(int clientHeight, int fontHeight);
