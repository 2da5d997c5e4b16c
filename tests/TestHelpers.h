#pragma once

#include "core/ByteView.h"
#include "core/Exception.h"
#include "core/TextBuffer.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <random>
#include <span>
#include <string>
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

// The text without the lines given (ascending), as a list's text store deletes them in place.
inline std::string WithoutLines(std::string_view text, std::span<const std::uint32_t> lines) {
    TTextBuffer buffer{std::string(text)};
    buffer.DeleteLines(lines);
    return std::string(buffer.Text());
}

// Whether position of UTF-8 text with CR LF line breaks starts a character: neither inside a CR LF
// pair nor inside a sequence of several bytes.
inline bool IsCharacterStart(const std::string &text, std::size_t position) {
    if (position == 0 || position >= text.size())
        return true;
    if (text[position - 1] == '\r' && text[position] == '\n')
        return false;
    return (static_cast<unsigned char>(text[position]) & 0xC0) != 0x80;
}

// A random position of text that starts a character.
inline std::size_t RandomBoundary(std::mt19937 &rng, const std::string &text) {
    std::size_t position = rng() % (text.size() + 1);
    while (!IsCharacterStart(text, position))
        --position;
    return position;
}

// Up to maxLines lines of up to three of the tokens each, every line ended by CR LF but now and
// then the last.
inline std::string RandomLines(std::mt19937 &rng, int maxLines,
                               std::initializer_list<const char *> tokens) {
    std::string text;
    const int lines = static_cast<int>(rng() % static_cast<unsigned>(maxLines + 1));
    for (int i = 0; i < lines; ++i) {
        for (unsigned pieces = rng() % 4; pieces > 0; --pieces)
            text += tokens.begin()[rng() % tokens.size()];
        if (i + 1 < lines || rng() % 2)
            text += "\r\n";
    }
    return text;
}
