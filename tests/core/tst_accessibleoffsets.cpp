/*
 * Checks the conversions between byte positions in a text buffer and the offsets a reader counts
 * in UTF-16 units, with CR LF as one unit. Random texts come with a list of their character
 * boundaries, and the expected offset comes from converting the whole prefix, which is slow but
 * simple. Buffer answers are compared with it in both directions, on a fixed text and after edits.
 * Small texts with known numbers then cover offsets inside a character and the length limit. The
 * seeds are constants, so a failing run can be repeated.
 */
#include "core/AccessibleOffsets.h"

#include <QtTest>

#include <random>
#include <string>
#include <vector>

namespace {

// A text of random lines, and every character boundary of it (byte positions).
struct TSample {
    std::string Text;
    // Strictly ascending and ending with the text's size, so a binary search for a position within
    // the text finds an entry.
    std::vector<std::size_t> Boundaries;
};

// A line has 0 to 5 pieces, so empty lines occur too. The pieces take 1 to 4 bytes but 1 or 2
// UTF-16 units, which keeps bytes and offsets from running in step.
TSample RandomSample(std::mt19937 &rng, int lines) {
    const char *const pieces[] = {"a", "bc", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    TSample sample;
    for (int line = 0; line < lines; ++line) {
        const int length = int(rng() % 6);
        for (int i = 0; i < length; ++i) {
            for (const char byte : std::string_view(pieces[rng() % std::size(pieces)])) {
                // Continuation bytes have the form 10xxxxxx and start no character: E2 82 AC adds
                // one boundary, before E2.
                if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
                    sample.Boundaries.push_back(sample.Text.size());
                sample.Text += byte;
            }
        }
        // The last line gets a break only about half the time, so a text may end with or without
        // one.
        if (line + 1 < lines || rng() % 2) {
            // One boundary for the pair: a position between CR and LF is never drawn.
            sample.Boundaries.push_back(sample.Text.size());
            sample.Text += "\r\n";
        }
    }
    sample.Boundaries.push_back(sample.Text.size());
    return sample;
}

// The text as a reader gets it: UTF-16 with a line break as one '\n'.
QString ReadersText(const std::string &text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The position must be a character boundary, or the prefix would end in a broken character and its
// length would mean nothing.
qsizetype ReadersOffset(const std::string &text, std::size_t position) {
    return ReadersText(text.substr(0, position)).size();
}

} // namespace

// Offsets as assistive technology counts them, against the text converted as a whole.
class tst_AccessibleOffsets : public QObject {
    Q_OBJECT

private slots:
    void offsetsAndPositionsAgreeWithTheWholeText();
    void offsetsFollowEdits();
    void offsetsInsideCharacters_data();
    void offsetsInsideCharacters();
    void textIsCutAtTheLimit();
};

// Thousands of lines, so that the conversions cross the editor's blocks of lines, searched from
// lines near and far.
void tst_AccessibleOffsets::offsetsAndPositionsAgreeWithTheWholeText() {
    std::mt19937 rng(7);
    const TSample sample = RandomSample(rng, 5000);
    const TTextBuffer buffer(sample.Text);
    const QString whole = ReadersText(sample.Text);
    QCOMPARE(AccessibleOffsetOf(buffer, buffer.Size()), std::int64_t(whole.size()));
    for (int check = 0; check < 3000; ++check) {
        const std::size_t position = sample.Boundaries[rng() % sample.Boundaries.size()];
        const std::int64_t offset = AccessibleOffsetOf(buffer, position);
        QCOMPARE(offset, std::int64_t(ReadersOffset(sample.Text, position)));
        // The line is only where the search starts; the result must not depend on it.
        const int nearLine = int(rng() % std::uint32_t(buffer.LineCount()));
        QCOMPARE(PositionOfAccessibleOffset(buffer, offset, nearLine), position);
        const std::size_t end = std::min(buffer.Size(), position + rng() % 200);
        // Rounds the end up to a boundary, so the range cuts no character and never ends before
        // its start.
        const std::size_t rounded =
            *std::lower_bound(sample.Boundaries.begin(), sample.Boundaries.end(), end);
        QCOMPARE(
            AccessibleText(buffer, position, rounded),
            whole.mid(qsizetype(offset), qsizetype(AccessibleOffsetOf(buffer, rounded) - offset)));
    }
    // Offsets outside the text are clamped to its end and its start.
    QCOMPARE(PositionOfAccessibleOffset(buffer, whole.size() + 5, 0), buffer.Size());
    QCOMPARE(PositionOfAccessibleOffset(buffer, -1, 0), std::size_t(0));
}

void tst_AccessibleOffsets::offsetsFollowEdits() {
    std::mt19937 rng(11);
    TSample sample = RandomSample(rng, 3000);
    TTextBuffer buffer(sample.Text);
    for (int edit = 0; edit < 50; ++edit) {
        // Touch the counts near the end, then edit near the start.
        AccessibleOffsetOf(buffer, buffer.Size());
        const int line = int(rng() % std::uint32_t(buffer.LineCount()));
        const std::size_t at = buffer.LineStart(line);
        const std::string inserted = rng() % 2 ? "x\r\n\xF0\x9F\x98\x80" : "\xC3\xA9";
        // The same insertion goes into the buffer and the plain string. At a line start it can
        // split neither a character nor a CR LF.
        buffer.Replace(at, at, inserted);
        sample.Text.insert(at, inserted);
        for (int check = 0; check < 20; ++check) {
            // Line starts serve as positions here, as the sample's boundaries are out of date
            // after the first insertion.
            const std::size_t position =
                buffer.LineStart(int(rng() % std::uint32_t(buffer.LineCount())));
            const std::int64_t offset = ReadersOffset(sample.Text, position);
            QCOMPARE(AccessibleOffsetOf(buffer, position), offset);
            QCOMPARE(PositionOfAccessibleOffset(buffer, offset, line), position);
        }
    }
}

void tst_AccessibleOffsets::offsetsInsideCharacters_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("position");
    // "a", an emoji (4 bytes, 2 units), CR LF (1 unit), "b": offsets a 0, emoji 1-2, break 3,
    // b 4, end 5.
    QTest::newRow("before the emoji") << 1 << 1;
    // The emoji fills bytes 1 to 4, so an offset inside it moves on to byte 5, the same position
    // as offset 3.
    QTest::newRow("between its surrogates: its end") << 2 << 5;
    QTest::newRow("the line break") << 3 << 5;
    QTest::newRow("after the line break") << 4 << 7;
    QTest::newRow("the end") << 5 << 8;
}

void tst_AccessibleOffsets::offsetsInsideCharacters() {
    QFETCH(int, offset);
    QFETCH(int, position);
    const TTextBuffer buffer(std::string("a\xF0\x9F\x98\x80\r\nb"));
    QCOMPARE(int(PositionOfAccessibleOffset(buffer, offset, 0)), position);
    // The second line starts at offset 4, so offsets 1 to 3 are now looked for backwards.
    QCOMPARE(int(PositionOfAccessibleOffset(buffer, offset, 1)), position);
}

void tst_AccessibleOffsets::textIsCutAtTheLimit() {
    const TTextBuffer buffer(std::string("ab\r\n\xF0\x9F\x98\x80z"));
    QCOMPARE(AccessibleText(buffer, 0, buffer.Size()), QString::fromUtf8("ab\n😀z"));
    // The limit counts UTF-16 units, with the line break as one: "ab" and the break make 3, and
    // the emoji needs 5.
    QCOMPARE(AccessibleText(buffer, 0, buffer.Size(), 3), QStringLiteral("ab\n"));
    // A surrogate pair is never cut in two.
    QCOMPARE(AccessibleText(buffer, 0, buffer.Size(), 4), QStringLiteral("ab\n"));
    QCOMPARE(AccessibleText(buffer, 0, buffer.Size(), 5), QString::fromUtf8("ab\n😀"));
}

QTEST_APPLESS_MAIN(tst_AccessibleOffsets)
#include "tst_accessibleoffsets.moc"
