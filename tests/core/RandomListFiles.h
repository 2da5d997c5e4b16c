#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

// The content of random list files for the tests of reading them.

// Pieces that random files are made of: every kind of character, and stray bytes that are not.
inline QByteArray RandomPiece(QRandomGenerator &random, const QByteArray &lineBreak) {
    static const QList<QByteArray> pieces = {
        "a",
        "Z",
        " ",
        "\t",
        QByteArray("\0", 1),
        "\xC3\xA9",
        "\xC2\x81",
        "\xE2\x82\xAC",
        "\xE4\xB8\xAD",
        "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBF",
        "\xEF\xBF\xBD",
        "word",
        "\xC3\x89t\xC3\xA9",
    };
    if (random.bounded(6) == 0)
        return lineBreak;
    return pieces[random.bounded(pieces.size())];
}

inline QByteArray RandomBytes(QRandomGenerator &random, int maxLength) {
    QByteArray bytes(random.bounded(maxLength + 1), Qt::Uninitialized);
    for (char &byte : bytes) {
        // Line breaks and bytes around the marks come up often enough to matter.
        static const char common[] = {'\r', '\n', 'a', '\xEF', '\xBB', '\xBF', '\xFF', '\xFE'};
        byte = random.bounded(3) == 0 ? common[random.bounded(int(sizeof common))]
                                      : char(random.bounded(256));
    }
    return bytes;
}
