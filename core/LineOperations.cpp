#include "core/LineOperations.h"

#include "core/ByteFold.h"
#include "core/ByteLines.h"

#include <QCollator>
#include <QLocale>

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

// Memory is the main cost at a million items: every fresh page of a large buffer is a page
// fault. So the items are walked in place rather than collected where an operation can avoid
// it, and the output is the only buffer as large as the text.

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

// Walks a text's items in order, each with the line break that follows it (empty after a last
// item that has none). The next LF is searched once per LF, not once per item, so that a text
// broken by lone CRs is walked in linear time too.
class TLineScanner final {
public:
    explicit TLineScanner(std::string_view text)
        : FText(text) {
        FindNextLf();
    }

    bool Next(std::string_view &item, std::string_view &lineBreak) {
        const std::size_t size = FText.size();
        if (FPos >= size)
            return false;
        if (FNextLf < FPos)
            FindNextLf();
        const void *cr = std::memchr(FText.data() + FPos, '\r', FNextLf - FPos);
        std::size_t itemEnd = FNextLf;
        std::size_t breakEnd = FNextLf < size ? FNextLf + 1 : size;
        if (cr) {
            itemEnd = static_cast<std::size_t>(static_cast<const char *>(cr) - FText.data());
            breakEnd = itemEnd + 1 == FNextLf ? FNextLf + 1 : itemEnd + 1;
        }
        item = FText.substr(FPos, itemEnd - FPos);
        lineBreak = FText.substr(itemEnd, breakEnd - itemEnd);
        FPos = breakEnd;
        return true;
    }

    // Where the next item begins: the length of the text walked so far.
    std::size_t Position() const { return FPos; }

private:
    void FindNextLf() {
        const void *lf = std::memchr(FText.data() + FPos, '\n', FText.size() - FPos);
        FNextLf = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - FText.data())
                     : FText.size();
    }

    std::string_view FText;
    std::size_t FPos = 0;
    std::size_t FNextLf = 0;
};

std::size_t CountItems(std::string_view text) {
    TLineScanner lines(text);
    std::string_view item, lineBreak;
    std::size_t count = 0;
    while (lines.Next(item, lineBreak))
        ++count;
    return count;
}

// --- a-z folding on bytes, eight at a time ---

std::uint64_t FoldedHash(std::string_view item) {
    return HashItem<true>(item.data(), item.size(), item.data() + item.size());
}

bool FoldedEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           EqualItems<true>(a.data(), a.data() + a.size(), b.data(), b.data() + b.size(), a.size());
}

char FoldByte(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

void FoldInto(std::string_view text, std::string &folded) {
    folded.resize(text.size());
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = FoldWord(LoadWord(text.data() + i));
        std::memcpy(folded.data() + i, &word, 8);
    }
    for (; i < text.size(); ++i)
        folded[i] = FoldByte(text[i]);
}

// --- duplicates ---

// The distinct items found so far, kept as the output text (each item followed by CR LF) and
// found again through an open-addressing table. A slot holds the upper bits of the item's hash
// and where the item starts in the output, so most probes settle without reading the item.
class TDistinctItems final {
public:
    TDistinctItems(std::size_t items, std::size_t outputBytes)
        : FSlots(std::bit_ceil(std::max<std::size_t>(16, items * 2)), 0)
        , FMask(FSlots.size() - 1) {
        FText.reserve(outputBytes);
    }

    // A table far larger than the caches costs a memory round trip per item; asking for the
    // slot some items ahead lets those round trips overlap.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&FSlots[hash & FMask]); }

    // Appends item, whose FoldedHash is hash, unless an equal item is in already.
    bool Add(std::string_view item, std::uint64_t hash) {
        const std::uint64_t tag = hash & ~OffsetMask;
        for (std::size_t slot = hash & FMask;; slot = (slot + 1) & FMask) {
            const std::uint64_t entry = FSlots[slot];
            if (entry == 0) {
                FSlots[slot] = tag | (FText.size() + 1);
                FText.append(item);
                FText.append("\r\n", 2);
                return true;
            }
            if ((entry & ~OffsetMask) == tag &&
                StoredEquals(static_cast<std::size_t>(entry & OffsetMask) - 1, item))
                return false;
        }
    }

    std::string Take() { return std::move(FText); }

private:
    // The output may grow to 64 GB before an offset would reach the tag bits.
    static constexpr std::uint64_t OffsetMask = (std::uint64_t{1} << 36) - 1;

    // A stored item ends at the CR of its CR LF, and no item holds a CR.
    bool StoredEquals(std::size_t offset, std::string_view item) const {
        return offset + item.size() < FText.size() && FText[offset + item.size()] == '\r' &&
               FoldedEqual(std::string_view(FText).substr(offset, item.size()), item);
    }

    std::vector<std::uint64_t> FSlots;
    std::size_t FMask;
    std::string FText;
};

// --- sorting ---

std::string JoinInOrder(const std::vector<std::string_view> &items,
                        const std::vector<std::uint32_t> &order) {
    std::size_t size = 0;
    for (const std::string_view item : items)
        size += item.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::uint32_t i : order) {
        text.append(items[i]);
        text.append("\r\n", 2);
    }
    return text;
}

bool IsAscii(std::string_view item) {
    std::size_t i = 0;
    for (; i + 8 <= item.size(); i += 8) {
        if (LoadWord(item.data() + i) & HighBits)
            return false;
    }
    for (; i < item.size(); ++i) {
        if (static_cast<unsigned char>(item[i]) >= 0x80)
            return false;
    }
    return true;
}

// --- collation through ICU ---

// What a QCollator would collate with, read on the calling thread.
struct TCollationSettings {
    QByteArray LocaleName;
    bool CaseInsensitive = false;
    bool NumericMode = false;
    bool IgnorePunctuation = false;
};

TCollationSettings SettingsOf(const QCollator &collator) {
    return {collator.locale().bcp47Name().replace('-', '_').toLatin1(),
            collator.caseSensitivity() == Qt::CaseInsensitive, collator.numericMode(),
            collator.ignorePunctuation()};
}

// An ICU collator set up as QCollator sets up its own, so that the sort keys order the items
// as QCollator::compare does. One thread at a time may use it.
class TIcuCollator final {
public:
    explicit TIcuCollator(const TCollationSettings &settings) {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *collator = ucol_open(settings.LocaleName.constData(), &status);
        if (U_FAILURE(status)) {
            ucol_close(collator);
            return;
        }
        FCollator.reset(collator);
        // Strength secondary ignores letter case and keeps accents.
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_STRENGTH,
                          settings.CaseInsensitive ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH,
                          &status);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION,
                          settings.NumericMode ? UCOL_ON : UCOL_OFF, &status);
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING,
                          settings.IgnorePunctuation ? UCOL_SHIFTED : UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status))
            FCollator.reset();
    }

    bool IsOpen() const { return FCollator != nullptr; }

    // The item's sort key with its terminating 0 (the only 0 in it) at the end of keys.
    void AppendKey(std::string_view item, std::vector<std::uint8_t> &keys) {
        // QCollator::compare puts an empty text before every other one, even one of characters
        // that collation ignores; a lone 0 is below every key of ICU's.
        if (item.empty()) {
            keys.push_back(0);
            return;
        }
        const std::int32_t length = ToUtf16(item);
        const std::size_t start = keys.size();
        // A key rarely takes more than three bytes per UTF-16 unit; a longer one is asked for
        // again with the room it needs.
        std::size_t room = 3 * static_cast<std::size_t>(length) + 16;
        for (;;) {
            keys.resize(start + room);
            const std::int32_t needed =
                ucol_getSortKey(FCollator.get(), FUtf16.data(), length, keys.data() + start,
                                static_cast<std::int32_t>(std::min<std::size_t>(room, INT32_MAX)));
            if (static_cast<std::size_t>(needed) <= room) {
                keys.resize(start + static_cast<std::size_t>(needed));
                return;
            }
            room = static_cast<std::size_t>(needed);
        }
    }

private:
    // The item as UTF-16 in FUtf16; its length in units.
    std::int32_t ToUtf16(std::string_view item) {
        FUtf16.resize(std::max<std::size_t>(item.size(), 1));
        if (IsAscii(item)) {
            std::copy(item.begin(), item.end(), FUtf16.begin());
            return static_cast<std::int32_t>(item.size());
        }
        // Malformed bytes become U+FFFD, as QString::fromUtf8 makes them.
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t length = 0;
        u_strFromUTF8WithSub(FUtf16.data(), static_cast<std::int32_t>(FUtf16.size()), &length,
                             item.data(), static_cast<std::int32_t>(item.size()), 0xFFFD, nullptr,
                             &status);
        return length;
    }

    struct TClose {
        void operator()(UCollator *collator) const { ucol_close(collator); }
    };
    std::unique_ptr<UCollator, TClose> FCollator;
    std::vector<UChar> FUtf16;
};

// From this many items on, two threads share the work of the collator.
constexpr std::size_t ParallelFrom = 32768;

// An item and where its sort key lies in its keys; the key's first eight bytes, most
// significant first, settle most comparisons without reading the key.
struct TKeyedItem {
    std::uint64_t Prefix;
    std::uint64_t Offset;
    std::uint32_t Length; // with the terminating 0
    std::uint32_t Index;
};

// Sort keys of items one after another, each ended by its 0, and the items that point in.
struct TKeyedRange {
    std::vector<std::uint8_t> Keys;
    std::vector<TKeyedItem> Items;
};

std::uint64_t BigEndianPrefix(const std::uint8_t *key, std::size_t length) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < length ? key[i] : 0U);
    return prefix;
}

// By key, then by position: a total order, so that sorting halves and merging them gives the
// same order as sorting the whole. No key is a prefix of another, since each ends with its
// only 0, so comparing up to the shorter length decides between different keys.
bool KeyedBefore(const TKeyedItem &a, const std::uint8_t *aKeys, const TKeyedItem &b,
                 const std::uint8_t *bKeys) {
    if (a.Prefix != b.Prefix)
        return a.Prefix < b.Prefix;
    const std::size_t common = std::min(a.Length, b.Length);
    if (common > 8) {
        if (const int byKey = std::memcmp(aKeys + a.Offset + 8, bKeys + b.Offset + 8, common - 8);
            byKey != 0)
            return byKey < 0;
    }
    return a.Index < b.Index;
}

// The items from begin to end with their sort keys, each computed once, in order.
TKeyedRange KeyAndSort(const std::vector<std::string_view> &items, std::size_t begin,
                       std::size_t end, TIcuCollator &collator, const TProgressTick &tick) {
    TKeyedRange range;
    std::size_t bytes = 0;
    for (std::size_t i = begin; i < end; ++i)
        bytes += items[i].size();
    range.Keys.reserve(bytes + bytes / 2 + 16 * (end - begin));
    range.Items.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const std::size_t offset = range.Keys.size();
        collator.AppendKey(items[i], range.Keys);
        const std::size_t length = range.Keys.size() - offset;
        range.Items.push_back({BigEndianPrefix(range.Keys.data() + offset, length), offset,
                               static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(i)});
        TickAfter(i - begin, tick);
    }
    const std::uint8_t *keys = range.Keys.data();
    std::sort(
        range.Items.begin(), range.Items.end(),
        [keys](const TKeyedItem &a, const TKeyedItem &b) { return KeyedBefore(a, keys, b, keys); });
    return range;
}

// Order by the collator's sort keys; equal keys keep the items' order. Computing sort keys is
// the costly part of sorting, so a long list is keyed and sorted in two halves at once, a
// worker thread taking the upper half, and the halves are merged.
std::vector<std::uint32_t> OrderByCollator(const std::vector<std::string_view> &items,
                                           TIcuCollator &collator,
                                           const TCollationSettings &settings,
                                           const TProgressTick &tick) {
    const std::size_t count = items.size();
    std::vector<std::uint32_t> order;
    order.reserve(count);
    auto upperCollator = count >= ParallelFrom && std::thread::hardware_concurrency() >= 2
                             ? std::make_unique<TIcuCollator>(settings)
                             : nullptr;
    if (!upperCollator || !upperCollator->IsOpen()) {
        for (const TKeyedItem &keyed : KeyAndSort(items, 0, count, collator, tick).Items)
            order.push_back(keyed.Index);
        return order;
    }
    const std::size_t half = count / 2;
    std::future<TKeyedRange> upperHalf =
        std::async(std::launch::async, [&items, half, count, own = std::move(upperCollator)] {
            return KeyAndSort(items, half, count, *own, {});
        });
    const TKeyedRange lower = KeyAndSort(items, 0, half, collator, tick);
    const TKeyedRange upper = upperHalf.get();
    const std::uint8_t *lowerKeys = lower.Keys.data();
    const std::uint8_t *upperKeys = upper.Keys.data();
    auto a = lower.Items.begin();
    auto b = upper.Items.begin();
    while (a != lower.Items.end() && b != upper.Items.end())
        order.push_back(KeyedBefore(*b, upperKeys, *a, lowerKeys) ? (b++)->Index : (a++)->Index);
    for (; a != lower.Items.end(); ++a)
        order.push_back(a->Index);
    for (; b != upper.Items.end(); ++b)
        order.push_back(b->Index);
    return order;
}

unsigned char LowerByte(char c) {
    return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
}

// Compares two case-folded keys byte by byte. An ASCII item serves as its own key with A-Z
// lowered on the way, which is what case folding does to ASCII; other keys are folded already
// and lowering leaves them as they are.
int CompareLowered(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = LowerByte(a[i]);
        const unsigned char y = LowerByte(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The first eight bytes of a key, lowered, most significant first and zero-padded, so that
// comparing two prefixes agrees with comparing the keys whenever the prefixes differ.
std::uint64_t KeyPrefix(std::string_view key) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < key.size() ? LowerByte(key[i]) : 0U);
    return prefix;
}

// Order by the case-folded text in code point order, then by the item's own bytes, then by
// position. The C locale's collation is code point order, and its sort keys would keep case.
std::vector<std::uint32_t> OrderByFoldedText(const std::vector<std::string_view> &items,
                                             const TProgressTick &tick) {
    constexpr std::uint32_t ItemIsKey = 0xFFFFFFFF;
    struct TEntry {
        std::uint64_t Prefix;
        std::uint32_t Index;
        std::uint32_t Key; // number of a folded key, or ItemIsKey
    };
    std::string foldedKeys;
    std::vector<std::size_t> foldedStarts{0};
    std::vector<TEntry> entries(items.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const std::string_view item = items[i];
        if (IsAscii(item)) {
            entries[i] = {KeyPrefix(item), i, ItemIsKey};
        } else {
            const QByteArray folded =
                QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()))
                    .toCaseFolded()
                    .toUtf8();
            foldedKeys.append(folded.constData(), static_cast<std::size_t>(folded.size()));
            foldedStarts.push_back(foldedKeys.size());
            const auto number = static_cast<std::uint32_t>(foldedStarts.size() - 2);
            entries[i] = {KeyPrefix({folded.constData(), static_cast<std::size_t>(folded.size())}),
                          i, number};
        }
        TickAfter(i, tick);
    }
    const auto key = [&](const TEntry &entry) {
        if (entry.Key == ItemIsKey)
            return items[entry.Index];
        const std::size_t start = foldedStarts[entry.Key];
        return std::string_view(foldedKeys).substr(start, foldedStarts[entry.Key + 1] - start);
    };
    std::sort(entries.begin(), entries.end(), [&](const TEntry &a, const TEntry &b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        if (const int byKey = CompareLowered(key(a), key(b)); byKey != 0)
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
// holds for none. Every kept item keeps the line break after it, so the kept items' lines
// simply follow each other: a deleted last item without a line break leaves the break before
// it, and every other deleted item takes its own break along.
template <typename Deleted>
std::optional<std::string> DeleteItems(std::string_view text, const Deleted &deleted,
                                       const TProgressTick &tick) {
    std::string result;
    bool anyDeleted = false;
    TLineScanner lines(text);
    std::string_view item, lineBreak;
    for (std::size_t i = 0; lines.Next(item, lineBreak); ++i) {
        if (deleted(item)) {
            anyDeleted = true;
        } else {
            if (result.empty())
                result.reserve(text.size());
            result.append(item);
            result.append(lineBreak);
        }
        TickAfter(i, tick);
    }
    if (!anyDeleted)
        return std::nullopt;
    return result;
}

} // namespace

TDeduplicatedItems RemoveDuplicateItems(std::string_view text, const TProgressTick &tick) {
    const std::size_t count = CountItems(text);
    TDistinctItems distinct(count, text.size() + count + 2);

    // The items go through a short queue: an item's slot is asked for when it enters the queue
    // and is needed when it leaves it.
    constexpr std::size_t Ahead = 16;
    struct TQueued {
        std::string_view Item;
        std::uint64_t Hash;
    };
    std::array<TQueued, Ahead> queue{};
    std::size_t head = 0;
    std::size_t queued = 0;
    TLineScanner lines(text);
    const auto enqueue = [&] {
        std::string_view item, lineBreak;
        if (!lines.Next(item, lineBreak))
            return;
        const std::uint64_t hash = FoldedHash(item);
        distinct.Prefetch(hash);
        queue[(head + queued) % Ahead] = {item, hash};
        ++queued;
    };
    for (std::size_t i = 0; i < Ahead; ++i)
        enqueue();

    std::size_t kept = 0;
    for (std::size_t i = 0; queued > 0; ++i) {
        const TQueued next = queue[head];
        head = (head + 1) % Ahead;
        --queued;
        kept += distinct.Add(next.Item, next.Hash);
        enqueue();
        TickAfter(i, tick);
    }
    return {distinct.Take(), static_cast<int>(count - kept)};
}

std::string SortItems(std::string_view text, const QCollator &collator, const TProgressTick &tick) {
    const std::vector<std::string_view> items = SplitItems(text);
    if (collator.locale().language() == QLocale::C)
        return JoinInOrder(items, OrderByFoldedText(items, tick));
    const TCollationSettings settings = SettingsOf(collator);
    TIcuCollator icuCollator(settings);
    // Without collation data the items still come out sorted, as under C.
    if (!icuCollator.IsOpen())
        return JoinInOrder(items, OrderByFoldedText(items, tick));
    return JoinInOrder(items, OrderByCollator(items, icuCollator, settings, tick));
}

std::string TrimItems(std::string_view text, const TProgressTick &tick) {
    const auto trimmed = [](unsigned char c) { return c <= 0x20; };
    std::string result;
    result.reserve(text.size());
    TLineScanner lines(text);
    std::string_view item, lineBreak;
    for (std::size_t i = 0; lines.Next(item, lineBreak); ++i) {
        while (!item.empty() && trimmed(item.front()))
            item.remove_prefix(1);
        while (!item.empty() && trimmed(item.back()))
            item.remove_suffix(1);
        result.append(item);
        result.append(lineBreak);
        TickAfter(i, tick);
    }
    return result;
}

std::optional<std::string> RemoveEmptyItems(std::string_view text, const TProgressTick &tick) {
    return DeleteItems(
        text, [](std::string_view item) { return item.empty(); }, tick);
}

std::optional<std::string> FilterItems(std::string_view text, const QString &KeepText,
                                       const TProgressTick &tick) {
    if (text.empty())
        return std::nullopt;
    // The list's text holds no line break inside an item and no lone surrogate, so such a
    // KeepText, like an empty one, occurs in no item.
    const std::string keepText = KeepText.toStdString();
    const bool occursNowhere = keepText.empty() || !KeepText.isValidUtf16() ||
                               keepText.find_first_of("\r\n") != std::string::npos;
    if (occursNowhere)
        return std::string();
    std::string needle;
    FoldInto(keepText, needle);
    const TFoldedSearch search(std::move(needle));
    std::string folded;
    const auto lacksKeepText = [&](std::string_view item) {
        FoldInto(item, folded);
        return !search.FoundIn(folded);
    };
    return DeleteItems(text, lacksKeepText, tick);
}

std::optional<std::string> KeepFirstItems(std::string_view text, int HowManyLines) {
    TLineScanner lines(text);
    std::string_view item, lineBreak;
    for (int i = 0; i < HowManyLines; ++i) {
        if (!lines.Next(item, lineBreak))
            return std::nullopt;
    }
    // The kept items with their line breaks are the text up to the first deleted item.
    const std::size_t keptLength = lines.Position();
    if (!lines.Next(item, lineBreak))
        return std::nullopt;
    return std::string(text.substr(0, keptLength));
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
