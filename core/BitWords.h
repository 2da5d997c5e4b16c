#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Calls each(index) for every bit set in a word whose lowest bit stands for index first, from
// the lowest.
template <typename Each> void ForEachBit(std::uint64_t bits, std::size_t first, Each &&each) {
    for (; bits != 0; bits &= bits - 1)
        each(static_cast<std::uint32_t>(first + static_cast<std::size_t>(std::countr_zero(bits))));
}
