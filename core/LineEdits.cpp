/*
 * Builds changed texts, or a byte range of one, by appending stretches of the old text between the
 * places that change. The whole-text functions add up the sizes first and reserve once, so that
 * appending need not move a large buffer. The range functions walk the pieces of a text that is
 * never put together, copy the overlap with the wanted range and stop once past it. Undoing relies
 * on the same list of items or cuts, in the same order, that the change was made with.
 */
#include "core/LineEdits.h"

#include "core/HugePages.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Items ahead whose text is fetched while the output is written in another order.
constexpr std::size_t Ahead = 8;

// The text comes back empty, with only its capacity set. The advice is given before the first
// append, since a page is faulted in when first written.
std::string Reserved(std::size_t size) {
    std::string text;
    text.reserve(size);
    AdviseHugePages(text.data(), text.capacity());
    return text;
}

// The line of a removed text that starts at offset: up to and with its LF, or to the end.
std::string_view LineAt(std::string_view text, std::size_t offset) {
    // Only LF ends a line here, so a CR before it stays with the line. Without an LF the rest of
    // the text is the line, as for a last item that had no break.
    const void *lf = std::memchr(text.data() + offset, '\n', text.size() - offset);
    const std::size_t end =
        lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - text.data()) + 1
           : text.size();
    return text.substr(offset, end - offset);
}

// Calls piece(bytes) with the text the lines were deleted from, part after part in order, until
// piece returns false.
template <typename Piece>
void ForEachInsertedPiece(const TTextItems &kept, std::span<const std::uint32_t> deleted,
                          std::string_view removed, Piece &&piece) {
    const std::string_view text = kept.Text();
    std::size_t keptAt = 0;
    std::size_t removedAt = 0;
    for (std::size_t k = 0; k < deleted.size(); ++k) {
        // The kept items before this line are those numbered below it, less the lines put back.
        const std::size_t keptBefore = deleted[k] - k;
        const std::size_t keptEnd = keptBefore == 0 ? 0 : kept.NextStart(keptBefore - 1);
        const std::string_view line = LineAt(removed, removedAt);
        if (!piece(text.substr(keptAt, keptEnd - keptAt)) || !piece(line))
            return;
        keptAt = keptEnd;
        removedAt += line.size();
    }
    piece(text.substr(keptAt));
}

// Appends the part of piece from start to end of the whole that piece, lying at at, belongs to;
// gives whether the whole goes on past piece.
bool AppendPartOf(std::string &range, std::string_view piece, std::size_t &at, std::size_t start,
                  std::size_t end) {
    // Clamping makes a piece outside the range add nothing. A piece of 10 bytes at 20, with the
    // range 25 to 100, gives from 5 and to 10. start must not exceed end, or to - from would wrap.
    const std::size_t from = std::clamp(start, at, at + piece.size()) - at;
    const std::size_t to = std::clamp(end, at, at + piece.size()) - at;
    range.append(piece.substr(from, to - from));
    at += piece.size();
    return at < end;
}

} // namespace

std::string DeletedLines(const TTextItems &items, std::span<const std::uint32_t> deleted) {
    std::size_t size = 0;
    for (const std::uint32_t item : deleted)
        size += items.NextStart(item) - items.Start(item);
    std::string removed = Reserved(size);
    for (const std::uint32_t item : deleted)
        removed.append(items.Text(), items.Start(item), items.NextStart(item) - items.Start(item));
    return removed;
}

std::string DeletedLinesRange(const TTextItems &items, std::span<const std::uint32_t> deleted,
                              std::size_t start, std::size_t end) {
    const std::string_view text = items.Text();
    std::string range;
    std::size_t at = 0;
    std::size_t keptFrom = 0;
    for (const std::uint32_t item : deleted) {
        // Neighbouring deleted lines leave an empty piece between them. Ascending order keeps the
        // length from wrapping below zero.
        if (!AppendPartOf(range, text.substr(keptFrom, items.Start(item) - keptFrom), at, start,
                          end))
            return range;
        keptFrom = items.NextStart(item);
    }
    AppendPartOf(range, text.substr(keptFrom), at, start, end);
    return range;
}

std::string InsertedLinesRange(const TTextItems &kept, std::span<const std::uint32_t> deleted,
                               std::string_view removed, std::size_t start, std::size_t end) {
    std::string range;
    std::size_t at = 0;
    ForEachInsertedPiece(kept, deleted, removed, [&](std::string_view piece) {
        return AppendPartOf(range, piece, at, start, end);
    });
    return range;
}

std::string JoinItemsInOrder(const TTextItems &items, std::span<const std::uint32_t> order) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < items.Count(); ++i)
        size += items.End(i) - items.Start(i) + 2;
    std::string text = Reserved(size);
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Two steps, because the text's address depends on the item's start: the start is fetched
        // 16 items ahead, so that it is at hand when the text is fetched 8 items ahead.
        if (k + 2 * Ahead < order.size())
            items.PrefetchStart(order[k + 2 * Ahead]);
        if (k + Ahead < order.size())
            __builtin_prefetch(items.Data() + items.Start(order[k + Ahead]));
        text.append(items.Item(order[k]));
        text.append("\r\n", 2);
    }
    return text;
}

std::string RestoreItemOrder(const TTextItems &ordered, std::span<const std::uint32_t> order,
                             bool lastBreakAdded) {
    // The inverse order is itself an order to join by: {2, 0, 1} gives {1, 2, 0}, which takes a,
    // b, c out of c, a, b. order must hold each number below its size once, as the numbers index
    // inverse.
    std::vector<std::uint32_t> inverse(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        inverse[order[k]] = static_cast<std::uint32_t>(k);
    std::string text = JoinItemsInOrder(ordered, inverse);
    // The join ended the last item with CR LF too; these two bytes go. An empty list has none to
    // take.
    if (lastBreakAdded && text.size() >= 2)
        text.resize(text.size() - 2);
    return text;
}

std::string CutItems(const TTextItems &items, std::span<const TItemCut> cuts, std::string *cut) {
    const std::string_view text = items.Text();
    std::size_t cutSize = 0;
    for (const TItemCut &c : cuts)
        cutSize += c.Lead + c.Trail;
    std::string result = Reserved(text.size() - cutSize);
    if (cut)
        *cut = Reserved(cutSize);
    std::size_t at = 0;
    for (const TItemCut &c : cuts) {
        const std::size_t start = items.Start(c.Item);
        const std::size_t end = items.End(c.Item);
        result.append(text, at, start - at);
        // Lead and Trail together must not exceed the item, or this length wraps. An item of 5
        // bytes with Lead 2 and Trail 1 keeps 2 bytes.
        result.append(text, start + c.Lead, end - c.Trail - start - c.Lead);
        // Continuing from the item's end, not past its line break, lets the next append copy the
        // break.
        at = end;
        if (cut) {
            cut->append(text, start, c.Lead);
            cut->append(text, end - c.Trail, c.Trail);
        }
    }
    result.append(text, at);
    return result;
}

// items are those of the shortened text. Their numbers still fit the cuts because no line break
// was taken out, and an item cut to nothing is still there to receive its bytes.
std::string UncutItems(const TTextItems &items, std::span<const TItemCut> cuts,
                       std::string_view cut) {
    const std::string_view text = items.Text();
    std::string result = Reserved(text.size() + cut.size());
    std::size_t at = 0;
    std::size_t cutAt = 0;
    for (const TItemCut &c : cuts) {
        const std::size_t start = items.Start(c.Item);
        const std::size_t end = items.End(c.Item);
        result.append(text, at, start - at);
        result.append(cut.substr(cutAt, c.Lead));
        result.append(text, start, end - start);
        result.append(cut.substr(cutAt + c.Lead, c.Trail));
        cutAt += std::size_t{c.Lead} + c.Trail;
        at = end;
    }
    result.append(text, at);
    return result;
}
