// The text search of the list editor. It searches the document's own UTF-8 bytes from the end
// of the selection, folding a-z as it compares, so that a call costs the distance to the next
// match and stepping through every match of a long list stays linear.

#include "controls/memo/VexilMemo.h"

#include "core/TextNavigation.h"
#include "core/TextSearch.h"

namespace {

// Where the options find the needle: first from the end of the selection, then, with soWrap or
// soFromStart, from the top. find(from, limit) looks for a match that starts at or after from
// and ends by limit.
template <typename Find>
std::size_t FindAsOptionsSay(TSearchOptions options, std::size_t selectionEnd, std::size_t textSize,
                             std::size_t needleSize, Find find) {
    std::size_t at = NotFound;
    if (!options.testFlag(soFromStart))
        at = find(selectionEnd, textSize);
    if (at == NotFound && (options & (soFromStart | soWrap))) {
        // Matches that start after the end of the selection were looked for already.
        const std::size_t limit = options.testFlag(soFromStart)
                                      ? textSize
                                      : std::min(textSize, selectionEnd + needleSize - 1);
        at = find(0, limit);
    }
    return at;
}

} // namespace

bool TVexilMemo::Search(const QString &SrcStr) {
    bool found = false;
    // UTF-8 cannot hold half a surrogate pair; a needle with one is looked for in UTF-16.
    if (!SrcStr.isEmpty())
        found = IsWellFormedUtf16(SrcStr) ? SearchUtf8(SrcStr.toUtf8()) : SearchUtf16(SrcStr);
    CenterInView();
    return found;
}

bool TVexilMemo::SearchUtf8(const QByteArray &needle) {
    const std::string_view text = Lines().Utf8();
    const std::string_view wanted(needle.constData(), static_cast<size_t>(needle.size()));
    const bool ignoreCase = SearchOptions.testFlag(soIgnoreCase);
    const std::size_t selectionEnd = SelectionEnd();
    const std::size_t at =
        FindAsOptionsSay(SearchOptions, selectionEnd, text.size(), wanted.size(),
                         [&](std::size_t from, std::size_t limit) {
                             return FindBytes(text.substr(0, limit), from, wanted, ignoreCase);
                         });
    if (at == NotFound)
        return false;
    // A needle that begins with LF or ends with CR matches half a line break: the selection
    // takes the whole of it.
    SelectMatch(CharacterBoundaryAt(Buffer(), at, TRound::Down),
                CharacterBoundaryAt(Buffer(), at + wanted.size(), TRound::Up));
    return true;
}

bool TVexilMemo::SearchUtf16(const QString &needle) {
    const QString text = Text();
    const bool ignoreCase = SearchOptions.testFlag(soIgnoreCase);
    const auto selectionEnd = static_cast<std::size_t>(UnitOfByte(SelectionEnd()));
    const std::size_t at = FindAsOptionsSay(
        SearchOptions, selectionEnd, static_cast<std::size_t>(text.size()),
        static_cast<std::size_t>(needle.size()), [&](std::size_t from, std::size_t limit) {
            const qsizetype found = FindUnits(QStringView(text).left(static_cast<qsizetype>(limit)),
                                              static_cast<qsizetype>(from), needle, ignoreCase);
            return found < 0 ? NotFound : static_cast<std::size_t>(found);
        });
    if (at == NotFound)
        return false;
    SelectMatch(ByteOfUnit(static_cast<qint64>(at), TRound::Down),
                ByteOfUnit(static_cast<qint64>(at) + needle.size(), TRound::Up));
    return true;
}

void TVexilMemo::SelectMatch(std::size_t start, std::size_t end) {
    // The match is selected without a scroll to the caret: CenterInView places the view right
    // after.
    SetSelection(FCursAfter ? end : start, end, TScroll::No);
}
