/*
 * Runs unrtf as a child process and walks the body of its HTML once, from left to right, keeping a
 * stack of colours and a count of open bold tags. A text character takes the look in force where
 * it stands, and a br tag closes the line collected so far. Entity names are looked up in a table
 * read from unrtf's own configuration, which is loaded once per process. No value means that unrtf
 * gave no usable output, while an empty list means a body without text.
 */
#pragma once

#include "core/Color.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

// Reads an RTF file back through unrtf, a reader we did not write: its HTML output gives the
// text of each paragraph and the colour and weight of every character.

struct TReadCharacter {
    // One UTF-16 unit, so a character beyond U+FFFF that stands as itself in the HTML fills two
    // entries.
    QChar Unit;
    // In the order 0x00BBGGRR; 0 is black, the colour of text outside any font tag.
    TColor Color = 0;
    bool Bold = false;
};

struct TReadLine {
    QList<TReadCharacter> Characters;

    QString Text() const {
        QString text;
        for (const TReadCharacter &ch : Characters)
            text += ch.Unit;
        return text;
    }
    // Whether every character has this look.
    bool Looks(TColor Color, bool Bold) const {
        // A line without characters has every look, as the loop finds nothing that differs; check
        // the text too where that matters.
        for (const TReadCharacter &ch : Characters) {
            if (ch.Color != Color || ch.Bold != Bold)
                return false;
        }
        return true;
    }
};

namespace UnrtfDetail {

// Returns 0xFFFFFFFF for a tag without a colour. No parsed colour can equal it, since those leave
// the top byte 0.
inline TColor ParseColor(const QString &tag) {
    const qsizetype at = tag.indexOf(QStringLiteral("color=\"#"));
    if (at < 0)
        return 0xFFFFFFFF;
    // The 8 skips color="# itself. For ff8000 the number is 0xFF8000 and the result 0x000080FF:
    // red moves to the low byte, green stays, blue goes to the third.
    const quint32 rgb = tag.mid(at + 8, 6).toUInt(nullptr, 16);
    // #rrggbb to 0x00BBGGRR.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The named entities unrtf writes, from its own character table: a line with a code, then a
// line with the entity.
inline QHash<QString, char16_t> ReadEntities(const QString &unrtf) {
    QProcess version;
    version.start(unrtf, {QStringLiteral("--version")});
    version.waitForFinished(10000);
    // Both streams are joined, so it does not matter on which of them the version text comes.
    const QString output =
        QString::fromLocal8Bit(version.readAllStandardError() + version.readAllStandardOutput());
    const QString marker = QStringLiteral("search path is: ");
    const qsizetype at = output.indexOf(marker);
    // The folder is the rest of the marker's line; without the marker a usual install path is
    // tried.
    const QString folder = at < 0 ? QStringLiteral("/usr/share/unrtf/")
                                  : output.mid(at + marker.size()).section(u'\n', 0, 0).trimmed();
    QFile file(folder + QStringLiteral("/html.conf"));
    QHash<QString, char16_t> entities;
    if (!file.open(QIODevice::ReadOnly))
        return entities;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Steps by one line, not by two, so comments or blank lines between the pairs cannot put the
    // reading out of step.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        bool number = false;
        const uint code = lines[i].trimmed().toUInt(&number);
        const QString entity = lines[i + 1].trimmed();
        // Codes from 0xF000 on are the symbol font's, not Unicode characters.
        if (number && code < 0xF000 && entity.startsWith(u'&') && entity.endsWith(u';'))
            entities.insert(entity.mid(1, entity.size() - 2), char16_t(code));
    }
    return entities;
}

// Takes the entity without its & and ;. So "#233" gives the unit 233, and a name is looked up in
// the table.
inline std::optional<char16_t> ParseEntity(const QHash<QString, char16_t> &entities,
                                           const QString &entity) {
    if (entity.startsWith(u'#'))
        return static_cast<char16_t>(entity.mid(1).toUInt());
    const auto found = entities.constFind(entity);
    if (found == entities.cend())
        return std::nullopt;
    return found.value();
}

} // namespace UnrtfDetail

// The paragraphs of the file as unrtf reads them, or nothing when unrtf cannot be run.
inline std::optional<QList<TReadLine>> ReadWithUnrtf(const QString &path) {
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(unrtf, {QStringLiteral("--html"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Filled by the first call that gets this far; later calls reuse it without starting unrtf for
    // its version again.
    static const QHash<QString, char16_t> entities = UnrtfDetail::ReadEntities(unrtf);
    const qsizetype bodyStart = html.indexOf(QStringLiteral("<body>"));
    const qsizetype bodyEnd = html.lastIndexOf(QStringLiteral("</body>"));
    if (bodyStart < 0 || bodyEnd < bodyStart)
        return std::nullopt;

    QList<TReadLine> lines;
    TReadLine line;
    // The black at the bottom stays, because a closing tag pops only while more than one entry is
    // left. That keeps back() valid throughout the walk.
    QList<TColor> colors{0};
    int bold = 0;
    for (qsizetype i = bodyStart + 6; i < bodyEnd; ++i) {
        const QChar ch = html[i];
        if (ch == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            const QString tag = html.mid(i + 1, end - i - 1);
            i = end;
            if (tag.startsWith(QStringLiteral("font"))) {
                const TColor color = UnrtfDetail::ParseColor(tag);
                // A font tag without a colour repeats the current one, so that its closing tag has
                // an entry of its own to pop.
                colors.append(color == 0xFFFFFFFF ? colors.back() : color);
            } else if (tag == QLatin1String("/font") && colors.size() > 1) {
                colors.removeLast();
            } else if (tag == QLatin1String("b")) {
                ++bold;
            } else if (tag == QLatin1String("/b")) {
                --bold;
            } else if (tag == QLatin1String("br")) {
                lines.append(line);
                line = TReadLine();
            }
            continue;
        }
        if (ch == u'\n')
            continue; // unrtf's own line breaks in the HTML source
        // An entity that is not known stays as it is written: the & is kept, and i does not move,
        // so its name follows as plain characters.
        QChar unit = ch;
        if (ch == u'&') {
            const qsizetype end = html.indexOf(u';', i);
            if (const auto entity =
                    UnrtfDetail::ParseEntity(entities, html.mid(i + 1, end - i - 1))) {
                unit = QChar(*entity);
                i = end;
            }
        }
        line.Characters.append({unit, colors.back(), bold > 0});
    }
    // Text after the last br still forms a line; an empty rest does not add one.
    if (!line.Characters.isEmpty())
        lines.append(line);
    return lines;
}
