#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The tagged line format of the in-memory log. Every line is a three-character marker "#k#"
// followed by the message; the kind character k says what the message is.
namespace LogKind {
constexpr char16_t Verbose = u'1';
constexpr char16_t Hint = u'2';
constexpr char16_t Info = u'3';
constexpr char16_t Path = u'4';
constexpr char16_t Warning = u'5';
constexpr char16_t Error = u'6';
constexpr char16_t Plain = u'7';
constexpr char16_t Bold = u'b';
} // namespace LogKind

// The marker of Kind followed by Content.
QString TaggedLine(char16_t Kind, const QString &Content);

// A line's kind is its second character alone; a line shorter than two characters has none
// (0), which matches no kind.
inline char16_t LineKind(const QString &Line) {
    return Line.size() >= 2 ? Line[1].unicode() : char16_t(0);
}

// Everything from the fourth character on, whatever the first three are.
inline QString LineContent(const QString &Line) {
    return Line.size() > 3 ? Line.mid(3) : QString();
}

// Splits a text into lines at every CR LF, lone CR and lone LF. A break at the very end makes
// no further line, two breaks in a row make an empty line, and a NUL ends the text.
QStringList SplitTaggedText(QStringView Text);

// The lines as they are, each followed by CR LF.
QString JoinTaggedLines(const QStringList &Lines);

// The contents of all lines joined by CR LF, with no break after the last.
QString JoinContents(const QStringList &Lines);

// The contents of the lines of one kind joined by CR LF, with no break after the last. An
// empty line is kept as an empty line, whatever the kind asked for.
QString ContentsOfKind(const QStringList &Lines, char16_t Kind);
