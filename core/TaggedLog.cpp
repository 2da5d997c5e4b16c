#include "core/TaggedLog.h"

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Room for every line and a line break after each.
qsizetype JoinedSize(const QStringList &Lines) {
    qsizetype size = 0;
    for (const QString &line : Lines)
        size += line.size() + 2;
    return size;
}

// Joins the contents of the lines that Take accepts (empty lines always) with CR LF.
template <typename Take> QString JoinContentsIf(const QStringList &Lines, Take &&take) {
    QString result;
    result.reserve(JoinedSize(Lines));
    for (const QString &line : Lines) {
        if (line.isEmpty()) {
            result += LineBreak;
        } else if (take(line)) {
            if (line.size() > 3)
                result += QStringView(line).mid(3);
            result += LineBreak;
        }
    }
    result.chop(2);
    return result;
}

} // namespace

QString TaggedLine(char16_t Kind, const QString &Content) {
    QString line;
    line.reserve(Content.size() + 3);
    line += u'#';
    line += QChar(Kind);
    line += u'#';
    line += Content;
    return line;
}

QStringList SplitTaggedText(QStringView Text) {
    const qsizetype nul = Text.indexOf(QChar(0));
    if (nul >= 0)
        Text = Text.left(nul);
    QStringList lines;
    const QChar *const begin = Text.data();
    const QChar *const end = begin + Text.size();
    const QChar *start = begin;
    for (const QChar *p = begin; p < end; ++p) {
        if (*p != u'\r' && *p != u'\n')
            continue;
        lines.append(QString(start, p - start));
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    if (start < end)
        lines.append(QString(start, end - start));
    return lines;
}

QString JoinTaggedLines(const QStringList &Lines) {
    QString result;
    result.reserve(JoinedSize(Lines));
    for (const QString &line : Lines) {
        result += line;
        result += LineBreak;
    }
    return result;
}

QString JoinContents(const QStringList &Lines) {
    return JoinContentsIf(Lines, [](const QString &) { return true; });
}

QString ContentsOfKind(const QStringList &Lines, char16_t Kind) {
    return JoinContentsIf(Lines, [Kind](const QString &line) { return LineKind(line) == Kind; });
}
