#pragma once

#include "controls/memo/PlainTextBox.h"

#include <QMimeData>
#include <QPointer>

#include <optional>

// Text of a list offered to other programs, as the primary selection or as a drag, without a
// copy: it is read from the list when a program asks for it, as plain text with '\n' line
// breaks as every Linux text box offers it. The offer follows the list's edits; an edit that
// changes the offered text keeps a copy of the text as it was, so that what was offered is what
// a program gets.
class TOfferedText final : public QMimeData {
    Q_OBJECT

public:
    TOfferedText(const TPlainTextBox &box, std::size_t start, std::size_t end);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void Follow(const TPlainTextBox::TTextChange &change);
    QString Text() const;

    QPointer<const TPlainTextBox> FBox;
    std::size_t FStart;
    std::size_t FEnd;
    // The text as it was offered, once the list's text changed under it.
    std::optional<TTextBuffer> FKept;
};
