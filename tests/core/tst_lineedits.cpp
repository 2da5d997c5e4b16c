/*
 * Checks that each change of a list's text can be undone to the exact bytes. A forward function
 * makes the new text, a second result or the caller's own indexes or cuts keep what was lost, and
 * a reverse function must rebuild the original from the two. Fixed rows pin the bytes of small
 * cases, line breaks included. The random test then runs the same pairs on generated lists and
 * also rebuilds arbitrary slices of the text before and after a deletion.
 */
#include "core/LineEdits.h"
#include "core/TextBuffer.h"
#include "tests/TestHelpers.h"

#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using TIndexes = std::vector<std::uint32_t>;
// Qt Test keeps the values of data rows by metatype, so a vector needs this before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(TIndexes)

namespace {

// The text the lines were deleted from, as a list's text store puts them back in place.
std::string WithLinesBack(std::string_view kept, const TIndexes &lines, std::string_view removed) {
    TTextBuffer buffer{std::string(kept)};
    buffer.InsertLines(lines, removed);
    return std::string(buffer.Text());
}

// Takes about one index in three. They come out ascending and without repeats, which the binary
// search in the random test depends on.
TIndexes RandomSubset(std::mt19937 &rng, std::size_t count) {
    TIndexes subset;
    for (std::size_t i = 0; i < count; ++i)
        if (rng() % 3 == 0)
            subset.push_back(static_cast<std::uint32_t>(i));
    return subset;
}

} // namespace

// Changes of a list as a whole, made in one pass, and taken back from what they kept.
class tst_LineEdits : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot whose name ends in _data first, then calls the slot without that ending
    // once for each row.
    void deleteLines_data();
    void deleteLines();
    void reorderAndRestore_data();
    void reorderAndRestore();
    void cutAndUncut();
    void randomListsComeBackByteForByte();
};

void tst_LineEdits::deleteLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TIndexes>("deleted");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QByteArray>("removed");
    QTest::newRow("a line with its break") << QByteArray("a\r\nb\r\nc\r\n") << TIndexes{1}
                                           << QByteArray("a\r\nc\r\n") << QByteArray("b\r\n");
    // As the line list deletes a last item without a break: the break before it stays.
    QTest::newRow("last item without a break")
        << QByteArray("a\r\nb") << TIndexes{1} << QByteArray("a\r\n") << QByteArray("b");
    QTest::newRow("first of two, the last without a break")
        << QByteArray("a\r\nb") << TIndexes{0} << QByteArray("b") << QByteArray("a\r\n");
    QTest::newRow("every item") << QByteArray("a\r\nb") << TIndexes{0, 1} << QByteArray()
                                << QByteArray("a\r\nb");
    // Items 0 and 2 hold no characters, yet each owns a break, so the removed text is two breaks
    // and nothing else.
    QTest::newRow("empty items") << QByteArray("\r\nx\r\n\r\n") << TIndexes{0, 2}
                                 << QByteArray("x\r\n") << QByteArray("\r\n\r\n");
    QTest::newRow("nothing") << QByteArray("a\r\n") << TIndexes{} << QByteArray("a\r\n")
                             << QByteArray();
}

void tst_LineEdits::deleteLines() {
    QFETCH(QByteArray, text);
    QFETCH(TIndexes, deleted);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, removed);
    const std::string removedBytes = DeletedLines(TTextItems(View(text)), deleted);
    const std::string keptBytes = WithoutLines(View(text), deleted);
    QCOMPARE(Bytes(keptBytes), kept);
    QCOMPARE(Bytes(removedBytes), removed);
    // The way back gets only the kept text, the indexes and the removed bytes, so a break lost or
    // doubled in any of them shows up here.
    QCOMPARE(Bytes(WithLinesBack(keptBytes, deleted, removedBytes)), text);
}

void tst_LineEdits::reorderAndRestore_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TIndexes>("order");
    QTest::addColumn<QByteArray>("ordered");
    QTest::newRow("reversed") << QByteArray("a\r\nb\r\nc\r\n") << TIndexes{2, 1, 0}
                              << QByteArray("c\r\nb\r\na\r\n");
    QTest::newRow("last without a break gets one")
        << QByteArray("b\r\na") << TIndexes{1, 0} << QByteArray("a\r\nb\r\n");
    QTest::newRow("in place, a break added")
        << QByteArray("a") << TIndexes{0} << QByteArray("a\r\n");
    QTest::newRow("an empty item")
        << QByteArray("x\r\n\r\n") << TIndexes{1, 0} << QByteArray("\r\nx\r\n");
}

void tst_LineEdits::reorderAndRestore() {
    QFETCH(QByteArray, text);
    QFETCH(TIndexes, order);
    QFETCH(QByteArray, ordered);
    const std::string result = JoinItemsInOrder(TTextItems(View(text)), order);
    QCOMPARE(Bytes(result), ordered);
    // Joining ends the last item with a break even where the text had none. That can't be told
    // from the joined text, so it has to be passed on: "b\r\na" becomes "a\r\nb\r\n", and only the
    // flag says that one break must go again.
    const bool breakAdded = !text.endsWith('\n');
    QCOMPARE(Bytes(RestoreItemOrder(TTextItems(result), order, breakAdded)), text);
}

void tst_LineEdits::cutAndUncut() {
    const QByteArray text("  a \r\nb\r\n\t \r\n c");
    // Each cut is an item index, then the bytes taken from its front and from its end. Item 0, "
    // a ", loses 2 and 1; the blank item 2 loses both its bytes at the front; item 1 loses nothing
    // and has no entry. The cut bytes are collected in that order: two blanks, one blank, tab and
    // blank, one blank.
    const std::vector<TItemCut> cuts{{0, 2, 1}, {2, 2, 0}, {3, 1, 0}};
    std::string cut;
    const std::string result = CutItems(TTextItems(View(text)), cuts, &cut);
    QCOMPARE(Bytes(result), QByteArray("a\r\nb\r\n\r\nc"));
    QCOMPARE(Bytes(cut), QByteArray("   \t  "));
    QCOMPARE(Bytes(UncutItems(TTextItems(result), cuts, cut)), text);
}

// Every change of a random list and the way back give the list byte for byte, and the forward
// change agrees with the same change made item by item.
void tst_LineEdits::randomListsComeBackByteForByte() {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const std::string text = RandomLines(rng, 11, {"a", "B", " ", "\t", "é", "😀", "x y", ""});
        const TTextItems items(text);
        // Each line is copied up to the start of the next one, so it carries its own break, or
        // none at the end of the text.
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < items.Count(); ++i)
            lines.emplace_back(text.substr(items.Start(i), items.NextStart(i) - items.Start(i)));

        const TIndexes deleted = RandomSubset(rng, items.Count());
        const std::string removed = DeletedLines(items, deleted);
        const std::string kept = WithoutLines(text, deleted);
        std::string expected;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!std::binary_search(deleted.begin(), deleted.end(), std::uint32_t(i)))
                expected += lines[i];
        // A kept item that was last but one keeps its break when the last item goes.
        QCOMPARE(Bytes(kept), Bytes(expected));
        QCOMPARE(Bytes(WithLinesBack(kept, deleted, removed)), Bytes(text));
        // Any part of either text, put together from the other and the lines.
        for (int part = 0; part < 4; ++part) {
            // The added 1 lets a slice start at the very end and avoids a remainder by zero for an
            // empty text. The end is drawn from what is left, so empty slices occur too.
            const std::size_t start = rng() % (text.size() + 1);
            const std::size_t end = start + rng() % (text.size() - start + 1);
            QCOMPARE(Bytes(InsertedLinesRange(TTextItems(kept), deleted, removed, start, end)),
                     Bytes(text.substr(start, end - start)));
            const std::size_t keptStart = rng() % (kept.size() + 1);
            const std::size_t keptEnd = keptStart + rng() % (kept.size() - keptStart + 1);
            QCOMPARE(Bytes(DeletedLinesRange(items, deleted, keptStart, keptEnd)),
                     Bytes(kept.substr(keptStart, keptEnd - keptStart)));
        }

        TIndexes order(items.Count());
        std::iota(order.begin(), order.end(), 0U);
        std::shuffle(order.begin(), order.end(), rng);
        const std::string ordered = JoinItemsInOrder(items, order);
        // An empty text has no item that could get a break, and calling back() on it would be
        // undefined.
        const bool breakAdded = !text.empty() && text.back() != '\n';
        QCOMPARE(Bytes(RestoreItemOrder(TTextItems(ordered), order, breakAdded)), Bytes(text));

        std::vector<TItemCut> cuts;
        for (std::size_t i = 0; i < items.Count(); ++i) {
            const auto length = static_cast<std::uint32_t>(items.Item(i).size());
            const std::uint32_t lead = length ? rng() % (length + 1) : 0;
            // The end may take only what the front has left, so the two never overlap: of 5 bytes
            // with 3 cut in front, at most 2 go behind. The counts are bytes and may split a
            // character such as "é".
            const std::uint32_t trail = length - lead ? rng() % (length - lead + 1) : 0;
            if (lead + trail > 0)
                cuts.push_back({static_cast<std::uint32_t>(i), lead, trail});
        }
        std::string cut;
        const std::string trimmed = CutItems(items, cuts, &cut);
        QCOMPARE(Bytes(UncutItems(TTextItems(trimmed), cuts, cut)), Bytes(text));
    }
}

QTEST_APPLESS_MAIN(tst_LineEdits)
#include "tst_lineedits.moc"
