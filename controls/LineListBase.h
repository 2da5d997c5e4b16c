#pragma once

#include "core/DocumentText.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// The item operations that every line list has the same way, done through the list's own
// Count, Get, Utf8, ReplaceUtf8 and AddUtf8.
template <typename Lines> class TLineListBase {
public:
    // Appends item: after the text when it is empty or ends in a line break (then a CR LF
    // follows the item), else after a new CR LF.
    void Add(const QString &item) {
        const QByteArray utf8 = ToDocumentUtf8(item);
        Self().AddUtf8({utf8.constData(), static_cast<std::size_t>(utf8.size())});
    }
    // Replaces every item at once; the text is then each item followed by CR LF.
    void Assign(const QStringList &items) {
        std::string utf8;
        for (const QString &item : items) {
            const QByteArray bytes = ToDocumentUtf8(item);
            utf8.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            utf8 += "\r\n";
        }
        Self().ReplaceUtf8(std::move(utf8));
    }
    void Clear() { Self().ReplaceUtf8(std::string()); }
    QStringList Items() const {
        QStringList items;
        const int count = Self().Count();
        items.reserve(count);
        for (int i = 0; i < count; ++i)
            items.append(Self().Get(i));
        return items;
    }
    QString Text() const {
        const std::string_view utf8 = Self().Utf8();
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    void SetText(const QString &text) {
        const QByteArray utf8 = ToDocumentUtf8(text);
        Self().ReplaceUtf8(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }

private:
    Lines &Self() { return static_cast<Lines &>(*this); }
    const Lines &Self() const { return static_cast<const Lines &>(*this); }
};
