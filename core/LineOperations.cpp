#include "core/LineOperations.h"

#include "core/ByteFold.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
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
