#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The items of a list's UTF-8 text: those between its line breaks (CR LF, a lone CR, a lone LF),
// a final empty line not counted. An item is found from the offset just past each line break,
// four bytes an item, given by whoever knows them already (a list editor keeps them) or found
// here in one pass. The text is at most 4 GB.
class TTextItems final {
public:
    TTextItems(std::string_view text, std::span<const std::uint32_t> breaks);
    // Finds the breaks of text itself.
    explicit TTextItems(std::string_view text);
    TTextItems(const TTextItems &) = delete;
    TTextItems &operator=(const TTextItems &) = delete;

    std::size_t Count() const { return FCount; }
    std::size_t Start(std::size_t index) const { return index == 0 ? 0 : FBreaks[index - 1]; }
    // Where the line after the item starts: past the item's line break, or at the text's end.
    std::size_t NextStart(std::size_t index) const {
        return index < FBreaks.size() ? FBreaks[index] : FText.size();
    }
    std::size_t End(std::size_t index) const {
        if (index >= FBreaks.size())
            return FText.size();
        const std::size_t next = FBreaks[index];
        return EndsWithCrLf(index) ? next - 2 : next - 1;
    }
    std::string_view Item(std::size_t index) const {
        return FText.substr(Start(index), End(index) - Start(index));
    }
    // Asks for the start of the item to be fetched from memory.
    void PrefetchStart(std::size_t index) const {
        if (index > 0)
            __builtin_prefetch(&FBreaks[index - 1]);
    }
    std::string_view Text() const { return FText; }
    const char *Data() const { return FText.data(); }
    // Whether the item's line break is a CR LF.
    bool EndsWithCrLf(std::size_t index) const {
        if (index >= FBreaks.size())
            return false;
        const std::size_t next = FBreaks[index];
        return FText[next - 1] == '\n' && next - Start(index) >= 2 && FText[next - 2] == '\r';
    }

private:
    std::string_view FText;
    std::vector<std::uint32_t> FOwnBreaks;
    std::span<const std::uint32_t> FBreaks;
    std::size_t FCount = 0;
};
