#pragma once

#include "core/ByteFold.h"

#include <bit>
#include <cstdint>

// Line breaks (CR, LF) found eight bytes at a time. Masks mark a byte by its top bit; the first
// byte of a text is the lowest byte of a word.
static_assert(std::endian::native == std::endian::little);

// The top bit of every byte of word that equals value, and no other bit.
inline std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t value) {
    constexpr std::uint64_t Low7 = 0x7F * EveryByte;
    const std::uint64_t x = word ^ (value * EveryByte);
    // Adding 0x7F to the low seven bits of a byte sets its top bit unless they are all zero; no
    // byte carries into the next.
    return ~(((x & Low7) + Low7) | x | Low7);
}

inline std::uint64_t LineBreakBytes(std::uint64_t word) {
    return BytesEqual(word, '\r') | BytesEqual(word, '\n');
}

// How many bytes a mask marks: one multiplication, where a population count would be a call
// on processors the build does not assume.
inline int CountMarked(std::uint64_t mask) {
    return int(((mask >> 7) * EveryByte) >> 56);
}

// The top bit of the first byte of word that equals value, and perhaps wrong bits above it: a
// borrow may run on from a byte that matches. Enough to find the first match, in fewer steps
// than BytesEqual.
inline std::uint64_t FirstBytesEqual(std::uint64_t word, std::uint8_t value) {
    const std::uint64_t x = word ^ (value * EveryByte);
    return (x - EveryByte) & ~x & HighBits;
}

// The first CR or LF at or after p, or end.
inline const char *FindLineBreak(const char *p, const char *end) {
    for (; end - p >= 8; p += 8) {
        const std::uint64_t word = LoadWord(p);
        if (const std::uint64_t breaks = FirstBytesEqual(word, '\r') | FirstBytesEqual(word, '\n'))
            return p + std::countr_zero(breaks) / 8;
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// Where the line break at p ends, a CR LF being one break; end when p is end.
template <typename Byte> inline const Byte *SkipLineBreak(const Byte *p, const Byte *end) {
    if (p == end)
        return end;
    return (*p == '\r' && end - p >= 2 && p[1] == '\n') ? p + 2 : p + 1;
}
