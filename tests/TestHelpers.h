#pragma once

#include "core/ByteView.h"
#include "core/Exception.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <string_view>

// Small helpers that several test programs share.

// The message of the Exception that action throws, or empty when it throws none.
template <typename Action> QString ErrorOf(Action action) {
    try {
        action();
    } catch (const Exception &error) {
        return error.Message();
    }
    return QString();
}

// A text made of the given UTF-16 code units, lone surrogates included.
inline QString Units(std::initializer_list<char16_t> units) {
    return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size()));
}

// Equality with only the letters a-z folded to A-Z, as the lists compare items.
inline bool EqualIgnoringAsciiCase(const QString &a, const QString &b) {
    if (a.size() != b.size())
        return false;
    const auto fold = [](QChar c) {
        return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 0x20) : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// Bytes as a QByteArray and back, embedded NULs included.
inline QByteArray Bytes(std::string_view bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}
