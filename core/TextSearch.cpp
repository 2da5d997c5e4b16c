/*
 * Searches bytes or UTF-16 units for a needle, exactly or with ASCII letters matching in either
 * case. TFinder folds its copy of the needle once, picks starts where the first and last units
 * fit, and compares from there. When failed comparisons cost too much for the distance covered, it
 * hands the rest to an automaton that does not step back in the text. The public functions adapt
 * their string types to this one template.
 */
#include "core/TextSearch.h"

#include "core/ByteFold.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Comparison work, in code units, that a search may spend on near misses beyond the length of
// text it has passed. Past it, the rest of the text is walked with the Knuth-Morris-Pratt
// automaton, so that texts provoking long near misses everywhere stay linear.
constexpr std::size_t NearMissAllowance = 256;

// Folds a to z to upper case and leaves all other units alone, so ignoring case does not make an
// accented letter match its capital.
template <typename Unit> constexpr Unit FoldUnit(Unit unit) {
    return (unit >= Unit('a') && unit <= Unit('z')) ? Unit(unit - ('a' - 'A')) : unit;
}

template <typename Unit, bool Fold> class TFinder {
public:
    // The text is held by pointer and must outlive the finder; the needle is copied so that it can
    // be folded.
    TFinder(const Unit *text, std::size_t size, const Unit *needle, std::size_t length)
        : FText(text)
        , FSize(size)
        , FNeedle(needle, needle + length) {
        if constexpr (Fold) {
            for (Unit &unit : FNeedle)
                unit = FoldUnit(unit);
        }
    }

    std::size_t Find(std::size_t from) const {
        const std::size_t length = FNeedle.size();
        // An empty needle is not found anywhere, and the candidate search relies on that when it
        // takes the first and last units. Testing from before subtracting keeps the unsigned
        // difference from wrapping.
        if (length == 0 || from > FSize || FSize - from < length)
            return NotFound;
        std::size_t work = 0;
        for (std::size_t at = from;; ++at) {
            at = NextCandidate(at);
            if (at == NotFound)
                return NotFound;
            const std::size_t matched = MatchedLength(at);
            if (matched == length)
                return at;
            work += matched + 1;
            // For a needle of 1000 units searched from 0, misses after 900 units at starts 0 and 1
            // cost 901, then 1802. The second exceeds 1 + 1000 + 256, so the automaton goes on
            // from 2, start 1 being ruled out already.
            if (work > at - from + length + NearMissAllowance)
                return FindWithAutomaton(at + 1);
        }
    }

private:
    static Unit Folded(Unit unit) {
        if constexpr (Fold)
            return FoldUnit(unit);
        else
            return unit;
    }

    // The first start at or after at whose first and last units fit the needle's.
    std::size_t NextCandidate(std::size_t at) const {
        const std::size_t length = FNeedle.size();
        const std::size_t lastStart = FSize - length;
        const Unit first = FNeedle.front();
        const Unit last = FNeedle.back();
#if defined(__SSE2__)
        if constexpr (sizeof(Unit) == 1) {
            // A folded letter matches both cases: with 0x20 set in both bytes, 'A' and 'a' (and
            // only they) meet 'a'. Any other byte is compared exactly.
            const auto caseBit = [](Unit unit) {
                return static_cast<char>(Fold && unit >= 'A' && unit <= 'Z' ? 0x20 : 0);
            };
            const __m128i firstBit = _mm_set1_epi8(caseBit(first));
            const __m128i lastBit = _mm_set1_epi8(caseBit(last));
            const __m128i firstWanted = _mm_set1_epi8(static_cast<char>(first | caseBit(first)));
            const __m128i lastWanted = _mm_set1_epi8(static_cast<char>(last | caseBit(last)));
            // All 16 starts must be valid, which also keeps the tail load inside the text. With 40
            // bytes and a needle of 5 the last start is 35: blocks run at 0 and 16, and starts 32
            // to 35 are left to the loop below.
            for (; at + 16 <= lastStart + 1; at += 16) {
                const auto *head = reinterpret_cast<const __m128i *>(FText + at);
                const auto *tail = reinterpret_cast<const __m128i *>(FText + at + length - 1);
                const __m128i heads =
                    _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(head), firstBit), firstWanted);
                const __m128i tails =
                    _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(tail), lastBit), lastWanted);
                const unsigned both =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(heads, tails)));
                // Bit k stands for start at + k, so the lowest set bit is the earliest candidate.
                // The count of trailing zeros is undefined for zero, hence the test.
                if (both != 0)
                    return at + static_cast<std::size_t>(__builtin_ctz(both));
            }
        }
#endif
        for (; at <= lastStart; ++at) {
            if (Folded(FText[at]) == first && Folded(FText[at + length - 1]) == last)
                return at;
        }
        return NotFound;
    }

    // How many units of the needle, from its first on, the text at at matches.
    std::size_t MatchedLength(std::size_t at) const {
        const Unit *text = FText + at;
        const Unit *needle = FNeedle.data();
        const std::size_t length = FNeedle.size();
        std::size_t i = 0;
        if constexpr (sizeof(Unit) == 1) {
            for (; i + 8 <= length; i += 8) {
                // A differing word ends this loop without returning, so that the loop below finds
                // the exact unit, which Find adds to its work.
                if (Word<Fold>(LoadWord(text + i)) != LoadWord(needle + i))
                    break;
            }
        }
        for (; i < length; ++i) {
            if (Folded(text[i]) != needle[i])
                return i;
        }
        return length;
    }

    std::size_t FindWithAutomaton(std::size_t from) const {
        const std::size_t length = FNeedle.size();
        // border[i]: the length of the longest proper prefix of needle[0..i] that also ends it.
        std::vector<std::size_t> border(length, 0);
        // For "ABAB" the borders are 0, 0, 1, 2.
        for (std::size_t i = 1, k = 0; i < length; ++i) {
            while (k > 0 && FNeedle[i] != FNeedle[k])
                k = border[k - 1];
            if (FNeedle[i] == FNeedle[k])
                ++k;
            border[i] = k;
        }
        std::size_t matched = 0;
        for (std::size_t i = from; i < FSize; ++i) {
            const Unit unit = Folded(FText[i]);
            // A mismatch shortens the match to its next border and keeps i where it is. Looking
            // for "ABABC" in "ABABABC", the A at 4 cuts the match from 4 to 2, then extends it to
            // 3, and the needle is found at 2.
            while (matched > 0 && unit != FNeedle[matched])
                matched = border[matched - 1];
            if (unit == FNeedle[matched])
                ++matched;
            if (matched == length)
                return i + 1 - length;
        }
        return NotFound;
    }

    const Unit *FText;
    std::size_t FSize;
    std::vector<Unit> FNeedle;
};

template <typename Unit>
std::size_t Find(const Unit *text, std::size_t size, std::size_t from, const Unit *needle,
                 std::size_t length, bool ignoreCase) {
    if (ignoreCase)
        return TFinder<Unit, true>(text, size, needle, length).Find(from);
    return TFinder<Unit, false>(text, size, needle, length).Find(from);
}

} // namespace

std::size_t FindBytes(std::string_view text, std::size_t from, std::string_view needle,
                      bool ignoreCase) {
    return Find(text.data(), text.size(), from, needle.data(), needle.size(), ignoreCase);
}

// A negative from searches from the start; one past the end, like an empty needle, gives -1.
qsizetype FindUnits(QStringView text, qsizetype from, QStringView needle, bool ignoreCase) {
    if (from < 0)
        from = 0;
    const std::size_t at =
        Find(text.utf16(), static_cast<std::size_t>(text.size()), static_cast<std::size_t>(from),
             needle.utf16(), static_cast<std::size_t>(needle.size()), ignoreCase);
    return at == NotFound ? -1 : static_cast<qsizetype>(at);
}

bool IsWellFormedUtf16(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate())
            continue;
        // A low surrogate met here has no high one before it, as the step below skips the second
        // half of each pair. The end is tested before the next unit is read, so D83D DE00 passes
        // and a final D83D fails.
        if (!text[i].isHighSurrogate() || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}
