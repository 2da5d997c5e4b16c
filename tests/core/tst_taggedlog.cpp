/*
 * Checks the text form of log lines: three characters of marker, the second of which is the kind,
 * followed by the content. Lines enter a TTaggedLines one at a time through Append or as a whole
 * text through AssignText, and come out as lines, as one text with markers (Joined) or as contents
 * without them. The tests are tables of edge cases: short and empty lines, mixed breaks, and NUL
 * characters.
 */
#include "core/TaggedLog.h"
#include "tests/TestHelpers.h"

#include <QtTest>

namespace {

// Fills the list through Append alone, so the tests of AssignText do not rest on AssignText for
// their starting lines.
TTaggedLines Lines(const QStringList &lines) {
    TTaggedLines result;
    for (const QString &line : lines)
        result.Append(line);
    return result;
}

QStringList Items(const TTaggedLines &lines) {
    QStringList items;
    for (qsizetype i = 0; i < lines.Count(); ++i)
        items.append(lines.Line(i).toString());
    return items;
}

} // namespace

// The tagged line format of the in-memory log: markers, kinds, contents, taking text in.
class tst_TaggedLog : public QObject {
    Q_OBJECT

private slots:
    void taggedLine();
    void kindAndContent_data();
    void kindAndContent();
    void assignText_data();
    void assignText();
    void assignedTextIsShared();
    void joined();
    void contents_data();
    void contents();
};

void tst_TaggedLog::taggedLine() {
    QCOMPARE(TaggedLine(LogKind::Info, QStringLiteral("A")), QStringLiteral("#3#A"));
    QCOMPARE(TaggedLine(LogKind::Bold, QString()), QStringLiteral("#b#"));
    // The text is put behind the marker as it is: a break inside it is neither split nor changed.
    QCOMPARE(TaggedLine(LogKind::Plain, QStringLiteral("x\r\ny")), QStringLiteral("#7#x\r\ny"));
}

void tst_TaggedLog::kindAndContent_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("content");

    QTest::newRow("marker") << "#5#W" << int(u'5') << "W";
    QTest::newRow("bare marker") << "#b#" << int(u'b') << QString();
    // Only the second character counts; the first and third are not examined.
    QTest::newRow("other brackets") << "x6yE" << int(u'6') << "E";
    // A line without a marker is cut the same way: in "word" the kind is "o", the first three
    // characters go and "d" is left.
    QTest::newRow("no marker") << "word" << int(u'o') << "d";
    QTest::newRow("two characters") << "ab" << int(u'b') << QString();
    // With no second character there is no kind, and the result is 0.
    QTest::newRow("one character") << "a" << 0 << QString();
    QTest::newRow("empty") << QString() << 0 << QString();
    QTest::newRow("content keeps blanks") << "#3#  A " << int(u'3') << "  A ";
}

void tst_TaggedLog::kindAndContent() {
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, content);
    QCOMPARE(int(LineKind(line)), kind);
    QCOMPARE(LineContent(line).toString(), content);
}

void tst_TaggedLog::assignText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("one line") << "#3#A" << QStringList{"#3#A"};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("lone CR") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("lone LF") << "a\nb" << QStringList{"a", "b"};
    // A break ends a line and does not start another, so one at the very end adds no empty line.
    QTest::newRow("break at the end") << "a\r\n" << QStringList{"a"};
    QTest::newRow("lone CR at the end") << "a\r" << QStringList{"a"};
    QTest::newRow("two breaks") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    // Only CR followed by LF is a pair. Here LF ends "a" and CR ends an empty line, which puts
    // three lines in the result.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("only a break") << "\r\n" << QStringList{""};
    // Each of the three breaks ends an empty line: LF, LF, CR.
    QTest::newRow("only breaks") << "\n\n\r" << QStringList{"", "", ""};
    // All from the first NUL on is dropped, including the breaks behind it; with the NUL in front,
    // as in the next row, there are no lines at all.
    QTest::newRow("NUL ends the text")
        << QStringLiteral("a\r\nb") + QChar(0) + "c\r\nd" << QStringList{"a", "b"};
    QTest::newRow("NUL first") << QString(QChar(0)) + "a" << QStringList{};
    // Half of a surrogate pair is not valid UTF-16, but it is passed through and not replaced.
    QTest::newRow("lone surrogate kept") << Units({u'#', u'3', u'#', 0xD800, u'\n'})
                                         << QStringList{Units({u'#', u'3', u'#', 0xD800})};
}

void tst_TaggedLog::assignText() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The line already there must be gone afterwards, as AssignText replaces and does not add.
    TTaggedLines taken = Lines({"#7#earlier"});
    taken.AssignText(text);
    QCOMPARE(Items(taken), lines);
    // Lines added afterwards follow the ones taken in.
    taken.Append(u"#3#after");
    QCOMPARE(Items(taken), lines + QStringList{"#3#after"});
}

void tst_TaggedLog::assignedTextIsShared() {
    QString text = QStringLiteral("#3#A\r\n#5#B");
    TTaggedLines lines;
    // QString shares its data until one side writes. The write to text[3], the "A" behind the
    // marker, has to give the caller a copy of its own and leave the lines as they were.
    lines.AssignText(text);
    // A change of the caller's text after the call does not reach the lines.
    text[3] = u'X';
    QCOMPARE(Items(lines), (QStringList{"#3#A", "#5#B"}));
}

void tst_TaggedLog::joined() {
    QCOMPARE(Lines({}).Joined(), QString());
    // Joined keeps the markers and ends every line with CR LF, the last one too. That is why the
    // empty line below gives a lone break while no lines give nothing.
    QCOMPARE(Lines({"#3#A", "#5#B"}).Joined(), QStringLiteral("#3#A\r\n#5#B\r\n"));
    QCOMPARE(Lines({""}).Joined(), QStringLiteral("\r\n"));
    // What is joined is taken in as the same lines.
    const QStringList lines{"#3#A", "", "x", "#b#"};
    TTaggedLines again;
    again.AssignText(Lines(lines).Joined());
    QCOMPARE(Items(again), lines);
}

void tst_TaggedLog::contents_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kind"); // 0: every line
    QTest::addColumn<QString>("contents");

    const QStringList mixed{"#3#A", "#5#B", "#3#C"};
    QTest::newRow("no lines") << QStringList{} << 0 << QString();
    // Unlike in Joined, breaks stand only between the contents, and none follows the last.
    QTest::newRow("all") << mixed << 0 << "A\r\nB\r\nC";
    QTest::newRow("info") << mixed << int(LogKind::Info) << "A\r\nC";
    QTest::newRow("warnings") << mixed << int(LogKind::Warning) << "B";
    QTest::newRow("errors, none") << mixed << int(LogKind::Error) << QString();
    // A marker with nothing behind it still counts as a line of its kind, which the break in front
    // of "E" shows.
    QTest::newRow("empty content") << QStringList{"#6#", "#6#E"} << int(LogKind::Error) << "\r\nE";
    // An empty line is an empty line in every kind's result.
    QTest::newRow("empty line, all") << QStringList{"#5#W", "", "word"} << 0 << "W\r\n\r\nd";
    // W and the empty line are joined by one break. "word" is left out, since its kind is "o".
    QTest::newRow("empty line, warnings")
        << QStringList{"#5#W", "", "word"} << int(LogKind::Warning) << "W\r\n";
    // Just the empty line is taken, and a single empty content joined with nothing is an empty
    // text.
    QTest::newRow("empty line, errors")
        << QStringList{"#5#W", ""} << int(LogKind::Error) << QString();
    QTest::newRow("only empty lines") << QStringList{"", ""} << int(LogKind::Plain) << "\r\n";
    QTest::newRow("short line, all") << QStringList{"a", "#7#M"} << 0 << "\r\nM";
    // A line of one character has no kind but is not empty either, so asking for a kind skips it.
    // Asking for all, in the row above, gives it an empty content.
    QTest::newRow("short line matches no kind")
        << QStringList{"a", "#7#M"} << int(LogKind::Plain) << "M";
}

void tst_TaggedLog::contents() {
    QFETCH(QStringList, lines);
    QFETCH(int, kind);
    QFETCH(QString, contents);
    const TTaggedLines tagged = Lines(lines);
    // A kind of 0 in the table selects Contents() and is never passed on as a kind.
    QCOMPARE(kind == 0 ? tagged.Contents() : tagged.ContentsOfKind(char16_t(kind)), contents);
}

QTEST_APPLESS_MAIN(tst_TaggedLog)
#include "tst_taggedlog.moc"
