// Sorting a list's items: by the user's collation through ICU's sort keys, or under the C
// locale by case-folded text, both through the radix quicksort of KeySort.h.

#include "core/KeySort.h"
#include "core/LineOperations.h"
#include "core/TextItems.h"
#include "core/Utf8.h"

#include <QCollator>
#include <QLocale>

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// From this many items on, two threads share the making of keys.
constexpr std::size_t ParallelFrom = 32768;
bool IsAscii(std::string_view item) {
    return std::all_of(item.begin(), item.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// --- the C locale: case-folded text in code point order ---

unsigned char LowerByte(char c) {
    return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
}

// KeyChunk of the item with A-Z lowered, which is what case folding does to ASCII.
std::uint64_t LoweredChunk(std::string_view item, std::size_t depth) {
    std::uint64_t chunk = 0;
    const std::size_t rest = depth < item.size() ? item.size() - depth : 0;
    for (std::size_t i = 0; i < 7; ++i)
        chunk = (chunk << 8) | (i < rest ? LowerByte(item[depth + i]) : 0U);
    return (chunk << 8) | std::min<std::size_t>(rest, 8);
}

void AppendUtf8(char32_t code, std::string &out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

void AppendCaseFolded(std::string_view item, std::string &out) {
    const auto *p = reinterpret_cast<const unsigned char *>(item.data());
    const auto *const end = p + item.size();
    while (p < end) {
        if (*p < 0x80) {
            out += static_cast<char>(LowerByte(static_cast<char>(*p++)));
            continue;
        }
        // Bytes that are no UTF-8 read as U+FFFD, as QString::fromUtf8 reads them.
        const char32_t code = DecodeUtf8(p, end);
        AppendUtf8(code == NotUtf8 ? char32_t{0xFFFD}
                                   : static_cast<char32_t>(u_foldCase(static_cast<UChar32>(code),
                                                                      U_FOLD_CASE_DEFAULT)),
                   out);
    }
}

namespace {

// Order by the case-folded text in code point order, then by the item's own bytes, then by
// position. An ASCII item is its own folded text once A-Z are lowered; the others are folded
// once, into one buffer.
std::vector<std::uint32_t> OrderByFoldedText(const TTextItems &items, const TProgressTick &tick) {
    constexpr std::uint32_t ItemIsKey = 0xFFFFFFFF;
    std::string folded;
    std::vector<std::uint32_t> foldedOf(items.Count(), ItemIsKey);
    std::vector<std::size_t> foldedStarts{0};
    for (std::size_t i = 0; i < items.Count(); ++i) {
        const std::string_view item = items.Item(i);
        if (IsAscii(item))
            continue;
        AppendCaseFolded(item, folded);
        foldedOf[i] = static_cast<std::uint32_t>(foldedStarts.size() - 1);
        foldedStarts.push_back(folded.size());
    }
    const auto chunkOf = [&](int key, std::uint32_t index, std::size_t depth) {
        const std::string_view item = items.Item(index);
        if (key == 1)
            return KeyChunk(item, depth);
        const std::uint32_t number = foldedOf[index];
        if (number == ItemIsKey)
            return LoweredChunk(item, depth);
        const std::size_t start = foldedStarts[number];
        return KeyChunk(std::string_view(folded).substr(start, foldedStarts[number + 1] - start),
                        depth);
    };
    return OrderByKeys(items.Count(), 2, chunkOf, tick);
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
    void AppendKey(std::string_view item, std::string &keys) {
        // QCollator::compare puts an empty text before every other one, even one of characters
        // that collation ignores; a lone 0 is below every key of ICU's.
        if (item.empty()) {
            keys.push_back('\0');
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
                ucol_getSortKey(FCollator.get(), FUtf16.data(), length,
                                reinterpret_cast<std::uint8_t *>(keys.data() + start),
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

// The sort keys of a run of items, one after another, and where each starts.
struct TKeys {
    std::string Bytes;
    std::vector<std::size_t> Starts;

    std::string_view Of(std::size_t k) const {
        return std::string_view(Bytes).substr(Starts[k], Starts[k + 1] - Starts[k]);
    }
};

TKeys KeysOf(const TTextItems &items, std::size_t begin, std::size_t end, TIcuCollator &collator,
             const TProgressTick &tick) {
    TKeys keys;
    keys.Starts.reserve(end - begin + 1);
    keys.Starts.push_back(0);
    keys.Bytes.reserve(2 * (items.Start(end - 1) - items.Start(begin)) + 16 * (end - begin));
    std::string_view previous;
    for (std::size_t i = begin; i < end; ++i) {
        // An item like the one before it has its key: lists often hold runs of one item.
        const std::string_view item = items.Item(i);
        const std::size_t start = keys.Bytes.size();
        if (i > begin && item == previous) {
            const std::size_t last = keys.Starts[keys.Starts.size() - 2];
            keys.Bytes.append(keys.Bytes, last, start - last);
        } else {
            collator.AppendKey(item, keys.Bytes);
        }
        previous = item;
        keys.Starts.push_back(keys.Bytes.size());
        if (tick && (i - begin) % 16384 == 16383)
            tick();
    }
    return keys;
}

// Order by the collator's sort keys; equal keys keep the items' order. Making the keys is the
// costly part, so a long list is keyed in two halves at once, a worker thread taking the upper
// half with a collator of its own.
std::vector<std::uint32_t> OrderByCollator(const TTextItems &items, TIcuCollator &collator,
                                           const TCollationSettings &settings,
                                           const TProgressTick &tick) {
    const std::size_t count = items.Count();
    if (count == 0)
        return {};
    auto upperCollator = count >= ParallelFrom && std::thread::hardware_concurrency() >= 2
                             ? std::make_unique<TIcuCollator>(settings)
                             : nullptr;
    const std::size_t half = upperCollator && upperCollator->IsOpen() ? count / 2 : count;
    std::future<TKeys> upperHalf;
    if (half < count)
        upperHalf = std::async(std::launch::async, [&items, half, count, &upperCollator] {
            return KeysOf(items, half, count, *upperCollator, {});
        });
    const TKeys lower = KeysOf(items, 0, half, collator, tick);
    const TKeys upper = half < count ? upperHalf.get() : TKeys{};
    const auto chunkOf = [&](int, std::uint32_t index, std::size_t depth) {
        return KeyChunk(index < half ? lower.Of(index) : upper.Of(index - half), depth);
    };
    return OrderByKeys(count, 1, chunkOf, tick);
}

} // namespace

std::vector<std::uint32_t> SortOrder(const TTextItems &items, const QCollator &collator,
                                     const TProgressTick &tick) {
    if (collator.locale().language() == QLocale::C)
        return OrderByFoldedText(items, tick);
    const TCollationSettings settings = SettingsOf(collator);
    TIcuCollator icuCollator(settings);
    // Without collation data the items still come out sorted, as under C.
    if (!icuCollator.IsOpen())
        return OrderByFoldedText(items, tick);
    return OrderByCollator(items, icuCollator, settings, tick);
}

std::string SortItems(std::string_view text, const QCollator &collator, const TProgressTick &tick) {
    const TTextItems items(text);
    return JoinItemsInOrder(items, SortOrder(items, collator, tick));
}
