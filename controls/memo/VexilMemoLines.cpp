// The operations of TVexilMemo on the list as a whole. The engine in LineOperations works out on
// the document's UTF-8 bytes what changes, as small as the change, and the document applies that
// in one step that undo takes back: the control is read once and changed once, so it never
// redraws per item.

#include "controls/memo/VexilMemo.h"
#include "core/LineOperations.h"

#include <QCollator>
#include <QElapsedTimer>

namespace {

constexpr qint64 RepaintIntervalMs = 100;

// Keeps the control drawn while an operation holds the user-interface thread: the engine ticks
// every few thousand items, and the control is repainted when the last repaint is long enough
// ago. It still shows the list as it was; the list changes only when the operation ends.
TProgressTick RepaintNowAndThen(QWidget &view) {
    QElapsedTimer clock;
    clock.start();
    return [&view, clock]() mutable {
        if (clock.elapsed() < RepaintIntervalMs)
            return;
        view.repaint();
        clock.restart();
    };
}

} // namespace

TTextItems TVexilMemo::Items() const {
    return TTextItems(Lines().Utf8(), Lines().LineBreaks());
}

int TVexilMemo::RemoveDuplicates() {
    std::vector<std::uint32_t> duplicates = DuplicateItems(Items(), RepaintNowAndThen(*viewport()));
    const auto removed = static_cast<int>(duplicates.size());
    Lines().Apply(Document().Deletion(std::move(duplicates), true));
    return removed;
}

void TVexilMemo::SortLines() {
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    Lines().Apply(
        Document().Reordering(SortOrder(Items(), collator, RepaintNowAndThen(*viewport()))));
}

void TVexilMemo::Trim() {
    Lines().Apply(Document().Cutting(TrimCuts(Items(), RepaintNowAndThen(*viewport()))));
}

void TVexilMemo::RemoveEmptyLines() {
    Lines().Apply(Document().Deletion(EmptyItems(Items(), RepaintNowAndThen(*viewport())), false));
}

void TVexilMemo::RemoveLastEmptyLine() {
    const std::string_view text = Lines().Utf8();
    ReplaceRange(LengthWithoutLastLineBreak(text), text.size(), {});
}

void TVexilMemo::FilterLines(const QString &KeepText) {
    Lines().Apply(Document().Deletion(
        ItemsLacking(Items(), KeepText, RepaintNowAndThen(*viewport())), false));
}

void TVexilMemo::KeepFirstLines(int HowManyLines) {
    Lines().Apply(Document().Deletion(ItemsFrom(Items(), HowManyLines), false));
}

void TVexilMemo::AddInteger(int Number) {
    Lines().Add(QString::number(Number));
}

void TVexilMemo::CopyToClipboardAll() {
    selectAll();
    copy();
    // The selection starts at 0, so this leaves the caret at the beginning and scrolls there.
    SetSelLength(0);
}
