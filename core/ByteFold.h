#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Equality and hashing of UTF-8 items, exact or with only the letters a-z folded to A-Z, eight
// bytes at a time. Folding the bytes a-z of valid UTF-8 gives the same answers as folding the
// code units a-z of its UTF-16 form: every other byte, multi-byte sequences included, is kept.

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = 0x80 * EveryByte;

inline std::uint64_t LoadWord(const char *bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The 1 to 7 bytes at p, zero-filled above; reads a whole word when the text has room for it.
inline std::uint64_t LoadTail(const char *p, std::size_t length, const char *textEnd) {
    if (textEnd - p >= 8)
        return LoadWord(p) & (~0ULL >> (64 - 8 * length));
    std::uint64_t word = 0;
    std::memcpy(&word, p, length);
    return word;
}

// The eight bytes with a-z turned into A-Z and every other byte kept.
inline std::uint64_t FoldWord(std::uint64_t word) {
    // The low seven bits of every byte plus a bias set a byte's top bit exactly when the byte
    // reaches the bias's bound; no byte carries into the next one.
    const std::uint64_t low7 = word & (0x7F * EveryByte);
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * EveryByte;
    const std::uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * EveryByte;
    const std::uint64_t lowerCase = atLeastA & ~aboveZ & ~word & HighBits;
    return word - (lowerCase >> 2); // 0x80 >> 2 is the 0x20 between 'a' and 'A'
}

template <bool Fold> inline std::uint64_t Word(std::uint64_t word) {
    if constexpr (Fold)
        return FoldWord(word);
    else
        return word;
}

namespace byte_fold_detail {

inline std::uint64_t Mum(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t K0 = 0xa0761d6478bd642fULL;
constexpr std::uint64_t K1 = 0xe7037ed1a0b428dbULL;
constexpr std::uint64_t K2 = 0x8ebc6af09c88c6e3ULL;

} // namespace byte_fold_detail

// Hash of the item of length bytes at p, which lies in a text ending at textEnd; every bit of
// the result depends on every byte.
template <bool Fold>
std::uint64_t HashItem(const char *p, std::size_t length, const char *textEnd) {
    using namespace byte_fold_detail;
    std::uint64_t hash = K0 ^ length;
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16)
        hash = Mum(Word<Fold>(LoadWord(p + i)) ^ K1, Word<Fold>(LoadWord(p + i + 8)) ^ hash);
    if (i + 8 <= length) {
        hash = Mum(Word<Fold>(LoadWord(p + i)) ^ K1, hash ^ K2);
        i += 8;
    }
    if (i < length)
        hash = Mum(Word<Fold>(LoadTail(p + i, length - i, textEnd)) ^ K2, hash ^ K1);
    return Mum(hash ^ K1, length ^ K0);
}

// Whether the length bytes at a and at b are equal; aEnd and bEnd end the texts they lie in.
template <bool Fold>
bool EqualItems(const char *a, const char *aEnd, const char *b, const char *bEnd,
                std::size_t length) {
    if constexpr (!Fold) {
        // Empty items may point nowhere, which memcmp does not allow even for no bytes.
        return length == 0 || std::memcmp(a, b, length) == 0;
    } else {
        if (length < 8)
            return length == 0 ||
                   FoldWord(LoadTail(a, length, aEnd)) == FoldWord(LoadTail(b, length, bEnd));
        // The last word ends with the last byte, overlapping the one before: no byte past the
        // items is read, and no cache line beyond them is waited for.
        std::uint64_t differ =
            FoldWord(LoadWord(a + length - 8)) ^ FoldWord(LoadWord(b + length - 8));
        for (std::size_t i = 0; i + 8 < length; i += 8)
            differ |= FoldWord(LoadWord(a + i)) ^ FoldWord(LoadWord(b + i));
        return differ == 0;
    }
}
