#include "core/DuplicateSearch.h"

#include "core/ByteFold.h"
#include "core/HugePages.h"
#include "core/LineBreakScan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t NoNext = 0xFFFFFFFFU;
constexpr uint32_t Deleted = 0xFFFFFFFEU;
constexpr uint32_t EmptySlot = 0xFFFFFFFFU;
// Set in a slot's head when every left item of that text is deleted; the index still names one
// of them, so the slot's text stays comparable.
constexpr uint32_t Exhausted = 0x80000000U;
constexpr size_t MaxLeftItems = Exhausted - 1;
// Left items hashed ahead of their insertion into the index.
constexpr size_t IndexLookahead = 16;

} // namespace

TDuplicateSearch::TDuplicateSearch(std::string_view left, std::string_view right,
                                   bool caseSensitive)
    : FLeft(left)
    , FRight(right)
    , FFold(!caseSensitive) {
    if (FLeft.size() > UINT32_MAX)
        throw std::length_error("The list is too long to search.");
    SplitLeft();
    if (FFold)
        Index<true>();
    else
        Index<false>();
    // The deleted items can never outgrow every left item with a CR LF, and the caller's lines
    // are few; untouched capacity costs no memory.
    FLog.reserve(FLeft.size() + 2 * FItems.size() + 256);
    AdviseHugePages(FLog.data(), FLog.capacity());
}

void TDuplicateSearch::SplitLeft() {
    FItems.reserve(static_cast<size_t>(std::count(FLeft.begin(), FLeft.end(), '\n')) + 1);
    AdviseHugePages(FItems.data(), FItems.capacity() * sizeof(TLeftItem));
    const char *const begin = FLeft.data();
    const char *const end = begin + FLeft.size();
    for (const char *p = begin; p < end;) {
        const char *lineEnd = FindLineBreak(p, end);
        if (FItems.size() >= MaxLeftItems)
            throw std::length_error("The list is too long to search.");
        FItems.push_back(
            {static_cast<uint32_t>(p - begin), static_cast<uint32_t>(lineEnd - p), NoNext});
        p = SkipLineBreak(lineEnd, end);
    }
}

template <bool Fold> void TDuplicateSearch::Index() {
    const size_t count = FItems.size();
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, count + count / 2 + 1));
    FSlotBits = static_cast<unsigned>(std::countr_zero(capacity));
    FSlots.reserve(capacity);
    AdviseHugePages(FSlots.data(), capacity * sizeof(TSlot));
    FSlots.assign(capacity, {0, EmptySlot});
    const char *const text = FLeft.data();
    const char *const end = text + FLeft.size();
    // From the bottom up, so that pushing each index in front leaves every chain in increasing
    // order. Each item is hashed, and its slot fetched, a few items before it is inserted.
    uint64_t hashes[IndexLookahead];
    for (size_t step = 0; step < count + IndexLookahead; ++step) {
        if (step >= IndexLookahead)
            Insert<Fold>(count - 1 - (step - IndexLookahead), hashes[step % IndexLookahead]);
        if (step < count) {
            const TLeftItem &item = FItems[count - 1 - step];
            hashes[step % IndexLookahead] = HashItem<Fold>(text + item.start, item.length, end);
            __builtin_prefetch(&FSlots[FirstSlot(hashes[step % IndexLookahead])]);
        }
    }
}

template <bool Fold> void TDuplicateSearch::Insert(size_t index, uint64_t hash) {
    const size_t mask = FSlots.size() - 1;
    const char *const text = FLeft.data();
    const char *const end = text + FLeft.size();
    TLeftItem &item = FItems[index];
    const auto tag = static_cast<uint32_t>(hash);
    for (size_t s = FirstSlot(hash);; s = (s + 1) & mask) {
        TSlot &slot = FSlots[s];
        if (slot.head == EmptySlot) {
            slot = {tag, static_cast<uint32_t>(index)};
            return;
        }
        const TLeftItem &other = FItems[slot.head];
        if (slot.tag == tag && other.length == item.length &&
            EqualItems<Fold>(text + item.start, end, text + other.start, end, item.length)) {
            item.next = slot.head;
            slot.head = static_cast<uint32_t>(index);
            return;
        }
    }
}

void TDuplicateSearch::Advance(size_t count) {
    if (FFold)
        Search<true>(count);
    else
        Search<false>(count);
}

// Each right item needs its slot, then the left item the slot names, then that item's text: three
// dependent reads from memory. Right items are read ahead in batches, and each of those reads is
// started for the whole batch before any is used, so that the waits overlap.
template <bool Fold> void TDuplicateSearch::Search(size_t count) {
    for (; count > 0; --count) {
        if (FAheadCount == FAheadUsed) {
            if (FReadPos >= FRight.size())
                return;
            ReadAhead<Fold>();
        }
        SearchItem<Fold>(FAhead[FAheadUsed++]);
        ++FRightDone;
    }
}

template <bool Fold> void TDuplicateSearch::ReadAhead() {
    const char *const begin = FRight.data();
    const char *const end = begin + FRight.size();
    const char *p = begin + FReadPos;
    size_t count = 0;
    for (; count < Lookahead && p < end; ++count) {
        const char *const itemEnd = FindLineBreak(p, end);
        const auto length = static_cast<size_t>(itemEnd - p);
        const uint64_t hash = HashItem<Fold>(p, length, end);
        __builtin_prefetch(&FSlots[FirstSlot(hash)]);
        FAhead[count] = {p, length, hash};
        p = SkipLineBreak(itemEnd, end);
    }
    FReadPos = static_cast<size_t>(p - begin);
    FAheadCount = count;
    FAheadUsed = 0;
    for (size_t k = 0; k < count; ++k) {
        const TSlot &slot = FSlots[FirstSlot(FAhead[k].hash)];
        if (slot.head != EmptySlot)
            __builtin_prefetch(&FItems[slot.head & ~Exhausted]);
    }
    for (size_t k = 0; k < count; ++k) {
        const TSlot &slot = FSlots[FirstSlot(FAhead[k].hash)];
        if (slot.head != EmptySlot)
            __builtin_prefetch(FLeft.data() + FItems[slot.head & ~Exhausted].start);
    }
}

template <bool Fold> void TDuplicateSearch::SearchItem(const TAheadItem &item) {
    const size_t mask = FSlots.size() - 1;
    const char *const left = FLeft.data();
    const char *const leftEnd = left + FLeft.size();
    const char *const rightEnd = FRight.data() + FRight.size();
    const size_t length = item.length;
    const uint64_t hash = item.hash;
    const auto tag = static_cast<uint32_t>(hash);
    for (size_t s = FirstSlot(hash);; s = (s + 1) & mask) {
        TSlot &slot = FSlots[s];
        if (slot.head == EmptySlot)
            return;
        const uint32_t head = slot.head & ~Exhausted;
        TLeftItem &candidate = FItems[head];
        if (slot.tag != tag || candidate.length != length ||
            !EqualItems<Fold>(item.text, rightEnd, left + candidate.start, leftEnd, length))
            continue;
        if (slot.head & Exhausted)
            return;
        if (length > 0) {
            // Logged before anything changes, so a failure leaves the state consistent.
            FLog.append(left + candidate.start, length);
            FLog.append("\r\n", 2);
            ++FRemovedCount;
        }
        ++FDeletedCount;
        slot.head = candidate.next == NoNext ? (head | Exhausted) : candidate.next;
        candidate.next = Deleted;
        return;
    }
}

std::string TDuplicateSearch::RemainingLeft() const {
    size_t size = 0;
    for (const TLeftItem &item : FItems)
        if (item.next != Deleted)
            size += item.length + 2;
    std::string remaining;
    remaining.reserve(size);
    AdviseHugePages(remaining.data(), remaining.capacity());
    for (const TLeftItem &item : FItems) {
        if (item.next == Deleted)
            continue;
        remaining.append(FLeft, item.start, item.length);
        remaining.append("\r\n", 2);
    }
    const bool lastHasNoBreak = !FLeft.empty() && FLeft.back() != '\n' && FLeft.back() != '\r';
    if (lastHasNoBreak && FItems.back().next != Deleted)
        remaining.resize(remaining.size() - 2);
    return remaining;
}

std::string_view TDuplicateSearch::LogText() const {
    std::string_view text = FLog;
    if (!text.empty())
        text.remove_suffix(2);
    return text;
}

void TDuplicateSearch::AddLogLine(std::string_view line) {
    FLog.append(line);
    FLog.append("\r\n", 2);
}
