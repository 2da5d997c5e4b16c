#include "core/TaggedLog.h"

#include <algorithm>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

} // namespace

QString TaggedLine(char16_t Kind, QStringView Content) {
    QString line;
    line.reserve(Content.size() + 3);
    line += u'#';
    line += QChar(Kind);
    line += u'#';
    line += Content;
    return line;
}

void TTaggedLines::Append(QStringView Line) {
    FRanges.push_back({FText.size(), Line.size()});
    FText += Line;
}

void TTaggedLines::Clear() {
    FText.clear();
    FRanges.clear();
}

void TTaggedLines::AssignText(const QString &Text) {
    Clear();
    FText = Text;
    const QChar *const begin = FText.constData();
    qsizetype end = FText.indexOf(QChar(0));
    if (end < 0)
        end = FText.size();
    // Every line but the last ends in a CR or an LF: room for that many, so that the ranges of
    // a long text are not copied as they grow.
    const qsizetype breaks = std::count_if(begin, begin + end, [](QChar ch) {
        return ch.unicode() == u'\r' || ch.unicode() == u'\n';
    });
    FRanges.reserve(size_t(breaks) + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar ch = begin[i];
        if (ch != u'\r' && ch != u'\n')
            continue;
        FRanges.push_back({start, i - start});
        if (ch == u'\r' && i + 1 < end && begin[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < end)
        FRanges.push_back({start, end - start});
}

QString TTaggedLines::Joined() const {
    qsizetype size = 0;
    for (const TRange &range : FRanges)
        size += range.Length + 2;
    QString result;
    result.reserve(size);
    for (qsizetype i = 0; i < Count(); ++i) {
        result += Line(i);
        result += LineBreak;
    }
    return result;
}

template <typename Take> QString TTaggedLines::JoinContentsIf(Take &&take) const {
    // Measured first, so that a result of a few lines does not hold room for all of them.
    qsizetype size = 0;
    for (qsizetype i = 0; i < Count(); ++i) {
        const QStringView line = Line(i);
        if (line.isEmpty() || take(line))
            size += LineContent(line).size() + 2;
    }
    QString result;
    result.reserve(size);
    for (qsizetype i = 0; i < Count(); ++i) {
        const QStringView line = Line(i);
        if (line.isEmpty() || take(line)) {
            result += LineContent(line);
            result += LineBreak;
        }
    }
    result.chop(2);
    return result;
}

QString TTaggedLines::Contents() const {
    return JoinContentsIf([](QStringView) { return true; });
}

QString TTaggedLines::ContentsOfKind(char16_t Kind) const {
    return JoinContentsIf([Kind](QStringView line) { return LineKind(line) == Kind; });
}
