// The operations of TVexilMemo on the list as a whole. The work is done on the document's UTF-8
// bytes by the engine in LineOperations; the control is read once and, when something changed,
// replaced once, so it never redraws per item.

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

int TVexilMemo::RemoveDuplicates() {
    TDeduplicatedItems result =
        RemoveDuplicateItems(Lines().Utf8(), RepaintNowAndThen(*viewport()));
    Lines().ReplaceUtf8(std::move(result.Text));
    return result.Removed;
}

void TVexilMemo::SortLines() {
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    Lines().ReplaceUtf8(SortItems(Lines().Utf8(), collator, RepaintNowAndThen(*viewport())));
}

void TVexilMemo::Trim() {
    const std::string_view text = Lines().Utf8();
    std::string trimmed = TrimItems(text, RepaintNowAndThen(*viewport()));
    // Writing every item back unchanged would leave the same text.
    if (trimmed != text)
        Lines().ReplaceUtf8(std::move(trimmed));
}

void TVexilMemo::RemoveEmptyLines() {
    if (auto text = RemoveEmptyItems(Lines().Utf8(), RepaintNowAndThen(*viewport())))
        Lines().ReplaceUtf8(std::move(*text));
}

void TVexilMemo::RemoveLastEmptyLine() {
    const std::string_view text = Lines().Utf8();
    const std::size_t length = LengthWithoutLastLineBreak(text);
    if (length < text.size())
        Lines().ReplaceUtf8(text.substr(0, length));
}

void TVexilMemo::FilterLines(const QString &KeepText) {
    if (auto text = FilterItems(Lines().Utf8(), KeepText, RepaintNowAndThen(*viewport())))
        Lines().ReplaceUtf8(std::move(*text));
}

void TVexilMemo::KeepFirstLines(int HowManyLines) {
    if (auto text = KeepFirstItems(Lines().Utf8(), HowManyLines))
        Lines().ReplaceUtf8(std::move(*text));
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
