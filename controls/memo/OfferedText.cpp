/*
 * Serves a range of a box's text as MIME data, decoding it only when it is asked for. Each edit
 * signal either leaves the range alone, shifts it, or, when it touches the range, rebuilds the old
 * text into a kept copy. From then on the copy answers and edits are ignored.
 */
#include "controls/memo/OfferedText.h"

#include "core/AccessibleOffsets.h"

#include <string>

namespace {

const QString PlainText = QStringLiteral("text/plain");
const QString Utf8Text = QStringLiteral("text/plain;charset=utf-8");

} // namespace

TOfferedText::TOfferedText(const TPlainTextBox &box, std::size_t start, std::size_t end)
    : FBox(&box)
    , FStart(start)
    , FEnd(end) {
    connect(&box, &TPlainTextBox::TextEdited, this, &TOfferedText::Follow);
}

QStringList TOfferedText::formats() const {
    return {PlainText, Utf8Text};
}

bool TOfferedText::hasFormat(const QString &mimeType) const {
    return mimeType == PlainText || mimeType == Utf8Text;
}

QVariant TOfferedText::retrieveData(const QString &mimeType, QMetaType type) const {
    if (!hasFormat(mimeType))
        return {};
    const QString text = Text();
    if (type.id() == QMetaType::QString)
        return text;
    return text.toUtf8();
}

QString TOfferedText::Text() const {
    // The kept copy comes first, since the range is no longer updated once it exists. With no copy
    // and the box gone, the result is empty.
    if (FKept)
        return AccessibleText(*FKept, 0, FKept->Size());
    if (!FBox)
        return {};
    return AccessibleText(FBox->Buffer(), FStart, FEnd);
}

void TOfferedText::Follow(const TPlainTextBox::TTextChange &change) {
    if (FKept)
        return;
    const TTextBuffer &text = FBox->Buffer();
    const std::size_t removedEnd = change.Position + change.OldLength;
    // Edits after the text or before it leave it as it was, if moved.
    if (change.Position >= FEnd)
        return;
    if (removedEnd <= FStart) {
        const std::size_t length = FEnd - FStart;
        FStart = FStart - change.OldLength + change.NewLength;
        FEnd = FStart + length;
        return;
    }
    // The edit reached into the text: put the text together as it was, from the parts the edit
    // left and the part it removed.
    std::string kept;
    if (FStart < change.Position)
        kept += text.View(FStart, change.Position);
    // The overlap, counted from the start of the removed bytes. For a text at 10 to 20 and an edit
    // that removes 5 to 15, this takes removed bytes 5 to 10, and the 5 bytes left after the edit
    // are added below.
    const std::size_t from = std::max(FStart, change.Position) - change.Position;
    const std::size_t to = std::min(FEnd, removedEnd) - change.Position;
    kept += change.RemovedBytes(from, to);
    if (FEnd > removedEnd) {
        const std::size_t after = change.Position + change.NewLength;
        kept += text.View(after, after + (FEnd - removedEnd));
    }
    FKept.emplace(std::move(kept));
}
