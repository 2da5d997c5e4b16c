/*
 * Checks how bytes are split into items, counted, joined and scanned for line breaks. CR LF, a
 * lone CR and a lone LF each end an item, and a break at the very end starts no further item. A
 * table fixes these rules on small texts. Random texts then compare the faster counts and scans
 * with plain references: the split itself, the count from the text alone, or a loop over single
 * bytes.
 */
#include "core/ByteLines.h"
#include "core/LineBreakScan.h"

#include <QRandomGenerator>
#include <QtTest>

// Byte-level items must agree with the line list's rules.
class tst_ByteLines : public QObject {
    Q_OBJECT

private slots:
    void splitItems_data();
    void splitItems();
    void joinEndsEveryItemWithCrLf();
    void nonEmptyItemsAgreeWithTheSplit();
    void nonEmptyItemsFromKnownLineBreaks();
    void lineBreakScanAgreesWithAByteByByteScan();
};

using Items = std::vector<std::string>;
// Lets the vector serve as a column of test data, which Qt stores by metatype.
Q_DECLARE_METATYPE(Items)

void tst_ByteLines::splitItems_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Items>("items");
    QTest::addColumn<int>("nonEmpty");
    QTest::addColumn<bool>("endsWithBreak");
    // An empty text has no items, rather than one empty item.
    QTest::newRow("empty") << QByteArray() << Items{} << 0 << false;
    QTest::newRow("one") << QByteArray("a") << Items{"a"} << 1 << false;
    QTest::newRow("final break is no item") << QByteArray("a\r\n") << Items{"a"} << 1 << true;
    QTest::newRow("two breaks leave an empty item")
        << QByteArray("a\r\n\r\n") << Items{"a", ""} << 1 << true;
    QTest::newRow("lf, cr and crlf")
        << QByteArray("a\nb\rc\r\nd") << Items{"a", "b", "c", "d"} << 4 << false;
    // Only CR followed by LF is a pair; the other order leaves an empty item between two breaks.
    QTest::newRow("lf cr is two breaks")
        << QByteArray("a\n\rb") << Items{"a", "", "b"} << 2 << false;
    QTest::newRow("crs before an lf")
        << QByteArray("a\rb\r\rc\nd\r") << Items{"a", "b", "", "c", "d"} << 4 << true;
    QTest::newRow("lone cr at the end") << QByteArray("a\r") << Items{"a"} << 1 << true;
    // The length is given because a literal without it would end at the NUL.
    QTest::newRow("nul inside") << QByteArray("a\0b\r\n", 5) << Items{std::string("a\0b", 3)} << 1
                                << true;
    // CR LF and then LF: two items, both empty, so the count of non-empty ones is 0.
    QTest::newRow("only breaks") << QByteArray("\r\n\n") << Items{"", ""} << 0 << true;
}

void tst_ByteLines::splitItems() {
    QFETCH(QByteArray, text);
    QFETCH(Items, items);
    QFETCH(int, nonEmpty);
    QFETCH(bool, endsWithBreak);
    const std::string_view view(text.constData(), size_t(text.size()));
    const auto split = SplitItems(view);
    // QCOMPARE leaves the function on failure, so the loop below never indexes past a split that
    // is too short.
    QCOMPARE(split.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
        QCOMPARE(std::string(split[i]), items[i]);
    QCOMPARE(CountNonEmptyItems(view), nonEmpty);
    QCOMPARE(EndsWithLineBreak(view), endsWithBreak);
}

void tst_ByteLines::joinEndsEveryItemWithCrLf() {
    // The last item gets its CR LF as well, and an empty one is kept as a bare break.
    QCOMPARE(JoinItemsCrlf({"a", "", "b"}), std::string("a\r\n\r\nb\r\n"));
    QCOMPARE(JoinItemsCrlf({}), std::string());
}

void tst_ByteLines::nonEmptyItemsAgreeWithTheSplit() {
    // Texts long enough for the eight-byte steps, line breaks on every side of their edges.
    QRandomGenerator random(12);
    // CR and LF are listed twice, so about two thirds of the bytes are breaks, and pairs, empty
    // items and runs of breaks are frequent. A space still makes an item non-empty.
    const char alphabet[] = {'a', ' ', '\r', '\n', '\r', '\n'};
    for (int round = 0; round < 20000; ++round) {
        std::string text(random.bounded(40), ' ');
        for (char &c : text)
            c = alphabet[random.bounded(int(sizeof alphabet))];
        int expected = 0;
        for (const std::string_view item : SplitItems(text))
            expected += !item.empty();
        QCOMPARE(CountNonEmptyItems(text), expected);
    }
}

// A list's store has CR LF or a lone LF as its only line breaks and knows where they end: the count
// from them is the count from the text.
void tst_ByteLines::nonEmptyItemsFromKnownLineBreaks() {
    QRandomGenerator random(13);
    // CR comes only together with LF, so every break ends at an LF, which the loop collecting the
    // breaks relies on.
    const std::string_view pieces[] = {"a", "\r\n", "\n", "b", "\r\n"};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int i = int(random.bounded(12)); i > 0; --i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        // Each entry is the position just after a break: "a\r\nb\n" gives 3 and 5, and both counts
        // are 2.
        std::vector<std::uint32_t> breaks;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                breaks.push_back(std::uint32_t(i + 1));
        QCOMPARE(CountNonEmptyItems(text, breaks), CountNonEmptyItems(text));
    }
}

void tst_ByteLines::lineBreakScanAgreesWithAByteByByteScan() {
    // Bytes one off CR and LF, and with their top bit set, are where a word-wide comparison that
    // borrows or carries between bytes would see a line break that is not there.
    QRandomGenerator random(34);
    const char alphabet[] = {'a',    '\r', '\n',   '\x0B', '\x0C', '\x0E',
                             '\x09', '\0', '\x8A', '\x8D', '\xFF', '\x01'};
    for (int round = 0; round < 20000; ++round) {
        std::string text(random.bounded(40), ' ');
        for (char &c : text)
            c = alphabet[random.bounded(int(sizeof alphabet))];
        const char *const end = text.data() + text.size();
        // Starting at every byte moves the scan across all alignments. It includes the end, where
        // the range is empty, and the middle of a CR LF, where the LF alone is the break.
        for (std::size_t from = 0; from <= text.size(); ++from) {
            std::size_t expected = from;
            while (expected < text.size() && text[expected] != '\r' && text[expected] != '\n')
                ++expected;
            // With no break left, the scan must return the end itself.
            const char *const found = FindLineBreak(text.data() + from, end);
            QCOMPARE(std::size_t(found - text.data()), expected);
            // The end comes first, as nothing is skipped there. A CR as the last byte has no LF to
            // compare with and counts as one byte. In "a\r\nb" a scan from 0 finds 1 and skips to
            // 3; from 2 it finds 2 and also skips to 3.
            const std::size_t after = expected == text.size()                  ? expected
                                      : text.compare(expected, 2, "\r\n") == 0 ? expected + 2
                                                                               : expected + 1;
            QCOMPARE(std::size_t(SkipLineBreak(found, end) - text.data()), after);
        }
    }
}

// No application object is created, as these tests need no event loop. The include after it
// supplies the moc code for a class declared in a source file.
QTEST_APPLESS_MAIN(tst_ByteLines)
#include "tst_bytelines.moc"
