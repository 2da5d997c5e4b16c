#include "controls/LineOperations.h"

#include "util/ByteLines.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Items handled between two ticks: rare enough to cost nothing, often enough for a repaint.
constexpr std::size_t ItemsPerTick = 16384;

void TickAfter(std::size_t index, const TProgressTick &tick) {
    if (tick && (index + 1) % ItemsPerTick == 0)
        tick();
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The item with the line break after it, which ends where the next item begins.
std::string_view WithLineBreak(std::string_view text, const std::vector<std::string_view> &items,
                               std::size_t index) {
    const char *end =
        index + 1 < items.size() ? items[index + 1].data() : text.data() + text.size();
    return {items[index].data(), static_cast<std::size_t>(end - items[index].data())};
}

// --- a-z folding on bytes, eight at a time ---

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;

// The eight bytes with a-z turned into A-Z and every other byte kept.
std::uint64_t FoldWord(std::uint64_t word) {
    // The low seven bits of every byte plus a bias set a byte's top bit exactly when the byte
    // reaches the bias's bound; no byte carries into the next one.
    const std::uint64_t low7 = word & (0x7F * EveryByte);
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * EveryByte;
    const std::uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * EveryByte;
    const std::uint64_t lowerCase = atLeastA & ~aboveZ & ~word & (0x80 * EveryByte);
    return word - (lowerCase >> 2); // 0x80 >> 2 is the 0x20 between 'a' and 'A'
}

// Up to eight bytes as a word, zero-padded.
std::uint64_t LoadWord(const char *bytes, std::size_t count = 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, count);
    return word;
}

std::uint64_t FoldedHash(std::string_view item) {
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = item.size() * Multiplier;
    std::size_t i = 0;
    for (; i + 8 <= item.size(); i += 8)
        hash = (std::rotl(hash, 29) ^ FoldWord(LoadWord(item.data() + i))) * Multiplier;
    if (i < item.size())
        hash = (std::rotl(hash, 29) ^ FoldWord(LoadWord(item.data() + i, item.size() - i))) *
               Multiplier;
    // Final avalanche, so that both halves of the hash depend on every byte.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 33);
}

bool FoldedEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        if (FoldWord(LoadWord(a.data() + i)) != FoldWord(LoadWord(b.data() + i)))
            return false;
    }
    const std::size_t rest = a.size() - i;
    return rest == 0 ||
           FoldWord(LoadWord(a.data() + i, rest)) == FoldWord(LoadWord(b.data() + i, rest));
}

std::string FoldedCopy(std::string_view text) {
    std::string folded(text.size(), '\0');
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = FoldWord(LoadWord(text.data() + i));
        std::memcpy(folded.data() + i, &word, 8);
    }
    for (; i < text.size(); ++i)
        folded[i] = (text[i] >= 'a' && text[i] <= 'z') ? char(text[i] - ('a' - 'A')) : text[i];
    return folded;
}

// The distinct items seen so far, in an open-addressing table. A slot holds the upper half of
// the item's hash and the item's number + 1, so most probes settle without reading the item.
class TFoldedItemSet final {
public:
    explicit TFoldedItemSet(std::size_t items)
        : FSlots(std::bit_ceil(std::max<std::size_t>(16, items * 2)), 0)
        , FMask(FSlots.size() - 1) {}

    // Adds item under the number `number` unless an equal item is in already; `stored` gives
    // the item of a number added before.
    template <typename Stored>
    bool Add(std::string_view item, std::uint32_t number, const Stored &stored) {
        const std::uint64_t hash = FoldedHash(item);
        const std::uint64_t tag = hash & ~std::uint64_t{0xFFFFFFFF};
        for (std::size_t slot = hash & FMask;; slot = (slot + 1) & FMask) {
            const std::uint64_t entry = FSlots[slot];
            if (entry == 0) {
                FSlots[slot] = tag | (std::uint64_t{number} + 1);
                return true;
            }
            if ((entry & ~std::uint64_t{0xFFFFFFFF}) == tag &&
                FoldedEqual(stored(static_cast<std::uint32_t>(entry) - 1), item))
                return false;
        }
    }

private:
    std::vector<std::uint64_t> FSlots;
    std::size_t FMask;
};

// --- sorting ---

std::vector<std::uint32_t> Identity(std::size_t count) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0U);
    return order;
}

// Order by the collator's sort keys, each computed once; equal keys keep the items' order.
std::vector<std::uint32_t> OrderByCollator(const std::vector<std::string_view> &items,
                                           const QCollator &collator, const TProgressTick &tick) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view item = items[i];
        keys.push_back(
            collator.sortKey(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()))));
        TickAfter(i, tick);
    }
    std::vector<std::uint32_t> order = Identity(items.size());
    std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : a < b;
    });
    return order;
}

bool IsAscii(std::string_view item) {
    std::size_t i = 0;
    for (; i + 8 <= item.size(); i += 8) {
        if (LoadWord(item.data() + i) & (0x80 * EveryByte))
            return false;
    }
    for (; i < item.size(); ++i) {
        if (static_cast<unsigned char>(item[i]) >= 0x80)
            return false;
    }
    return true;
}

// The first eight bytes, most significant first and zero-padded, so that comparing two prefixes
// agrees with comparing the texts whenever the prefixes differ.
std::uint64_t BigEndianPrefix(std::string_view key) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0U);
    return prefix;
}

// Order by the case-folded text in code point order, then by the item's own bytes, then by
// position. The C locale's collation is code point order, and its sort keys would keep case.
std::vector<std::uint32_t> OrderByFoldedText(const std::vector<std::string_view> &items,
                                             const TProgressTick &tick) {
    std::string keyBytes;
    std::vector<std::size_t> keyStarts;
    keyStarts.reserve(items.size() + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view item = items[i];
        keyStarts.push_back(keyBytes.size());
        if (IsAscii(item)) {
            for (const char c : item)
                keyBytes.push_back((c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c);
        } else {
            const QByteArray folded =
                QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()))
                    .toCaseFolded()
                    .toUtf8();
            keyBytes.append(folded.constData(), static_cast<std::size_t>(folded.size()));
        }
        TickAfter(i, tick);
    }
    keyStarts.push_back(keyBytes.size());
    const auto key = [&](std::uint32_t i) {
        return std::string_view(keyBytes).substr(keyStarts[i], keyStarts[i + 1] - keyStarts[i]);
    };

    struct TEntry {
        std::uint64_t Prefix;
        std::uint32_t Index;
    };
    std::vector<TEntry> entries(items.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i)
        entries[i] = {BigEndianPrefix(key(i)), i};
    std::sort(entries.begin(), entries.end(), [&](const TEntry &a, const TEntry &b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        if (const int byKey = key(a.Index).compare(key(b.Index)); byKey != 0)
            return byKey < 0;
        if (const int byItem = items[a.Index].compare(items[b.Index]); byItem != 0)
            return byItem < 0;
        return a.Index < b.Index;
    });
    std::vector<std::uint32_t> order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(),
                   [](const TEntry &entry) { return entry.Index; });
    return order;
}

// --- substring search with a-z folded ---

// Knuth-Morris-Pratt search for a folded needle in folded items: linear whatever the texts.
class TFoldedSearch final {
public:
    explicit TFoldedSearch(std::string foldedNeedle)
        : FNeedle(std::move(foldedNeedle))
        , FBorder(FNeedle.size(), 0) {
        for (std::size_t i = 1, k = 0; i < FNeedle.size(); ++i) {
            while (k > 0 && FNeedle[i] != FNeedle[k])
                k = FBorder[k - 1];
            if (FNeedle[i] == FNeedle[k])
                ++k;
            FBorder[i] = k;
        }
    }

    bool FoundIn(std::string_view haystack) const {
        std::size_t matched = 0;
        for (std::size_t i = 0; i < haystack.size(); ++i) {
            if (matched == 0) {
                // Nothing matched yet: jump to the next occurrence of the needle's first byte.
                const void *next =
                    std::memchr(haystack.data() + i, FNeedle[0], haystack.size() - i);
                if (!next)
                    return false;
                i = static_cast<std::size_t>(static_cast<const char *>(next) - haystack.data());
            }
            while (matched > 0 && haystack[i] != FNeedle[matched])
                matched = FBorder[matched - 1];
            if (haystack[i] == FNeedle[matched])
                ++matched;
            if (matched == FNeedle.size())
                return true;
        }
        return false;
    }

private:
    std::string FNeedle;
    std::vector<std::size_t> FBorder;
};

// The text left by deleting, last first, the items for which `deleted` holds; no text when it
// holds for none. Every kept item keeps the line break after it, so the kept items' spans
// simply follow each other: a deleted last item without a line break leaves the break before
// it, and every other deleted item takes its own break along.
template <typename Deleted>
std::optional<std::string> DeleteItems(std::string_view text,
                                       const std::vector<std::string_view> &items,
                                       const Deleted &deleted, const TProgressTick &tick) {
    std::string result;
    bool anyDeleted = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (deleted(i))
            anyDeleted = true;
        else
            result.append(WithLineBreak(text, items, i));
        TickAfter(i, tick);
    }
    if (!anyDeleted)
        return std::nullopt;
    return result;
}

} // namespace

TDeduplicatedItems RemoveDuplicateItems(std::string_view text, const TProgressTick &tick) {
    std::vector<std::string_view> items = SplitItems(text);
    TFoldedItemSet seen(items.size());
    // The kept items are moved to the front as they are found; the set refers to them there.
    std::uint32_t kept = 0;
    const auto keptItem = [&items](std::uint32_t number) { return items[number]; };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view item = items[i];
        if (seen.Add(item, kept, keptItem))
            items[kept++] = item;
        TickAfter(i, tick);
    }
    const int removed = static_cast<int>(items.size() - kept);
    items.resize(kept);
    return {JoinItemsCrlf(items), removed};
}

std::string SortItems(std::string_view text, const QCollator &collator, const TProgressTick &tick) {
    const std::vector<std::string_view> items = SplitItems(text);
    const std::vector<std::uint32_t> order = collator.locale().language() == QLocale::C
                                                 ? OrderByFoldedText(items, tick)
                                                 : OrderByCollator(items, collator, tick);
    std::vector<std::string_view> sorted(items.size());
    std::transform(order.begin(), order.end(), sorted.begin(),
                   [&items](std::uint32_t i) { return items[i]; });
    return JoinItemsCrlf(sorted);
}

std::string TrimItems(std::string_view text, const TProgressTick &tick) {
    const auto trimmed = [](unsigned char c) { return c <= 0x20; };
    const std::vector<std::string_view> items = SplitItems(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view line = WithLineBreak(text, items, i);
        std::string_view item = items[i];
        while (!item.empty() && trimmed(item.front()))
            item.remove_prefix(1);
        while (!item.empty() && trimmed(item.back()))
            item.remove_suffix(1);
        result.append(item);
        result.append(line.substr(items[i].size()));
        TickAfter(i, tick);
    }
    return result;
}

std::optional<std::string> RemoveEmptyItems(std::string_view text, const TProgressTick &tick) {
    const std::vector<std::string_view> items = SplitItems(text);
    return DeleteItems(
        text, items, [&items](std::size_t i) { return items[i].empty(); }, tick);
}

std::optional<std::string> FilterItems(std::string_view text, const QString &KeepText,
                                       const TProgressTick &tick) {
    const std::vector<std::string_view> items = SplitItems(text);
    if (items.empty())
        return std::nullopt;
    // The list's text holds no line break inside an item and no lone surrogate, so such a
    // KeepText, like an empty one, occurs in no item.
    std::string needle = FoldedCopy(KeepText.toStdString());
    const bool occursNowhere = needle.empty() || !KeepText.isValidUtf16() ||
                               needle.find_first_of("\r\n") != std::string::npos;
    if (occursNowhere)
        return std::string();
    const TFoldedSearch search(std::move(needle));
    const std::string folded = FoldedCopy(text);
    const auto lacksKeepText = [&](std::size_t i) {
        const std::size_t offset = static_cast<std::size_t>(items[i].data() - text.data());
        return !search.FoundIn(std::string_view(folded).substr(offset, items[i].size()));
    };
    return DeleteItems(text, items, lacksKeepText, tick);
}

std::optional<std::string> KeepFirstItems(std::string_view text, int HowManyLines) {
    const std::vector<std::string_view> items = SplitItems(text);
    const std::size_t keep = static_cast<std::size_t>(std::max(HowManyLines, 0));
    if (keep >= items.size())
        return std::nullopt;
    // The kept items with their line breaks are the text up to the first deleted item.
    return std::string(text.substr(0, static_cast<std::size_t>(items[keep].data() - text.data())));
}

std::size_t LengthWithoutLastLineBreak(std::string_view text) {
    std::size_t length = text.size();
    if (length == 0 || !IsLineBreak(text[length - 1]))
        return length;
    --length;
    if (length > 0 && IsLineBreak(text[length - 1]))
        --length;
    return length;
}
