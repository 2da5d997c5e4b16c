#include "core/TextBuffer.h"
#include "tests/TestHelpers.h"

#include <QtTest>

#include <random>
#include <string>
#include <vector>

namespace {

// Where each line of text starts: at 0 and after every LF.
std::vector<std::size_t> LineStartsOf(const std::string &text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

// UTF-16 units of the valid UTF-8 text before position, as QString counts them.
std::int64_t UnitsBefore(const std::string &text, std::size_t position) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(position)).size();
}

// Items of one to three pieces over ASCII, two-, three- and four-byte characters, each ended by
// CR LF, with now and then none.
std::string RandomText(std::mt19937 &rng, int maxLines) {
    return RandomLines(rng, maxLines, {"a", "bc", "é", "€", "😀", " ", "x\ty"});
}

} // namespace

// The text of a list editor: its bytes, line starts and UTF-16 positions through every edit.
class tst_TextBuffer : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void lineOf_data();
    void lineOf();
    void randomEditsKeepBytesAndLines();
    void largeDeletionGivesRoomBackAndComesBack();
    void unitPositions();
    void unitPositionsOverManyBlocks();
    void positionOfUnitsRoundsInsideCharacters_data();
    void positionOfUnitsRoundsInsideCharacters();
    void viewAcrossTheGap();
    void assignTakesTheTextOverWithoutACopy();
    void releaseAndSwap();
    void firstEditsAddingLinesKeepTheStartsInPlace();
    void givenLineBreaksAreTakenOverAndEdited();
    void limits_data();
    void limits();

private:
    void CompareWithModel(const TTextBuffer &buffer, const std::string &model);
};

void tst_TextBuffer::CompareWithModel(const TTextBuffer &buffer, const std::string &model) {
    QCOMPARE(buffer.Size(), model.size());
    QVERIFY(buffer.Text() == model);
    const std::vector<std::size_t> starts = LineStartsOf(model);
    QCOMPARE(buffer.LineCount(), static_cast<int>(starts.size()));
    for (std::size_t line = 0; line < starts.size(); ++line)
        QCOMPARE(buffer.LineStart(static_cast<int>(line)), starts[line]);
    QCOMPARE(buffer.LineStart(buffer.LineCount()), model.size());
    const std::span<const std::uint32_t> breaks = buffer.LineBreaks();
    QVERIFY(std::equal(breaks.begin(), breaks.end(), starts.begin() + 1, starts.end()));
}

void tst_TextBuffer::lines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("ends");
    QTest::newRow("empty") << QByteArray() << QList<int>{0} << QList<int>{0};
    QTest::newRow("one line") << QByteArray("abc") << QList<int>{0} << QList<int>{3};
    QTest::newRow("final break") << QByteArray("ab\r\n") << QList<int>{0, 4} << QList<int>{2, 4};
    QTest::newRow("two breaks") << QByteArray("a\r\n\r\nb") << QList<int>{0, 3, 5}
                                << QList<int>{1, 3, 6};
    QTest::newRow("lone LF") << QByteArray("a\nb") << QList<int>{0, 2} << QList<int>{1, 3};
    QTest::newRow("lone CR is no break") << QByteArray("a\rb") << QList<int>{0} << QList<int>{3};
}

void tst_TextBuffer::lines() {
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, ends);
    const TTextBuffer buffer(text.toStdString());
    QCOMPARE(buffer.LineCount(), starts.size());
    for (int line = 0; line < starts.size(); ++line) {
        QCOMPARE(int(buffer.LineStart(line)), starts[line]);
        QCOMPARE(int(buffer.LineEnd(line)), ends[line]);
    }
}

void tst_TextBuffer::lineOf_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("line");
    // "ab" CR LF "cd" CR LF
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("before CR") << 2 << 0;
    QTest::newRow("between CR and LF") << 3 << 0;
    QTest::newRow("start of line 1") << 4 << 1;
    QTest::newRow("end of the text") << 8 << 2;
    QTest::newRow("past the end") << 100 << 2;
}

void tst_TextBuffer::lineOf() {
    QFETCH(int, position);
    QFETCH(int, line);
    const TTextBuffer buffer(std::string("ab\r\ncd\r\n"));
    QCOMPARE(buffer.LineOf(std::size_t(position)), line);
}

// A deletion that leaves megabytes of room gives the pages beyond a few back to the system; they
// read as zeros until written again. Putting the lines back, and typing after them, write them.
void tst_TextBuffer::largeDeletionGivesRoomBackAndComesBack() {
    std::string text;
    std::vector<std::uint32_t> deleted;
    std::string removed;
    std::string kept;
    for (std::uint32_t line = 0; line < 600000; ++line) {
        const std::string bytes = "item " + std::to_string(line) + "\r\n";
        text += bytes;
        if (line % 100 != 0) {
            deleted.push_back(line);
            removed += bytes;
        } else {
            kept += bytes;
        }
    }
    TTextBuffer buffer(text);
    buffer.DeleteLines(deleted);
    CompareWithModel(buffer, kept);
    buffer.InsertLines(deleted, removed);
    CompareWithModel(buffer, text);
    buffer.DeleteLines(deleted);
    buffer.Replace(buffer.Size(), buffer.Size(), text);
    CompareWithModel(buffer, kept + text);
}

// Edits at random places, of random sizes, and now and then lines deleted at random, against a
// plain string: the bytes and every line start agree after each one, and line lookups and
// UTF-16 positions agree at random positions.
void tst_TextBuffer::randomEditsKeepBytesAndLines() {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        std::string model = RandomText(rng, 40);
        TTextBuffer buffer(model);
        for (int edit = 0; edit < 120; ++edit) {
            if (rng() % 8 == 0) {
                const std::string before = model;
                const std::vector<std::size_t> starts = LineStartsOf(before);
                // A line with its break.
                const auto lineText = [&](std::size_t line) {
                    const std::size_t next =
                        line + 1 < starts.size() ? starts[line + 1] : before.size();
                    return before.substr(starts[line], next - starts[line]);
                };
                std::vector<std::uint32_t> lines;
                std::string kept;
                std::string removed;
                for (std::size_t line = 0; line < starts.size(); ++line) {
                    // An empty last line holds no item to delete.
                    if (!lineText(line).empty() && rng() % 3 == 0) {
                        lines.push_back(std::uint32_t(line));
                        removed += lineText(line);
                    } else {
                        kept += lineText(line);
                    }
                }
                model = kept;
                buffer.DeleteLines(lines);
                CompareWithModel(buffer, model);
                const std::size_t probe = RandomBoundary(rng, model);
                QCOMPARE(buffer.UnitsAt(probe), UnitsBefore(model, probe));
                // Half of the time the lines go back, as undo puts them.
                if (rng() % 2) {
                    model = before;
                    buffer.InsertLines(lines, removed);
                    CompareWithModel(buffer, model);
                }
                continue;
            }
            std::size_t start = RandomBoundary(rng, model);
            std::size_t end = RandomBoundary(rng, model);
            if (start > end)
                std::swap(start, end);
            if (rng() % 3 == 0)
                end = start;
            const std::string inserted = rng() % 4 == 0 ? std::string() : RandomText(rng, 5);
            model.replace(start, end - start, inserted);
            buffer.Replace(start, end, inserted);
            if (edit % 10 == 0 || seed < 5)
                CompareWithModel(buffer, model);
            const std::size_t probe = rng() % (model.size() + 1);
            const std::vector<std::size_t> starts = LineStartsOf(model);
            const auto expected =
                std::upper_bound(starts.begin(), starts.end(), probe) - starts.begin() - 1;
            QCOMPARE(buffer.LineOf(probe), int(expected));
        }
        CompareWithModel(buffer, model);
    }
}

void tst_TextBuffer::unitPositions() {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::string model = RandomText(rng, 30);
        TTextBuffer buffer(model);
        for (int edit = 0; edit < 30; ++edit) {
            const std::size_t at = RandomBoundary(rng, model);
            const std::string inserted = RandomText(rng, 3);
            model.insert(at, inserted);
            buffer.Replace(at, at, inserted);
            const std::size_t probe = RandomBoundary(rng, model);
            const std::int64_t units = UnitsBefore(model, probe);
            QCOMPARE(buffer.UnitsAt(probe), units);
            QCOMPARE(buffer.PositionOfUnits(units, TRound::Down), probe);
            QCOMPARE(buffer.PositionOfUnits(units, TRound::Up), probe);
        }
    }
}

// Positions far into a text of many blocks of lines, and after edits that change the blocks
// before them.
void tst_TextBuffer::unitPositionsOverManyBlocks() {
    std::string model;
    for (int i = 0; i < 5000; ++i)
        model += (i % 3 ? "line " : "ligne é😀 ") + std::to_string(i) + "\r\n";
    TTextBuffer buffer(model);
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const std::size_t probe = RandomBoundary(rng, model);
        QCOMPARE(buffer.UnitsAt(probe), UnitsBefore(model, probe));
        QCOMPARE(buffer.PositionOfUnits(UnitsBefore(model, probe), TRound::Down), probe);
        // An edit in an early block moves every later position.
        const std::size_t at = RandomBoundary(rng, model.substr(0, model.size() / 4));
        const std::string inserted = round % 2 ? "€\r\n😀" : "\r\n\r\n";
        model.insert(at, inserted);
        buffer.Replace(at, at, inserted);
    }
    QCOMPARE(buffer.UnitsAt(model.size()), UnitsBefore(model, model.size()));
}

void tst_TextBuffer::positionOfUnitsRoundsInsideCharacters_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");
    // "a" U+1F600 (two units, four bytes) CR LF "b"
    QTest::newRow("before the pair") << 1 << 1 << 1;
    QTest::newRow("inside the pair") << 2 << 1 << 5;
    QTest::newRow("after the pair") << 3 << 5 << 5;
    QTest::newRow("between CR and LF") << 4 << 5 << 7;
    QTest::newRow("after the break") << 5 << 7 << 7;
    QTest::newRow("negative") << -3 << 0 << 0;
    QTest::newRow("past the end") << 99 << 8 << 8;
}

void tst_TextBuffer::positionOfUnitsRoundsInsideCharacters() {
    QFETCH(int, units);
    QFETCH(int, down);
    QFETCH(int, up);
    const TTextBuffer buffer(std::string("a\xF0\x9F\x98\x80\r\nb"));
    QCOMPARE(int(buffer.PositionOfUnits(units, TRound::Down)), down);
    QCOMPARE(int(buffer.PositionOfUnits(units, TRound::Up)), up);
}

void tst_TextBuffer::viewAcrossTheGap() {
    TTextBuffer buffer(std::string("0123456789"));
    buffer.Replace(5, 5, "ab");
    // The gap now stands after "01234ab"; views on either side and across it.
    QVERIFY(buffer.View(0, 3) == "012");
    QVERIFY(buffer.View(8, 12) == "6789");
    QVERIFY(buffer.View(3, 9) == "34ab56");
    QCOMPARE(buffer.At(5), 'a');
    QCOMPARE(buffer.At(11), '9');
    QVERIFY(buffer.View(10, 100) == "89");
    QVERIFY(buffer.View(7, 3).empty());
}

void tst_TextBuffer::assignTakesTheTextOverWithoutACopy() {
    std::string text(1 << 20, 'x');
    text[1000] = '\n';
    const char *const bytes = text.data();
    TTextBuffer buffer(std::move(text));
    QCOMPARE(buffer.Text().data(), bytes);
    QCOMPARE(buffer.LineCount(), 2);
    // The first edit uses the room behind the text.
    buffer.Replace(buffer.Size(), buffer.Size(), "\r\nend");
    QCOMPARE(buffer.LineCount(), 3);
    QVERIFY(buffer.View(buffer.LineStart(2), buffer.Size()) == "end");
}

void tst_TextBuffer::releaseAndSwap() {
    TTextBuffer first(std::string("one\r\ntwo"));
    first.Replace(0, 0, "zero\r\n");
    TTextBuffer second(std::string("x"));
    first.Swap(second);
    QVERIFY(first.Text() == "x");
    QCOMPARE(second.LineCount(), 3);
    QCOMPARE(second.Release(), std::string("zero\r\none\r\ntwo"));
    QCOMPARE(second.Size(), std::size_t(0));
    QCOMPARE(second.LineCount(), 1);
}

// Copying the line starts of a text of hundreds of millions of lines elsewhere would take seconds
// and twice their memory: edits that add lines first use the room left behind them.
void tst_TextBuffer::firstEditsAddingLinesKeepTheStartsInPlace() {
    std::string model;
    for (int i = 0; i < 100'000; ++i)
        model += "item " + std::to_string(i) + "\r\n";
    TTextBuffer buffer(model);
    const std::uint32_t *const starts = buffer.LineBreaks().data();
    std::mt19937 rng(3);
    for (int edit = 0; edit < 1000; ++edit) {
        const std::size_t at = buffer.LineStart(int(rng() % unsigned(buffer.LineCount())));
        buffer.Replace(at, at, "new\r\nlines\r\n");
        model.insert(at, "new\r\nlines\r\n");
    }
    QCOMPARE(buffer.LineBreaks().data(), starts);
    CompareWithModel(buffer, model);
}

// A file's reader hands its line breaks over with the text: the store keeps that very table and
// edits it as one it found itself.
void tst_TextBuffer::givenLineBreaksAreTakenOverAndEdited() {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        std::string model = RandomText(rng, 60);
        THugeVector<std::uint32_t> breaks;
        breaks.reserve(1000);
        for (std::size_t start : LineStartsOf(model))
            if (start > 0)
                breaks.push_back(static_cast<std::uint32_t>(start));
        const std::uint32_t *const table = breaks.data();
        TTextBuffer buffer;
        buffer.Assign(model, std::move(breaks));
        QCOMPARE(buffer.LineBreaks().data(), table);
        CompareWithModel(buffer, model);
        for (int edit = 0; edit < 40; ++edit) {
            std::size_t start = RandomBoundary(rng, model);
            std::size_t end = RandomBoundary(rng, model);
            if (start > end)
                std::swap(start, end);
            const std::string inserted = RandomText(rng, 4);
            model.replace(start, end - start, inserted);
            buffer.Replace(start, end, inserted);
        }
        CompareWithModel(buffer, model);
    }
}

void tst_TextBuffer::limits_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<quint64>("lineBreaks");
    QTest::addColumn<bool>("holds");
    QTest::newRow("empty") << quint64(0) << quint64(0) << true;
    QTest::newRow("4 GB less a byte") << quint64(UINT32_MAX) << quint64(0) << true;
    QTest::newRow("4 GB") << quint64(UINT32_MAX) + 1 << quint64(0) << false;
    QTest::newRow("the most lines") << quint64(UINT32_MAX) << quint64(INT_MAX) - 1 << true;
    QTest::newRow("one line more") << quint64(UINT32_MAX) << quint64(INT_MAX) << false;
}

// Starts are 32-bit offsets and line numbers ints: past either, counts would wrap.
void tst_TextBuffer::limits() {
    QFETCH(quint64, size);
    QFETCH(quint64, lineBreaks);
    QFETCH(bool, holds);
    QCOMPARE(TTextBuffer::Holds(size, lineBreaks), holds);
}

QTEST_APPLESS_MAIN(tst_TextBuffer)
#include "tst_textbuffer.moc"
