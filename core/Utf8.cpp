#include "core/Utf8.h"

#include "core/ByteFold.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)

#define TWINSIFT_AVX2 __attribute__((target("avx2")))

// Keiser and Lemire's check ("Validating UTF-8 in less than one instruction per byte", 2021),
// 32 bytes at a time. Every byte and the one before it are looked up three times: by the high
// half of the byte before, by its low half and by the high half of the byte itself. Each lookup
// gives the errors the pair could make; the three agree only on an error the pair does make. The
// third and fourth bytes of a sequence are told apart from stray continuation bytes by the byte
// two or three places back.
class TUtf8Check {
public:
    TWINSIFT_AVX2 TUtf8Check()
        : FError(_mm256_setzero_si256())
        , FPrevious(_mm256_setzero_si256())
        , FIncomplete(_mm256_setzero_si256()) {}

    TWINSIFT_AVX2 void Add(__m256i input) {
        if (_mm256_movemask_epi8(input) == 0) {
            // ASCII: a sequence that the bytes before left open stays incomplete.
            FError = _mm256_or_si256(FError, FIncomplete);
            FIncomplete = _mm256_setzero_si256();
        } else {
            FError = _mm256_or_si256(FError, PairErrors(input));
            FIncomplete = IncompleteAtTheEnd(input);
        }
        FPrevious = input;
    }

    TWINSIFT_AVX2 bool Valid() const {
        const __m256i error = _mm256_or_si256(FError, FIncomplete);
        return _mm256_testz_si256(error, error) != 0;
    }

private:
    static constexpr char TooShort = 1 << 0;  // a lead not followed by a continuation
    static constexpr char TooLong = 1 << 1;   // a continuation after ASCII
    static constexpr char Overlong3 = 1 << 2; // E0 80..9F
    static constexpr char TooLarge = 1 << 3;  // above U+10FFFF
    static constexpr char Surrogate = 1 << 4; // ED A0..BF
    static constexpr char Overlong2 = 1 << 5; // C0, C1
    static constexpr char TooLarge1000 = 1 << 6;
    static constexpr char Overlong4 = 1 << 6; // F0 80..8F
    static constexpr char TwoConts = char(1 << 7);
    static constexpr char Carry = TooShort | TooLong | TwoConts;

    // The input shifted by n bytes, the last n bytes of the previous input coming in first.
    template <int n> TWINSIFT_AVX2 __m256i Before(__m256i input) const {
        return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(FPrevious, input, 0x21), 16 - n);
    }

    static TWINSIFT_AVX2 __m256i HighHalves(__m256i bytes) {
        return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
    }

    // A table of 16 entries, in both lanes.
    static TWINSIFT_AVX2 __m256i Table(char e0, char e1, char e2, char e3, char e4, char e5,
                                       char e6, char e7, char e8, char e9, char e10, char e11,
                                       char e12, char e13, char e14, char e15) {
        return _mm256_setr_epi8(e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14,
                                e15, e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13,
                                e14, e15);
    }

    TWINSIFT_AVX2 __m256i PairErrors(__m256i input) const {
        const __m256i before1 = Before<1>(input);
        const __m256i firstHigh = _mm256_shuffle_epi8(
            Table(TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoConts,
                  TwoConts, TwoConts, TwoConts, TooShort | Overlong2, TooShort,
                  TooShort | Overlong3 | Surrogate, TooShort | TooLarge | TooLarge1000 | Overlong4),
            HighHalves(before1));
        constexpr char Large = Carry | TooLarge | TooLarge1000;
        const __m256i firstLow =
            _mm256_shuffle_epi8(Table(Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2,
                                      Carry, Carry, Carry | TooLarge, Large, Large, Large, Large,
                                      Large, Large, Large, Large, Large | Surrogate, Large, Large),
                                _mm256_and_si256(before1, _mm256_set1_epi8(0x0F)));
        constexpr char Continuation = TooLong | Overlong2 | TwoConts;
        const __m256i secondHigh = _mm256_shuffle_epi8(
            Table(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
                  Continuation | Overlong3 | TooLarge1000 | Overlong4,
                  Continuation | Overlong3 | TooLarge, Continuation | Surrogate | TooLarge,
                  Continuation | Surrogate | TooLarge, TooShort, TooShort, TooShort, TooShort),
            HighHalves(input));
        const __m256i special = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
        // Third and fourth bytes: two back at least E0, or three back at least F0.
        const __m256i third = _mm256_subs_epu8(Before<2>(input), _mm256_set1_epi8(0xE0 - 0x80));
        const __m256i fourth = _mm256_subs_epu8(Before<3>(input), _mm256_set1_epi8(0xF0 - 0x80));
        const __m256i mustContinue =
            _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(TwoConts));
        return _mm256_xor_si256(mustContinue, special);
    }

    // Leads among the last three bytes that need more bytes than the input holds.
    static TWINSIFT_AVX2 __m256i IncompleteAtTheEnd(__m256i input) {
        const __m256i limits = _mm256_setr_epi8(
            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
            -1, -1, -1, -1, -1, -1, -1, char(0xF0 - 1), char(0xE0 - 1), char(0xC0 - 1));
        return _mm256_subs_epu8(input, limits);
    }

    __m256i FError;
    __m256i FPrevious;
    __m256i FIncomplete;
};

TWINSIFT_AVX2 bool IsValidUtf8Avx2(const unsigned char *p, std::size_t size) {
    TUtf8Check check;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
        check.Add(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i)));
    if (i < size) {
        // The rest, followed by NULs: ASCII, which leaves any sequence the rest opens too short.
        unsigned char rest[32] = {};
        std::memcpy(rest, p + i, size - i);
        check.Add(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(rest)));
    }
    return check.Valid();
}

#endif

} // namespace

bool IsValidUtf8Portable(std::string_view text) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (p < end) {
        // Four words at a time while they hold only ASCII, then one word, then a byte.
        while (end - p >= 32 && ((LoadWord(reinterpret_cast<const char *>(p)) |
                                  LoadWord(reinterpret_cast<const char *>(p + 8)) |
                                  LoadWord(reinterpret_cast<const char *>(p + 16)) |
                                  LoadWord(reinterpret_cast<const char *>(p + 24))) &
                                 HighBits) == 0)
            p += 32;
        while (end - p >= 8 && (LoadWord(reinterpret_cast<const char *>(p)) & HighBits) == 0)
            p += 8;
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (DecodeUtf8(p, end) == NotUtf8)
            return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return IsValidUtf8Avx2(reinterpret_cast<const unsigned char *>(text.data()), text.size());
#endif
    return IsValidUtf8Portable(text);
}
