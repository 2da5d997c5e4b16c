#pragma once

#include <QString>
#include <QStringView>

#include <vector>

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
QString TaggedLine(char16_t Kind, QStringView Content);

// A line's kind is its second character alone; a line shorter than two characters has none
// (0), which matches no kind.
inline char16_t LineKind(QStringView Line) {
    return Line.size() >= 2 ? Line[1].unicode() : char16_t(0);
}

// Everything from the fourth character on, whatever the first three are.
inline QStringView LineContent(QStringView Line) {
    return Line.size() > 3 ? Line.mid(3) : QStringView();
}

// The lines of a log, kept as ranges of one text: a text taken in is shared, not split into
// strings, so a million lines cost a few megabytes beside their characters.
class TTaggedLines final {
public:
    qsizetype Count() const { return qsizetype(FRanges.size()); }
    // Valid until the lines change.
    QStringView Line(qsizetype Index) const {
        const TRange &range = FRanges[size_t(Index)];
        return QStringView(FText).mid(range.Start, range.Length);
    }

    void Append(QStringView Line);
    void Clear();
    // Takes the lines of Text: it is split at every CR LF, lone CR and lone LF; a break at the
    // very end makes no further line, two breaks in a row make an empty line, and a NUL ends
    // the text.
    void AssignText(const QString &Text);

    // The lines as they are, each followed by CR LF.
    QString Joined() const;
    // The contents of all lines joined by CR LF, with no break after the last.
    QString Contents() const;
    // The contents of the lines of one kind joined by CR LF, with no break after the last. An
    // empty line is kept as an empty line, whatever the kind asked for.
    QString ContentsOfKind(char16_t Kind) const;

private:
    struct TRange {
        qsizetype Start;
        qsizetype Length;
    };

    template <typename Take> QString JoinContentsIf(Take &&take) const;

    QString FText;
    std::vector<TRange> FRanges;
};
