/*
 * Runs TDuplicateSearch on small random lists, hand-written edge cases and large lists, and
 * compares what it leaves, logs and counts with the results of slow, simple models. In the rule
 * under test each right item, taken in order, deletes the topmost left item equal to it that is
 * still there. TReferenceList and ReferenceSearch spell that rule out on QString text, while the
 * large test uses queues of left positions instead. The class under test works on UTF-8 bytes, so
 * texts are encoded on the way in and decoded again before they are compared. A search is built,
 * moved on with Advance and then read, and its results must also hold when it stops part way.
 */
#include "core/DuplicateSearch.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QtTest>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A list kept the plain way: its whole text, with items found and deleted line by line.
class TReferenceList {
public:
    explicit TReferenceList(QString text)
        : FText(std::move(text)) {}

    const QString &Text() const { return FText; }

    // LineStarts gives at least one start, so last() is valid even for an empty text. A start at
    // the very end of the text opens no item: "a\r\n" has starts 0 and 3 and size 3, which makes
    // one item, while "" has the start 0 and size 0, which makes none.
    int Count() const {
        const QList<qsizetype> starts = LineStarts();
        return starts.last() == FText.size() ? starts.size() - 1 : starts.size();
    }

    // The index must be below Count(). The item ends before the first CR or LF or at the end of
    // the text, so an empty line gives an empty string.
    QString Get(int index) const {
        const qsizetype start = LineStarts().at(index);
        qsizetype end = start;
        while (end < FText.size() && FText[end] != u'\r' && FText[end] != u'\n')
            ++end;
        return FText.mid(start, end - start);
    }

    // The item goes with its line break; a last item without one leaves the break before it.
    void Delete(int index) {
        const QList<qsizetype> starts = LineStarts();
        // In "a\r\nb" the starts are 0 and 3. Deleting item 0 removes the three characters up to
        // the next start, and deleting item 1 finds no next start and removes up to the end, which
        // leaves "a\r\n".
        const qsizetype end = index + 1 < starts.size() ? starts.at(index + 1) : FText.size();
        FText.remove(starts.at(index), end - starts.at(index));
    }

private:
    // Worked out again from the text on each call, so Delete has no positions to correct. The
    // first start is 0 whatever the text holds.
    QList<qsizetype> LineStarts() const {
        QList<qsizetype> starts{0};
        for (qsizetype i = 0; i < FText.size(); ++i) {
            // Stepping onto the LF makes the pair CR LF count as one break. LF followed by CR is
            // not such a pair and gives two starts, with an empty item between them.
            if (FText[i] == u'\r' && i + 1 < FText.size() && FText[i + 1] == u'\n')
                ++i;
            if (FText[i] == u'\r' || FText[i] == u'\n')
                starts.append(i + 1);
        }
        return starts;
    }

    QString FText;
};

// Letters outside a-z stay as they are, so "é" and "É" remain different even when case is ignored.
// The length does not change either.
QString FoldAsciiLetters(const QString &text) {
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return folded;
}

struct TReferenceResult {
    QString remaining;
    QStringList removed;
    // What each right item did: 'D' deleted a left item, 'T' found every equal one taken, 'N'
    // found none equal.
    QString outcomes;
};

// The search as literally described: every right item scans the left list from the top.
TReferenceResult ReferenceSearch(const QString &left, const QString &right, bool caseSensitive,
                                 int rightItemsToDo = -1) {
    TReferenceList leftList(left);
    const TReferenceList rightList(right);
    TReferenceResult result;
    // A negative number stands for the whole right list, so 0 really means no items. A positive
    // number must not exceed the right count, because Get would then be asked for an item that is
    // not there.
    const int rightCount = rightItemsToDo < 0 ? rightList.Count() : rightItemsToDo;
    // An untouched copy is needed to tell the two kinds of miss apart. With left "a" and right
    // "a\r\na" the first right item deletes "a"; the second finds nothing in leftList but still
    // finds it here, so the outcomes are "DT".
    const TReferenceList original(left);
    const auto equal = [caseSensitive](const QString &a, const QString &b) {
        return caseSensitive ? a == b : FoldAsciiLetters(a) == FoldAsciiLetters(b);
    };
    for (int j = 0; j < rightCount; ++j) {
        const QString wanted = rightList.Get(j);
        QChar outcome = u'N';
        // The 'T' set here is provisional: the scan below turns it into 'D' if an equal item is
        // still left.
        for (int i = 0; i < original.Count(); ++i)
            if (equal(original.Get(i), wanted))
                outcome = u'T';
        for (int i = 0; i < leftList.Count(); ++i) {
            const QString item = leftList.Get(i);
            if (!equal(item, wanted))
                continue;
            // An empty item is deleted like any other and counts as 'D', but it adds nothing to
            // the log.
            if (!item.isEmpty())
                result.removed.append(item);
            leftList.Delete(i);
            outcome = u'D';
            // One right item deletes at most one left item, so later copies stay for later right
            // items.
            break;
        }
        result.outcomes += outcome;
    }
    result.remaining = leftList.Text();
    return result;
}

// The length is passed along, so a NUL inside the bytes does not end the text.
QString FromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Gives 0 to 8 items from a very small alphabet, so that equal items, case variants and empty
// items turn up often within and across the lists. The last item has a break about half the time.
QString RandomListText(QRandomGenerator &random) {
    static const QStringList alphabet{"", "a", "A", "b", "é", "É", "ab", "aB", "Ab"};
    const int count = static_cast<int>(random.bounded(9));
    QString text;
    for (int i = 0; i < count; ++i) {
        text += alphabet.at(static_cast<int>(random.bounded(alphabet.size())));
        // The random draw is made only for the last item, since the other items need their break
        // to stay separate.
        if (i + 1 < count || random.bounded(2) == 0)
            text += "\r\n";
    }
    return text;
}

} // namespace

class TestDuplicateSearch : public QObject {
    Q_OBJECT

private slots:
    void matchesLiteralSearchOnRandomLists_data();
    void matchesLiteralSearchOnRandomLists();
    void edgeCases_data();
    void edgeCases();
    void stoppingMidwayKeepsWhatWasDone_data();
    void stoppingMidwayKeepsWhatWasDone();
    void largeListsAgreeWithTheSearchInOrder_data();
    void largeListsAgreeWithTheSearchInOrder();
    void manyItemsAndLongItems();
    void logLinesFollowTheDeletedItems();
};

// Fixed seeds make a failing round come back on the next run. In the last two rows hashBits lets
// through 2 bits or none, so unequal texts often or always share a hash and the result rests on
// comparing the texts themselves.
void TestDuplicateSearch::matchesLiteralSearchOnRandomLists_data() {
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<quint64>("hashBits");
    QTest::newRow("case sensitive") << true << 20240611U << ~quint64(0);
    QTest::newRow("case insensitive") << false << 7U << ~quint64(0);
    // Different texts that share a hash must not be taken for equal.
    QTest::newRow("case sensitive, hashes of 2 bits") << true << 11U << quint64(3);
    QTest::newRow("case insensitive, one hash for all") << false << 12U << quint64(0);
}

void TestDuplicateSearch::matchesLiteralSearchOnRandomLists() {
    QFETCH(bool, caseSensitive);
    QFETCH(quint32, seed);
    QFETCH(quint64, hashBits);
    QRandomGenerator random(seed);
    for (int round = 0; round < 20000; ++round) {
        const QString left = RandomListText(random);
        const QString right = RandomListText(random);
        // The search is handed a pointer and a length, so the encoded bytes stay in named
        // variables that live as long as it does.
        const QByteArray leftUtf8 = left.toUtf8();
        const QByteArray rightUtf8 = right.toUtf8();
        TDuplicateSearch search({leftUtf8.constData(), static_cast<size_t>(leftUtf8.size())},
                                {rightUtf8.constData(), static_cast<size_t>(rightUtf8.size())},
                                caseSensitive, hashBits);
        // Uneven steps, as a caller showing progress would take them.
        while (!search.Finished())
            search.Advance(1 + random.bounded(4));
        const TReferenceResult expected = ReferenceSearch(left, right, caseSensitive);
        // Percent encoding keeps line breaks and accented letters readable in the failure message.
        const QByteArray context = "round " + QByteArray::number(round) + ": left " +
                                   leftUtf8.toPercentEncoding() + ", right " +
                                   rightUtf8.toPercentEncoding();
        QVERIFY2(search.RightItemsDone() == static_cast<size_t>(TReferenceList(right).Count()),
                 context.constData());
        QVERIFY2(FromUtf8(search.RemainingLeft()) == expected.remaining, context.constData());
        // The log has CR LF between its lines and none after the last, just as join gives it.
        QVERIFY2(FromUtf8(search.LogText()) == expected.removed.join("\r\n"), context.constData());
        QVERIFY2(search.RemovedCount() == static_cast<size_t>(expected.removed.size()),
                 context.constData());
        // Deleting an empty item takes its break out of the text, so the list can have changed
        // while RemovedCount is still 0.
        QVERIFY2(search.LeftChanged() == (expected.remaining != left), context.constData());
        QString outcomes;
        // Miss is asked only about right items that deleted nothing. The letters are those of
        // ReferenceSearch, so this checks the fate of each right item and not just the totals.
        for (size_t j = 0; j < search.RightCount(); ++j)
            outcomes += search.Deleted(j)                                            ? u'D'
                        : search.Miss(j) == TDuplicateSearch::TMiss::EqualItemsTaken ? u'T'
                                                                                     : u'N';
        QVERIFY2(outcomes == expected.outcomes, context.constData());
    }
}

// Lists long enough to be searched in many partitions and on several threads, with the lines
// given or found, against a plain search in order with one queue of left positions per text.
void TestDuplicateSearch::largeListsAgreeWithTheSearchInOrder_data() {
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("breaksGiven");
    QTest::newRow("case sensitive, lines given") << true << true;
    QTest::newRow("case insensitive, lines found") << false << false;
}

void TestDuplicateSearch::largeListsAgreeWithTheSearchInOrder() {
    QFETCH(bool, caseSensitive);
    QFETCH(bool, breaksGiven);
    QRandomGenerator random(99);
    // Few distinct texts in two cases, so that items repeat, chains run long and run out.
    const auto randomItem = [&random] {
        // There are 60000 numbers in two spellings, so 300000 items give about 2.5 copies of a
        // text when case matters and about 5 when it does not.
        std::string item = "Item" + std::to_string(random.bounded(60000));
        if (random.bounded(2))
            item[0] = 'i';
        return item;
    };
    std::string left;
    std::string right;
    std::vector<std::uint32_t> leftBreaks;
    std::vector<std::uint32_t> rightBreaks;
    std::vector<std::string> leftItems;
    for (int i = 0; i < 300000; ++i) {
        leftItems.push_back(randomItem());
        left += leftItems.back() + "\r\n";
        // A break is recorded as the offset just past its CR LF, which is where the next item
        // starts. A first item "Item5" takes 5 bytes, so its entry is 7.
        leftBreaks.push_back(static_cast<std::uint32_t>(left.size()));
        right += randomItem() + "\r\n";
        rightBreaks.push_back(static_cast<std::uint32_t>(right.size()));
    }
    // The same folding is applied to left and right items, so equal keys mean equal items under
    // the chosen rule. The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    const auto key = [caseSensitive](std::string text) {
        if (!caseSensitive)
            for (char &c : text)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    // Positions are added in rising order, so the front of each queue is the topmost equal item
    // not yet deleted.
    std::unordered_map<std::string, std::deque<size_t>> remaining;
    for (size_t i = 0; i < leftItems.size(); ++i)
        remaining[key(leftItems[i])].push_back(i);
    // The right item that deleted each left item, or none.
    constexpr size_t None = ~size_t{0};
    std::vector<size_t> deletedBy(leftItems.size(), None);
    std::string expectedLog;
    size_t start = 0;
    for (size_t j = 0; j < rightBreaks.size(); ++j) {
        // The item runs from the previous break offset to two bytes before its own, which leaves
        // out the CR LF. start has to move on before the miss check below, or a miss would make
        // the next item begin too early.
        const auto it = remaining.find(key(right.substr(start, rightBreaks[j] - 2 - start)));
        start = rightBreaks[j];
        // A text that was never on the left has no entry, and one whose copies are all taken has
        // an empty queue. Both are misses.
        if (it == remaining.end() || it->second.empty())
            continue;
        deletedBy[it->second.front()] = j;
        // The left item's spelling is logged, which can differ from the right item's when case is
        // ignored.
        expectedLog += leftItems[it->second.front()] + "\r\n";
        it->second.pop_front();
    }
    std::string expectedRemaining;
    for (size_t i = 0; i < leftItems.size(); ++i)
        if (deletedBy[i] == None)
            expectedRemaining += leftItems[i] + "\r\n";
    // The left items that the first rightItems right items delete.
    const auto expectedDeleted = [&deletedBy](size_t rightItems) {
        std::vector<std::uint32_t> items;
        // None is the largest size_t, so left items that nobody deleted fail this comparison for
        // any number of right items. The result is in rising left order, and DeletedLeftItems has
        // to give the same order.
        for (size_t i = 0; i < deletedBy.size(); ++i)
            if (deletedBy[i] < rightItems)
                items.push_back(static_cast<std::uint32_t>(i));
        return items;
    };

    // Both ways of building the search must lead to the same results: one is given the break
    // offsets, the other has to find the breaks itself.
    std::unique_ptr<TDuplicateSearch> search =
        breaksGiven ? std::make_unique<TDuplicateSearch>(left, leftBreaks, right, rightBreaks,
                                                         caseSensitive)
                    : std::make_unique<TDuplicateSearch>(left, right, caseSensitive);
    // Known before the steps, for the whole run or a part of it.
    QVERIFY(search->DeletedLeftItems(rightBreaks.size()) == expectedDeleted(rightBreaks.size()));
    // Asks about a run that would stop after 123457 right items, so left items deleted by later
    // ones must not appear. No step has been taken yet.
    QVERIFY(search->DeletedLeftItems(123457) == expectedDeleted(123457));
    while (!search->Finished())
        search->Advance(1000);
    QVERIFY(search->RemainingLeft() == expectedRemaining);
    // Takes off the break after the last line, as LogText ends without one. This relies on the log
    // not being empty, which the many repeated texts ensure.
    expectedLog.resize(expectedLog.size() - 2);
    QVERIFY(search->LogText() == expectedLog);
}

// Each row gives both lists, the case rule, and then the expected left text, log and count of
// logged items.
void TestDuplicateSearch::edgeCases_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<int>("removedCount");

    QTest::newRow("right list empty") << "a\r\nb\r\n"
                                      << "" << true << "a\r\nb\r\n"
                                      << "" << 0;
    QTest::newRow("both empty") << ""
                                << "" << false << ""
                                << "" << 0;
    QTest::newRow("left empty") << ""
                                << "a\r\n"
                                << true << ""
                                << "" << 0;
    QTest::newRow("one of two equal items") << "a\r\na\r\n"
                                            << "a\r\n"
                                            << true << "a\r\n"
                                            << "a" << 1;
    QTest::newRow("two of three equal items") << "a\r\na\r\na\r\n"
                                              << "a\r\na\r\n"
                                              << true << "a\r\n"
                                              << "a\r\na" << 2;
    QTest::newRow("topmost equal item goes") << "b\r\na\r\nb\r\n"
                                             << "b\r\n"
                                             << true << "a\r\nb\r\n"
                                             << "b" << 1;
    // The first "a" on the right takes the only copy, and the other two find nothing more to
    // delete.
    QTest::newRow("more right copies than left ones") << "a"
                                                      << "a\r\na\r\na" << true << ""
                                                      << "a" << 1;
    QTest::newRow("insensitive: ABC equals abc") << "ABC\r\n"
                                                 << "abc\r\n"
                                                 << false << ""
                                                 << "ABC" << 1;
    QTest::newRow("sensitive: ABC differs from abc") << "ABC\r\n"
                                                     << "abc\r\n"
                                                     << true << "ABC\r\n"
                                                     << "" << 0;
    QTest::newRow("insensitive: accented letters keep their case") << "É\r\n"
                                                                   << "é\r\n"
                                                                   << false << "É\r\n"
                                                                   << "" << 0;
    // In ASCII the backquote and "{" lie just outside a-z, exactly 32 above "@" and "[". A fold
    // that reached one code too far would make them equal and delete the upper two items instead
    // of the lower two.
    QTest::newRow("insensitive: only a-z fold, not the codes next to them")
        << "`\r\n{\r\n@\r\n[\r\n"
        << "@\r\n[\r\n"
        << false << "`\r\n{\r\n"
        << "@\r\n[" << 2;
    // "abc" comes first and must not match on its first two letters; "AB" then deletes "ab".
    QTest::newRow("insensitive: different lengths never equal") << "ab\r\n"
                                                                << "abc\r\nAB\r\n"
                                                                << false << ""
                                                                << "ab" << 1;
    // The first "A" deletes the topmost "a" and the second deletes the "A" that is then on top.
    // The log therefore shows two spellings although the right list has one.
    QTest::newRow("insensitive: the left item's own text is logged") << "a\r\nA\r\na\r\n"
                                                                     << "A\r\nA\r\n"
                                                                     << false << "a\r\n"
                                                                     << "a\r\nA" << 2;
    // The items are 37 bytes long, which is not a multiple of 8, so a comparison in 8-byte words
    // has a tail of 5 bytes that must be folded too.
    QTest::newRow("insensitive: long items differing at the end")
        << "abcdefghijklmnopqrstuvwxyz0123456789x\r\n"
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789X\r\n"
        << false << ""
        << "abcdefghijklmnopqrstuvwxyz0123456789x" << 1;
    // Only the 37th byte differs, so a comparison that left out the tail would take the items for
    // equal.
    QTest::newRow("long items differing only in the last byte")
        << "abcdefghijklmnopqrstuvwxyz0123456789x\r\n"
        << "abcdefghijklmnopqrstuvwxyz0123456789y\r\n"
        << true << "abcdefghijklmnopqrstuvwxyz0123456789x\r\n"
        << "" << 0;
    // Both left items go, but the count is 1 because the empty one is not logged.
    QTest::newRow("empty item deleted, not logged") << "\r\nx\r\n"
                                                    << "\r\nx\r\n"
                                                    << true << ""
                                                    << "x" << 1;
    // The text changes while the log and the count stay empty, so LeftChanged cannot be derived
    // from the count.
    QTest::newRow("empty right item deletes silently") << "x\r\n\r\ny\r\n"
                                                       << "\r\n"
                                                       << true << "x\r\ny\r\n"
                                                       << "" << 0;
    QTest::newRow("deleted last item without a break leaves the break before it")
        << "a\r\nb"
        << "b" << true << "a\r\n"
        << "b" << 1;
    QTest::newRow("kept last item keeps having no break") << "a\r\nb"
                                                          << "a" << true << "b"
                                                          << "a" << 1;
    QTest::newRow("every item deleted") << "a\r\nb"
                                        << "b\r\na" << true << ""
                                        << "b\r\na" << 2;
    // The left list has two items, "a" and an empty one. The last break ends the empty item and
    // does not begin a third.
    QTest::newRow("final empty item") << "a\r\n\r\n"
                                      << "\r\n"
                                      << true << "a\r\n"
                                      << "" << 0;
    // The LF after "a" comes back as CR LF, while "c" had no break and gets none.
    QTest::newRow("lone LF and CR end items; the rest is written with CR LF")
        << "a\nb\rc"
        << "b" << true << "a\r\nc"
        << "b" << 1;
    // The left items are "a", an empty one and "b". The empty right item takes the middle one,
    // which would not exist if LF CR were read as one break.
    QTest::newRow("LF CR is two breaks") << "a\n\rb\r\n"
                                         << "\r\nb" << true << "a\r\n"
                                         << "b" << 1;
    // The lengths are given because a plain literal would end at the first NUL. The items differ
    // only after the NUL, so a comparison that stopped there would delete the wrong one.
    QTest::newRow("NUL inside items")
        << QString::fromUtf8("a\0b\r\na\0c\r\n", 10) << QString::fromUtf8("a\0c", 3) << true
        << QString::fromUtf8("a\0b\r\n", 5) << QString::fromUtf8("a\0c", 3) << 1;
}

void TestDuplicateSearch::edgeCases() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, remaining);
    QFETCH(QString, removed);
    QFETCH(int, removedCount);
    const QByteArray leftUtf8 = left.toUtf8();
    const QByteArray rightUtf8 = right.toUtf8();
    TDuplicateSearch search({leftUtf8.constData(), static_cast<size_t>(leftUtf8.size())},
                            {rightUtf8.constData(), static_cast<size_t>(rightUtf8.size())},
                            caseSensitive);
    // Far more steps than there are items: the search must end at the last right item without
    // running past it or overflowing.
    search.Advance(SIZE_MAX);
    QVERIFY(search.Finished());
    QCOMPARE(FromUtf8(search.RemainingLeft()), remaining);
    QCOMPARE(FromUtf8(search.LogText()), removed);
    QCOMPARE(search.RemovedCount(), static_cast<size_t>(removedCount));
    // Rows in which nothing is deleted use CR LF throughout, so comparing the texts also tells
    // whether an item went.
    QCOMPARE(search.LeftChanged(), remaining != left);
}

// The right list in the test has six items, so each number of steps must stay below 6 for the
// search to be unfinished.
void TestDuplicateSearch::stoppingMidwayKeepsWhatWasDone_data() {
    QTest::addColumn<int>("steps");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("all but one") << 5;
}

void TestDuplicateSearch::stoppingMidwayKeepsWhatWasDone() {
    QFETCH(int, steps);
    // After three steps "b" has deleted the second item, "x" has missed and "a" has deleted the
    // first. What is left is "c\r\nb\r\na\r\nd", the log is "b\r\na" and the count is 2.
    const QString left = "a\r\nb\r\nc\r\nb\r\na\r\nd";
    const QString right = "b\r\nx\r\na\r\nb\r\nd\r\nc\r\n";
    const QByteArray leftUtf8 = left.toUtf8();
    const QByteArray rightUtf8 = right.toUtf8();
    TDuplicateSearch search({leftUtf8.constData(), static_cast<size_t>(leftUtf8.size())},
                            {rightUtf8.constData(), static_cast<size_t>(rightUtf8.size())}, true);
    search.Advance(static_cast<size_t>(steps));
    // Right items that find nothing count as done too, so this is the number of steps and not of
    // deletions.
    QCOMPARE(search.RightItemsDone(), static_cast<size_t>(steps));
    QVERIFY(!search.Finished());
    const TReferenceResult expected = ReferenceSearch(left, right, true, steps);
    QCOMPARE(FromUtf8(search.RemainingLeft()), expected.remaining);
    QCOMPARE(FromUtf8(search.LogText()), expected.removed.join("\r\n"));
    QCOMPARE(search.RemovedCount(), static_cast<size_t>(expected.removed.size()));
}

// Enough items to make the index probe past collisions and follow chains of 30 equal items, and
// an item far longer than any word-at-a-time step.
void TestDuplicateSearch::manyItemsAndLongItems() {
    std::string left;
    std::string right;
    std::string expectedRemaining;
    const std::string longItem(100000, 'q');
    for (int i = 0; i < 30000; ++i) {
        // Gives 1000 different texts with 30 copies each, the copies 1000 items apart.
        const std::string item = "item" + std::to_string(i % 1000);
        left += item + "\r\n";
        // Every tenth text is asked for twice.
        if (i % 10 == 0 && i < 1000)
            right += item + "\r\n" + item + "\r\n";
    }
    // The long item comes last and has no break, so deleting it leaves the break of the item
    // before it.
    left += longItem;
    right += longItem + "\r\n";
    // Each asked item loses its first two copies, at i and i + 1000.
    for (int i = 0; i < 30000; ++i) {
        const int key = i % 1000;
        // Item "item10", for example, stands at 10, 1010, 2010 and so on; the two requests take 10
        // and 1010, and the copies from 2010 on stay.
        if (!(key % 10 == 0 && i < 2000))
            expectedRemaining += "item" + std::to_string(key) + "\r\n";
    }
    TDuplicateSearch search(left, right, false);
    search.Advance(SIZE_MAX);
    // 100 texts asked for twice make 200, and the long item is one more.
    QCOMPARE(search.RemovedCount(), static_cast<size_t>(201));
    QVERIFY(search.RemainingLeft() == expectedRemaining);
    QVERIFY(search.LogText().ends_with("item990\r\n" + longItem));
}

void TestDuplicateSearch::logLinesFollowTheDeletedItems() {
    TDuplicateSearch search("a\r\nb\r\n", "b\r\nc\r\n\r\na", true);
    QVERIFY(!search.HasLogLines());
    // Stops after "b", which deletes, and "c", which misses, so the log holds one line although
    // two right items are still to come.
    search.Advance(2);
    QCOMPARE(search.LogText(), std::string_view("b"));
    search.AddLogLine("----");
    // A break goes between the lines of the log, and the breaks inside an added line are kept. The
    // line that starts with CR LF therefore shows as a blank line before "summary".
    search.AddLogLine("\r\nsummary");
    QCOMPARE(search.LogText(), std::string_view("b\r\n----\r\n\r\nsummary"));

    TDuplicateSearch nothingDeleted("a\r\n", "x\r\n", true);
    nothingDeleted.Advance(SIZE_MAX);
    QVERIFY(!nothingDeleted.HasLogLines());
    // An empty line still counts as a line although the text stays empty, so HasLogLines cannot go
    // by the length of LogText.
    nothingDeleted.AddLogLine("");
    QVERIFY(nothingDeleted.HasLogLines());
    QCOMPARE(nothingDeleted.LogText(), std::string_view());
}

// Runs the tests with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDuplicateSearch)
#include "tst_duplicatesearch.moc"
