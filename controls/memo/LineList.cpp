/*
 * Presents a text box's buffer as a list of items and turns item operations into replacements of
 * byte ranges. Reads go straight to the buffer, while writes go through the box or its document.
 * Whole-list changes are bracketed by a counted suspension of repainting. An index out of range
 * reads as an empty string and makes Put and Delete do nothing.
 */
#include "controls/memo/LineList.h"

#include "controls/memo/PlainTextBox.h"
#include "core/DocumentText.h"

#include <QScopeGuard>

namespace {

// The view borrows the array's bytes, so the array must outlive it; a temporary lasts until the
// end of the full expression.
std::string_view Bytes(const QByteArray &bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

TLineList::TLineList(TPlainTextBox &box)
    : FBox(box) {}

int TLineList::Count() const {
    const TTextBuffer &text = FBox.Buffer();
    const int lines = text.LineCount();
    // A line break at the very end starts no further item: "A", CR LF, "B" counts 2, but "A", CR
    // LF counts 1.
    return text.LineStart(lines - 1) == text.Size() ? lines - 1 : lines;
}

QString TLineList::Get(int index) const {
    if (index < 0 || index >= Count())
        return {};
    const TTextBuffer &text = FBox.Buffer();
    const std::string_view item = text.View(text.LineStart(index), text.LineEnd(index));
    return QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()));
}

void TLineList::Put(int index, const QString &item) {
    if (index < 0 || index >= Count())
        return;
    const TTextBuffer &text = FBox.Buffer();
    FBox.ReplaceRange(text.LineStart(index), text.LineEnd(index), Bytes(ToDocumentUtf8(item)));
}

void TLineList::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    const TTextBuffer &text = FBox.Buffer();
    // The item goes with the line break after it; a last item without one leaves the break
    // before it in place.
    FBox.ReplaceRange(text.LineStart(index), text.LineStart(index + 1), {});
}

void TLineList::AddUtf8(std::string_view text) {
    const TTextBuffer &buffer = FBox.Buffer();
    const std::size_t size = buffer.Size();
    // Keeps the way the text ends: after "A" CR LF, adding "B" puts the break behind it; after a
    // bare "A" the break goes in front and "B" stays unterminated. An empty text counts as
    // terminated.
    const bool afterLineBreak = size == 0 || buffer.At(size - 1) == '\n';
    std::string added;
    added.reserve(text.size() + 2);
    if (!afterLineBreak)
        added += "\r\n";
    added += text;
    if (afterLineBreak)
        added += "\r\n";
    FBox.ReplaceRange(size, size, added);
}

std::string_view TLineList::Utf8() const {
    return FBox.Buffer().Text();
}

std::span<const std::uint32_t> TLineList::LineBreaks() const {
    return FBox.Buffer().LineBreaks();
}

void TLineList::ReplaceUtf8(std::string text) {
    BeginUpdate();
    // Keeps the update count balanced even if the replacement throws.
    const auto end = qScopeGuard([this] { EndUpdate(); });
    FBox.ReplaceAll(std::move(text));
}

void TLineList::Apply(TListChange change) {
    BeginUpdate();
    const auto end = qScopeGuard([this] { EndUpdate(); });
    FBox.Document().Apply(std::move(change));
}

const TTextFileFormat &TLineList::FileFormat() const {
    return FBox.Document().FileFormat();
}

void TLineList::BeginUpdate() {
    if (FUpdateCount++ == 0)
        FBox.setUpdatesEnabled(false);
}

void TLineList::EndUpdate() {
    // An unmatched call is ignored, so the count cannot go negative.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        // Updates must be back on before the repaint, since Qt paints nothing while they are
        // disabled.
        FBox.setUpdatesEnabled(true);
        FBox.viewport()->repaint();
    }
}
