#include "core/NearMisses.h"

#include "core/ByteFold.h"
#include "core/HugePages.h"
#include "core/Utf8.h"
#include "core/WorkThreads.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace {

constexpr TNearMissKinds AllKinds = BlanksAtEnds | UnicodeForm | LetterCase;

// Whether length bytes at p, in a text that ends at textEnd, are all ASCII: a word at a time,
// the last one read whole where the text has room.
bool IsAscii(const char *p, std::size_t length, const char *textEnd) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 32 <= length; i += 32)
        any |= LoadWord(p + i) | LoadWord(p + i + 8) | LoadWord(p + i + 16) | LoadWord(p + i + 24);
    for (; i + 8 <= length; i += 8)
        any |= LoadWord(p + i);
    if (i < length)
        any |= LoadTail(p + i, length - i, textEnd);
    return (any & HighBits) == 0;
}

bool IsAscii(std::string_view text) {
    return IsAscii(text.data(), text.size(), text.data() + text.size());
}

bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimAscii(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// U+200B to U+200D, U+2060 and U+FEFF in UTF-8.
bool IsInvisible(unsigned char a, unsigned char b, unsigned char c) {
    return (a == 0xE2 && b == 0x80 && c >= 0x8B && c <= 0x8D) ||
           (a == 0xE2 && b == 0x81 && c == 0xA0) || (a == 0xEF && b == 0xBB && c == 0xBF);
}

// The bytes of the blank or invisible character that text starts with; 0 for none. Text is
// valid UTF-8, so a lead byte found is one.
std::size_t BlankAtStart(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty())
        return 0;
    if (IsAsciiBlank(text[0]))
        return 1;
    if (text.size() >= 2 && at(0) == 0xC2 && at(1) == 0xA0)
        return 2;
    return text.size() >= 3 && IsInvisible(at(0), at(1), at(2)) ? 3 : 0;
}

std::size_t BlankAtEnd(std::string_view text) {
    const std::size_t n = text.size();
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (n == 0)
        return 0;
    if (IsAsciiBlank(text[n - 1]))
        return 1;
    if (n >= 2 && at(n - 2) == 0xC2 && at(n - 1) == 0xA0)
        return 2;
    return n >= 3 && IsInvisible(at(n - 3), at(n - 2), at(n - 1)) ? 3 : 0;
}

std::string_view TrimEnds(std::string_view text) {
    while (const std::size_t n = BlankAtStart(text))
        text.remove_prefix(n);
    while (const std::size_t n = BlankAtEnd(text))
        text.remove_suffix(n);
    return text;
}

void ThrowOnIcuError(UErrorCode status) {
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("Unicode normalization failed: ") +
                                 u_errorName(status));
}

// Applies normalizations to one item after another, in buffers of its own; one per thread.
class TNormalizer final {
public:
    TNormalizer() {
        UErrorCode status = U_ZERO_ERROR;
        FNfc = icu::Normalizer2::getNFCInstance(status);
        ThrowOnIcuError(status);
    }

    // The item (valid UTF-8) with the normalizations of kinds; valid until the next call.
    std::string_view Apply(std::string_view item, TNearMissKinds kinds) {
        std::string_view text = item;
        if (kinds & BlanksAtEnds)
            text = TrimEnds(text);
        if (IsAscii(text)) {
            // Already in form C; case folding of ASCII is a-z folding.
            if (kinds & LetterCase) {
                FFolded.assign(text);
                for (char &c : FFolded)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                text = FFolded;
            }
            return text;
        }
        UErrorCode status = U_ZERO_ERROR;
        if (kinds & UnicodeForm) {
            const icu::StringPiece piece(text.data(), static_cast<std::int32_t>(text.size()));
            if (!FNfc->isNormalizedUTF8(piece, status)) {
                ThrowOnIcuError(status);
                FComposed.clear();
                icu::StringByteSink<std::string> sink(&FComposed,
                                                      static_cast<std::int32_t>(text.size()));
                FNfc->normalizeUTF8(0, piece, sink, nullptr, status);
                text = FComposed;
            }
            ThrowOnIcuError(status);
        }
        if (kinds & LetterCase) {
            FFolded.clear();
            icu::StringByteSink<std::string> sink(&FFolded, static_cast<std::int32_t>(text.size()));
            icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT,
                                   {text.data(), static_cast<std::int32_t>(text.size())}, sink,
                                   nullptr, status);
            ThrowOnIcuError(status);
            text = FFolded;
        }
        return text;
    }

private:
    const icu::Normalizer2 *FNfc = nullptr;
    std::string FComposed;
    std::string FFolded;
};

// An item with every normalization, as far as a hash and a comparison with a-z folded tell it
// apart: an ASCII item is only trimmed, a-z left to the hash and the comparison. End is where
// the text it lies in ends, for the word reads of the hash. A plain item is ASCII with no blank
// at either end: its key is the item itself.
struct TKey {
    std::string_view Text;
    const char *End = nullptr;
    bool Plain = false;

    bool Empty() const { return Text.empty(); }
    bool operator==(const TKey &other) const {
        return Text.size() == other.Text.size() &&
               EqualItems<true>(Text.data(), End, other.Text.data(), other.End, Text.size());
    }
};

// The key of item i, which lies in items and is known to be ASCII or not yet; an empty key for
// an item that nearly matches nothing.
TKey KeyOf(const TTextItems &items, std::size_t i, TNormalizer &normalizer,
           bool knownAscii = false) {
    const std::string_view item = items.Item(i);
    const char *const textEnd = items.Data() + items.Text().size();
    if (knownAscii || IsAscii(item.data(), item.size(), textEnd)) {
        if (!item.empty() && !IsAsciiBlank(item.front()) && !IsAsciiBlank(item.back()))
            return {item, textEnd, true};
        return {TrimAscii(item), textEnd, false};
    }
    if (!IsValidUtf8(item))
        return {};
    const std::string_view text = normalizer.Apply(item, AllKinds);
    return {text, text.data() + text.size()};
}

// Whether two normalized texts are equal as the run compares items.
bool SameAsRun(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size())
        return false;
    if (caseSensitive)
        return a == b;
    return EqualItems<true>(a.data(), a.data() + a.size(), b.data(), b.data() + b.size(), a.size());
}

// The fewest normalizations under which two items with equal keys are equal.
TNearMissKinds KindsBetween(std::string_view right, std::string_view left, bool caseSensitive,
                            TNormalizer &forRight, TNormalizer &forLeft) {
    static const TNearMissKinds Order[] = {BlanksAtEnds,
                                           UnicodeForm,
                                           LetterCase,
                                           BlanksAtEnds | UnicodeForm,
                                           BlanksAtEnds | LetterCase,
                                           UnicodeForm | LetterCase};
    for (const TNearMissKinds kinds : Order)
        if (SameAsRun(forRight.Apply(right, kinds), forLeft.Apply(left, kinds), caseSensitive))
            return kinds;
    return AllKinds;
}

// Key hashes. Two values stand for no hash: an item without a key (or passed over), and a
// plain right key not hashed yet.
constexpr std::uint64_t NoKey = 0;
constexpr std::uint64_t NotHashed = 1;

// The hash of a key with a-z folded. Keys of up to 32 bytes, most of those of a list, are read in
// at most four words, overlapping where they must, and mixed in two products that do not wait
// for each other; longer keys are hashed as the duplicate search hashes items.
std::uint64_t HashOf(const TKey &key, std::uint64_t hashBits) {
    using namespace byte_fold_detail;
    const char *const p = key.Text.data();
    const std::size_t n = key.Text.size();
    std::uint64_t hash;
    if (n > 32) {
        hash = HashItem<true>(p, n, key.End);
    } else {
        std::uint64_t a, b, c = 0, d = 0;
        if (n <= 8) {
            a = FoldWord(LoadTail(p, n, key.End));
            b = 0;
        } else if (n <= 16) {
            a = FoldWord(LoadWord(p));
            b = FoldWord(LoadWord(p + n - 8));
        } else {
            a = FoldWord(LoadWord(p));
            b = FoldWord(LoadWord(p + 8));
            c = FoldWord(LoadWord(p + n - 16));
            d = FoldWord(LoadWord(p + n - 8));
        }
        hash = Mum(Mum(a ^ K0, b ^ K1) ^ Mum(c ^ K2, d ^ n), n ^ K0);
    }
    hash &= hashBits;
    return hash <= NotHashed ? hash + 2 : hash;
}

// Items looked at together: ASCII is checked for the text of them all at once, and their
// filter words are asked for before they are looked up, so that the lookups overlap instead of
// waiting for memory one by one.
constexpr std::size_t Batch = 32;

// A filter of key hashes that answers "maybe" for every hash added and "no" for most others:
// 16 bits a key, four of them set in one word.
class TKeyFilter final {
public:
    // A filter of the keys among hashes (values that stand for no key are passed over).
    TKeyFilter(std::span<const std::uint64_t> hashes, std::size_t keys)
        : FCount(std::max<std::size_t>(8, keys / 4 + 1))
        , FWords(FCount, 0) {
        std::size_t words[Batch];
        for (std::size_t start = 0; start < hashes.size(); start += Batch) {
            const std::size_t size = std::min(Batch, hashes.size() - start);
            for (std::size_t b = 0; b < size; ++b) {
                words[b] = WordOf(hashes[start + b]);
                __builtin_prefetch(&FWords[words[b]], 1);
            }
            for (std::size_t b = 0; b < size; ++b)
                FWords[words[b]] |= hashes[start + b] > NotHashed ? Bits(hashes[start + b]) : 0;
        }
    }

    bool MayHold(std::uint64_t hash) const {
        const std::uint64_t bits = Bits(hash);
        return (FWords[WordOf(hash)] & bits) == bits;
    }
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&FWords[WordOf(hash)]); }

private:
    std::size_t WordOf(std::uint64_t hash) const {
        return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * FCount) >> 64);
    }
    static std::uint64_t Bits(std::uint64_t hash) {
        return (1ULL << (hash & 63)) | (1ULL << ((hash >> 6) & 63)) |
               (1ULL << ((hash >> 12) & 63)) | (1ULL << ((hash >> 18) & 63));
    }

    std::size_t FCount;
    THugeVector<std::uint64_t> FWords;
};

// A left item whose key hash passed a filter.
struct THit {
    std::uint64_t Hash;
    std::uint32_t Left;
};

// The hits grouped by hash, each group's left items in order, with a table from a hash to its
// group.
class THitIndex final {
public:
    explicit THitIndex(std::vector<THit> hits)
        : FHits(std::move(hits))
        , FSeen(SeenWords, 0) {
        std::sort(FHits.begin(), FHits.end(), [](const THit &a, const THit &b) {
            return a.Hash != b.Hash ? a.Hash < b.Hash : a.Left < b.Left;
        });
        FSlots.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * FHits.size())), {0, 0});
        for (std::size_t k = 0; k < FHits.size(); ++k)
            if (k == 0 || FHits[k].Hash != FHits[k - 1].Hash) {
                FSlots[Find(FHits[k].Hash)] = {FHits[k].Hash, static_cast<std::uint32_t>(k + 1)};
                FSeen[SeenBit(FHits[k].Hash) / 64] |= 1ULL << (SeenBit(FHits[k].Hash) % 64);
            }
    }

    // The left items whose key has this hash, in order.
    std::span<const THit> Group(std::uint64_t hash) const {
        // Most hashes asked about are of no hit: a table of bits small enough for the nearest
        // cache says so first.
        if (!((FSeen[SeenBit(hash) / 64] >> (SeenBit(hash) % 64)) & 1))
            return {};
        const TSlot &slot = FSlots[Find(hash)];
        if (slot.First == 0)
            return {};
        const std::size_t first = slot.First - 1;
        std::size_t end = first;
        while (end < FHits.size() && FHits[end].Hash == hash)
            ++end;
        return {FHits.data() + first, end - first};
    }

private:
    struct TSlot {
        std::uint64_t Hash;
        // One past the group's first hit; 0 for an empty slot.
        std::uint32_t First;
    };

    static constexpr std::size_t SeenWords = 1024;
    static std::size_t SeenBit(std::uint64_t hash) { return hash >> 48; }

    std::size_t Find(std::uint64_t hash) const {
        const std::size_t mask = FSlots.size() - 1;
        std::size_t s = static_cast<std::size_t>(hash) & mask;
        while (FSlots[s].First != 0 && FSlots[s].Hash != hash)
            s = (s + 1) & mask;
        return s;
    }

    std::vector<THit> FHits;
    std::vector<TSlot> FSlots;
    // A bit for each value of the top 16 bits of the hashes of the hits.
    std::vector<std::uint64_t> FSeen;
};

// Puts the parts one after another.
template <typename T> std::vector<T> Joined(std::vector<std::vector<T>> &parts) {
    std::vector<T> joined;
    for (std::vector<T> &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
        part = {};
    }
    return joined;
}

// The search for near misses. Filters of the right keys let the left items through whose keys
// may be among them; the hits are then checked against the right items by their keys' texts.
//
// In the case-insensitive mode a plain left item can only nearly match a right item that is not
// plain: two plain items whose keys are equal are equal with a-z folded, and the search would
// have found the one for the other. So there plain left items meet only the right keys that are
// not plain, and the plain right keys are hashed only if some left item is not plain.
class TNearMissSearch final {
public:
    TNearMissSearch(const TTextItems &left, const TTextItems &right,
                    std::span<const std::uint32_t> rightItems, bool caseSensitive,
                    std::uint64_t hashBits)
        : FLeft(left)
        , FRight(right)
        , FRightItems(rightItems)
        , FCaseSensitive(caseSensitive)
        , FHashBits(hashBits)
        , FThreads(ThreadsFor(rightItems.size()))
        , FHashes(rightItems.size()) {}

    std::vector<TNearMiss> Run() {
        // Case-sensitive: every right key in one filter. Insensitive: those not plain, which in
        // most lists are few or none.
        const bool notPlainOnly = !FCaseSensitive;
        const std::size_t keys = HashRightKeys(notPlainOnly);
        std::vector<THit> hits = ScanLeft(TKeyFilter(FHashes, keys), notPlainOnly && keys == 0);
        if (!FPending.empty()) {
            const TKeyFilter all(FHashes, keys + HashRightKeys(false));
            for (const THit &pending : FPending)
                if (all.MayHold(pending.Hash))
                    hits.push_back(pending);
        }
        if (hits.empty())
            return {};
        return Match(THitIndex(std::move(hits)));
    }

private:
    // Hashes the right keys into FHashes, the first time every one of them, then those not
    // hashed yet; with notPlainOnly, plain keys are left NotHashed. Gives how many it hashed.
    std::size_t HashRightKeys(bool notPlainOnly) {
        const std::size_t count = FRightItems.size();
        std::vector<std::size_t> hashed(FThreads, 0);
        const char *const text = FRight.Data();
        const char *const textEnd = text + FRight.Text().size();
        OnThreads(FThreads, [&](unsigned t) {
            TNormalizer normalizer;
            const auto [from, to] = ShareOf(count, t, FThreads);
            bool ascii = false;
            for (std::size_t k = from; k < to; ++k) {
                // The text from a batch's first item to its last is checked for ASCII at once.
                if ((k - from) % Batch == 0) {
                    const std::size_t last = std::min(k + Batch, to) - 1;
                    const std::size_t start = FRight.Start(FRightItems[k] & ~PassedOver);
                    const std::size_t end = FRight.End(FRightItems[last] & ~PassedOver);
                    ascii = IsAscii(text + start, end - start, textEnd);
                }
                std::uint64_t &hash = FHashes[k];
                if (FHashed && hash != NotHashed)
                    continue;
                hash = NoKey;
                if (FRightItems[k] & PassedOver)
                    continue;
                const TKey key = KeyOf(FRight, FRightItems[k], normalizer, ascii);
                if (key.Empty())
                    continue;
                if (key.Plain && notPlainOnly) {
                    hash = NotHashed;
                    continue;
                }
                hash = HashOf(key, FHashBits);
                ++hashed[t];
            }
        });
        FHashed = true;
        return std::accumulate(hashed.begin(), hashed.end(), std::size_t{0});
    }

    // Every left item whose key may be one of filter's, in order; in the case-insensitive mode,
    // those that are not plain go to FPending instead, and with plainMeetNothing plain ones are
    // not even hashed.
    std::vector<THit> ScanLeft(const TKeyFilter &filter, bool plainMeetNothing) {
        const std::size_t count = FLeft.Count();
        const unsigned threads = ThreadsFor(count);
        std::vector<std::vector<THit>> threadHits(threads);
        std::vector<std::vector<THit>> threadPending(threads);
        const char *const text = FLeft.Data();
        const char *const textEnd = text + FLeft.Text().size();
        OnThreads(threads, [&](unsigned t) {
            TNormalizer normalizer;
            const auto [from, to] = ShareOf(count, t, threads);
            std::uint64_t batch[Batch];
            for (std::size_t start = from; start < to; start += Batch) {
                const std::size_t size = std::min(Batch, to - start);
                const std::size_t spanStart = FLeft.Start(start);
                const std::size_t spanEnd =
                    start + size < FLeft.Count() ? FLeft.Start(start + size) : FLeft.Text().size();
                const bool ascii = IsAscii(text + spanStart, spanEnd - spanStart, textEnd);
                for (std::size_t b = 0; b < size; ++b) {
                    batch[b] = NoKey;
                    const TKey key = KeyOf(FLeft, start + b, normalizer, ascii);
                    if (key.Empty() || (key.Plain && plainMeetNothing))
                        continue;
                    const std::uint64_t hash = HashOf(key, FHashBits);
                    if (FCaseSensitive || key.Plain) {
                        batch[b] = hash;
                        filter.Prefetch(hash);
                    } else {
                        threadPending[t].push_back({hash, static_cast<std::uint32_t>(start + b)});
                    }
                }
                for (std::size_t b = 0; b < size; ++b)
                    if (batch[b] != NoKey && filter.MayHold(batch[b]))
                        threadHits[t].push_back({batch[b], static_cast<std::uint32_t>(start + b)});
            }
        });
        FPending = Joined(threadPending);
        return Joined(threadHits);
    }

    // Each right item with the first left item whose key is truly its own.
    std::vector<TNearMiss> Match(const THitIndex &index) {
        const std::size_t count = FRightItems.size();
        std::vector<std::vector<TNearMiss>> threadMisses(FThreads);
        OnThreads(FThreads, [&](unsigned t) {
            // Each key lies in the buffers of its own normalizer.
            TNormalizer forRight;
            TNormalizer forLeft;
            const auto [from, to] = ShareOf(count, t, FThreads);
            for (std::size_t k = from; k < to; ++k) {
                if (FHashes[k] <= NotHashed)
                    continue;
                const std::span<const THit> group = index.Group(FHashes[k]);
                if (group.empty())
                    continue;
                const std::uint32_t rightIndex = FRightItems[k];
                const TKey rightKey = KeyOf(FRight, rightIndex, forRight);
                for (const THit &hit : group) {
                    if (!(KeyOf(FLeft, hit.Left, forLeft) == rightKey))
                        continue;
                    threadMisses[t].push_back(
                        {rightIndex, hit.Left,
                         KindsBetween(FRight.Item(rightIndex), FLeft.Item(hit.Left), FCaseSensitive,
                                      forRight, forLeft)});
                    break;
                }
            }
        });
        return Joined(threadMisses);
    }

    const TTextItems &FLeft;
    const TTextItems &FRight;
    std::span<const std::uint32_t> FRightItems;
    bool FCaseSensitive;
    std::uint64_t FHashBits;
    unsigned FThreads;
    // The hash of every right item's key, NoKey or NotHashed.
    THugeVector<std::uint64_t> FHashes;
    bool FHashed = false;
    // Left items that are not plain, with their hashes, in the case-insensitive mode.
    std::vector<THit> FPending;
};

} // namespace

std::vector<TNearMiss> FindNearMisses(const TTextItems &left, const TTextItems &right,
                                      std::span<const std::uint32_t> rightItems, bool caseSensitive,
                                      std::uint64_t hashBits) {
    if (rightItems.empty() || left.Count() == 0)
        return {};
    return TNearMissSearch(left, right, rightItems, caseSensitive, hashBits).Run();
}
