/*
 * Subtracts a right list from a left one with TStreamedSubtraction and holds the result against
 * TDuplicateSearch run on the decoded texts. SearchOfTheWindow and Streamed each turn the same two
 * files into a TOutcome, which CompareOutcomes checks field by field. Fixed cases pin down single
 * rules, and random and large lists repeat the comparison over encodings, memory budgets and piece
 * sizes. TMPDIR is set once, before the first test, to a folder that lasts as long as the test
 * object.
 */
#include "core/ByteLines.h"
#include "core/ByteView.h"
#include "core/DuplicateSearch.h"
#include "core/StreamedSubtraction.h"
#include "tests/core/StreamFixtures.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

// One run's result in a form both engines can fill: three texts with CR LF breaks, and the counts.
// Empty items are in neither Removed nor Unmatched.
struct TOutcome {
    QByteArray Remaining;
    QByteArray Removed;
    QByteArray Unmatched;
    std::uint64_t RemovedCount = 0;
    std::uint64_t LeftCount = 0;
    std::uint64_t NotFound = 0;
};

// The window's engine on the whole texts, as the files decode.
TOutcome SearchOfTheWindow(const QByteArray &leftFile, const QByteArray &rightFile,
                           bool caseSensitive) {
    const TDecodedText left = DecodeTextFile(View(leftFile));
    const TDecodedText right = DecodeTextFile(View(rightFile));
    TDuplicateSearch search(View(left.Text), View(right.Text), caseSensitive);
    // The results below are read after this single call, so it is given the largest step there is.
    search.Advance(SIZE_MAX);
    TOutcome outcome;
    outcome.Remaining = QByteArray::fromStdString(search.RemainingLeft());
    // The log text comes without a closing break, while the streamed side ends each removed item
    // with one. With no log lines nothing is added, or an empty result would turn into a lone
    // break.
    if (search.HasLogLines())
        outcome.Removed = QByteArray::fromStdString(std::string(search.LogText())) + "\r\n";
    for (std::size_t j = 0; j < search.RightCount(); ++j) {
        const std::string_view item = search.RightItems().Item(j);
        // An empty right item is left out even when it deleted nothing, so NotFound counts just
        // the items written to Unmatched.
        if (!search.Deleted(j) && !item.empty()) {
            outcome.Unmatched += QByteArray(item.data(), qsizetype(item.size())) + "\r\n";
            ++outcome.NotFound;
        }
    }
    outcome.RemovedCount = search.RemovedCount();
    outcome.LeftCount = std::uint64_t(CountNonEmptyItems(View(outcome.Remaining)));
    return outcome;
}

// Runs the streamed engine in its order of passes: the left list is scanned for its encoding, the
// right one counted, then the left written out against those counts, and last the right items'
// answers. With rightRereadable false the right list acts as a stream that cannot be read twice.
TOutcome Streamed(const QByteArray &leftFile, const QByteArray &rightFile,
                  const TSubtractionOptions &options, bool rightRereadable = true,
                  bool *onDisk = nullptr) {
    const auto left = ListOf(leftFile);
    const auto right = ListOf(rightFile, rightRereadable);
    const TListFacts leftFacts = ScanList(*left, options.PieceBytes);
    TStreamedSubtraction run(*left, *right, options);
    run.CountRight();
    TCollected remaining, removed, unmatched;
    run.WriteLeft(remaining, leftFacts.Format.Encoding);
    // Without this pass Removed and Unmatched stay empty, but the totals are still filled in;
    // callers then compare with withRight set to false.
    if (options.WantRight)
        run.WriteRight(&removed, &unmatched);
    if (onDisk)
        *onDisk = run.OnDisk();
    return {remaining.Text,       removed.Text,      unmatched.Text,
            run.Totals().Removed, run.Totals().Left, run.Totals().NotFound};
}

// A failed QCOMPARE returns from this helper only, so a caller goes on to its next comparison
// after the failure is recorded.
void CompareOutcomes(const TOutcome &streamed, const TOutcome &expected, bool withRight = true) {
    QCOMPARE(streamed.Remaining, expected.Remaining);
    QCOMPARE(streamed.RemovedCount, expected.RemovedCount);
    QCOMPARE(streamed.LeftCount, expected.LeftCount);
    QCOMPARE(streamed.NotFound, expected.NotFound);
    if (withRight) {
        QCOMPARE(streamed.Removed, expected.Removed);
        QCOMPARE(streamed.Unmatched, expected.Unmatched);
    }
}

// Items that repeat often, in both cases, with accents, blanks and empty ones.
QString RandomItems(QRandomGenerator &random, int count, const QString &lineBreaks) {
    static const QStringList pieces{"a", "A", "b", "B", "z", " ", "\u00E9", "\u00C9", "x"};
    QString text;
    for (int i = 0; i < count; ++i) {
        for (int length = random.bounded(4); length > 0; --length)
            text += pieces[random.bounded(int(pieces.size()))];
        // Every item but the last must have a break, or two items would run together; the last has
        // one half the time.
        if (i + 1 < count || random.bounded(2) == 0) {
            // Each letter of lineBreaks is one lot in the draw: n for LF, r for a lone CR,
            // anything else for CR LF. "nnnnc" therefore gives LF four times in five and CR LF
            // once.
            const QChar kind = lineBreaks[random.bounded(int(lineBreaks.size()))];
            text += kind == u'n'   ? QStringLiteral("\n")
                    : kind == u'r' ? QStringLiteral("\r")
                                   : QStringLiteral("\r\n");
        }
    }
    return text;
}

// A list's text in a file of an encoding: "utf-8", "mark" (UTF-8 with it), "utf-16le" (with
// its mark) or "8-bit" (Latin-1, which is Windows-1252 for these characters).
QByteArray FileIn(const QString &text, const QString &encoding) {
    if (encoding == u"utf-8")
        return text.toUtf8();
    if (encoding == u"mark")
        return "\xEF\xBB\xBF" + text.toUtf8();
    if (encoding == u"8-bit")
        return text.toLatin1();
    // Any name not matched above ends up here, so a misspelt encoding gives UTF-16LE without an
    // error.
    auto encode = QStringEncoder(QStringEncoder::Utf16LE, QStringConverter::Flag::WriteBom);
    return encode(text);
}

} // namespace

// "Find duplicates" streamed: what it leaves of the left list, the removed items in the log's
// order and the right items that found nothing are those of the window's engine on the whole
// texts, in memory and with the lists cut into pieces on disk, whatever the encodings, line
// breaks and reading pieces.
class tst_StreamedSubtraction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void cases_data();
    void cases();
    void sameAsTheWindowsEngine_data();
    void sameAsTheWindowsEngine();
    void rightListFoundNotToBeUtf8Late();
    void deepCutsOfALargeList();
    void rightListFromAStream();

private:
    // Filled by initTestCase and removed with the test object, after the last test, because TMPDIR
    // names this folder all that time.
    std::optional<QTemporaryDir> FTemporary;
};

void tst_StreamedSubtraction::initTestCase() {
    // Pieces on disk go to a folder of the test's own.
    FTemporary.emplace();
    QVERIFY(FTemporary->isValid());
    qputenv("TMPDIR", QFile::encodeName(FTemporary->path()));
}

void tst_StreamedSubtraction::cases_data() {
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QByteArray>("remaining");
    QTest::addColumn<QByteArray>("removed");
    QTest::addColumn<QByteArray>("unmatched");

    // The input breaks are LF here, yet the expected texts have CR LF: breaks are written as CR LF
    // whatever they were.
    QTest::newRow("topmost equal item goes")
        << QByteArray("b\na\nb\n") << QByteArray("b\n") << true << QByteArray("a\r\nb\r\n")
        << QByteArray("b\r\n") << QByteArray();
    QTest::newRow("each right item removes one")
        << QByteArray("a\na\na\n") << QByteArray("a\na\n") << true << QByteArray("a\r\n")
        << QByteArray("a\r\na\r\n") << QByteArray();
    // "abc" takes out "ABC", which is logged as the left list spells it. The accented capital C3
    // 89 and its small letter C3 A9 stay different, so one remains and the other is unmatched.
    QTest::newRow("ignoring case folds a-z only")
        << QByteArray("ABC\n\xC3\x89\n") << QByteArray("abc\n\xC3\xA9\n") << false
        << QByteArray("\xC3\x89\r\n") << QByteArray("ABC\r\n") << QByteArray("\xC3\xA9\r\n");
    // The blank left line goes, but shows up in neither the removed nor the unmatched text.
    QTest::newRow("an empty item is deleted without a word")
        << QByteArray("x\n\ny\n") << QByteArray("\n\n") << true << QByteArray("x\r\ny\r\n")
        << QByteArray() << QByteArray();
    QTest::newRow("deleted last item leaves the break before it")
        << QByteArray("a\nb") << QByteArray("b") << true << QByteArray("a\r\n")
        << QByteArray("b\r\n") << QByteArray();
    QTest::newRow("kept last item keeps having no break")
        << QByteArray("a\nb") << QByteArray("a") << true << QByteArray("b") << QByteArray("a\r\n")
        << QByteArray();
    // Traced in right order: "c" takes c, the empty item takes the blank line, "b" takes B as the
    // topmost equal item, "A" takes a, the second "b" takes the b still left, and "z" finds
    // nothing.
    QTest::newRow("removed items in right order, in the left list's case")
        << QByteArray("a\r\nB\r\n\r\nc\r\nb\r\n") << QByteArray("c\r\n\r\nb\r\nA\r\nb\r\nz\r\n")
        << false << QByteArray() << QByteArray("c\r\nB\r\na\r\nb\r\n") << QByteArray("z\r\n");
    // The first "x" takes X, "X" takes x, and the last "x" comes too late. It is reported in its
    // own spelling, not in that of the equal right item before it.
    QTest::newRow("a right item of a case that came later")
        << QByteArray("X\nx\n") << QByteArray("x\nX\nx\n") << false << QByteArray()
        << QByteArray("X\r\nx\r\n") << QByteArray("x\r\n");
}

void tst_StreamedSubtraction::cases() {
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, caseSensitive);
    QFETCH(QByteArray, remaining);
    QFETCH(QByteArray, removed);
    QFETCH(QByteArray, unmatched);

    TSubtractionOptions options;
    options.CaseSensitive = caseSensitive;
    options.WantRight = true;
    // Each case runs four times. Pieces of four bytes cut a right list such as "c\r\n\r\nb\r\n"
    // between the CR and LF of its second break, which must still count as one break.
    for (const std::size_t budget : {DefaultMemoryBudget, std::size_t(1)})
        for (const std::size_t pieceBytes : {std::size_t(4), DefaultPieceBytes}) {
            options.MemoryBudget = budget;
            options.PieceBytes = pieceBytes;
            const TOutcome outcome = Streamed(left, right, options);
            QCOMPARE(outcome.Remaining, remaining);
            QCOMPARE(outcome.Removed, removed);
            QCOMPARE(outcome.Unmatched, unmatched);
            // The window's engine is checked against the same row, so the expected texts written
            // above hold for both engines.
            CompareOutcomes(outcome, SearchOfTheWindow(left, right, caseSensitive));
        }
}

void tst_StreamedSubtraction::sameAsTheWindowsEngine_data() {
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("rightEncoding");
    QTest::addColumn<int>("budget");

    for (const bool caseSensitive : {true, false}) {
        const QString mode = caseSensitive ? "case-sensitive" : "ignoring case";
        for (const QString &encoding : QStringList{"utf-8", "mark", "utf-16le", "8-bit"}) {
            // The budget column is an int, so INT_MAX is the largest it can carry, far beyond what
            // lists of under 400 short items need.
            QTest::addRow("%s, right in %s, in memory", qPrintable(mode), qPrintable(encoding))
                << caseSensitive << encoding << int(INT_MAX);
            QTest::addRow("%s, right in %s, on disk", qPrintable(mode), qPrintable(encoding))
                << caseSensitive << encoding << 2000;
        }
    }
}

void tst_StreamedSubtraction::sameAsTheWindowsEngine() {
    QFETCH(bool, caseSensitive);
    QFETCH(QString, rightEncoding);
    QFETCH(int, budget);

    // Seeded from the row's own values and not from the clock, so a failing row can be run again
    // alone with the same lists.
    QRandomGenerator random(uint(budget) ^ (caseSensitive ? 1 : 2) ^ qHash(rightEncoding));
    TSubtractionOptions options;
    options.CaseSensitive = caseSensitive;
    options.WantRight = true;
    options.MemoryBudget = std::size_t(budget);
    for (int run = 0; run < 60; ++run) {
        // The left list is always UTF-8 and has no lone CR; the right one below adds lone CRs and
        // the row's encoding.
        const QByteArray left =
            FileIn(RandomItems(random, random.bounded(400), QStringLiteral("nnnnc")), "utf-8");
        const QByteArray right = FileIn(
            RandomItems(random, random.bounded(400), QStringLiteral("nnccr")), rightEncoding);
        // Either the default or 5 to 34 bytes, small enough to cut through items, accented letters
        // and breaks.
        options.PieceBytes = random.bounded(2) ? DefaultPieceBytes : 5 + random.bounded(30);
        CompareOutcomes(Streamed(left, right, options),
                        SearchOfTheWindow(left, right, caseSensitive));
        // Without the right items' answers.
        options.WantRight = false;
        // The same lists again, so that leaving out the right pass is shown to change neither the
        // remaining text nor the counts.
        CompareOutcomes(Streamed(left, right, options),
                        SearchOfTheWindow(left, right, caseSensitive), false);
        options.WantRight = true;
    }
}

// A right list without a mark is read as UTF-8 until a byte says otherwise, in memory and on
// disk; it is then read again in Windows-1252.
void tst_StreamedSubtraction::rightListFoundNotToBeUtf8Late() {
    // 100 lines of six bytes come before the last one, whose lone E9 is not valid UTF-8. In pieces
    // of 16 bytes it turns up in the 38th and last piece, after all the others have been read as
    // UTF-8.
    const QByteArray right = QByteArray("caf\xC3\xA9\n").repeated(100) + "caf\xE9\n";
    const QByteArray left = "caf\xC3\xA9\ncaf\xC3\x83\xC2\xA9\n";
    for (const std::size_t budget : {DefaultMemoryBudget, std::size_t(1)}) {
        TSubtractionOptions options;
        options.WantRight = true;
        options.MemoryBudget = budget;
        options.PieceBytes = 16;
        const TOutcome outcome = Streamed(left, right, options);
        CompareOutcomes(outcome, SearchOfTheWindow(left, right, true));
        // Both left items are found: "caf\xC3\x83\xC2\xA9" is what the UTF-8 bytes of "caf\xC3\xA9"
        // read as in Windows-1252.
        QCOMPARE(outcome.Remaining, QByteArray());
        // Read in Windows-1252, the last right line takes the first left item and one of the 100
        // equal lines takes the second. The other 99 find nothing.
        QCOMPARE(outcome.NotFound, std::uint64_t(99));
    }
}

// Pieces that never fit are cut again, down to the deepest cut, which memory takes whatever it
// costs.
void tst_StreamedSubtraction::deepCutsOfALargeList() {
    QRandomGenerator random(7);
    QByteArray left, right;
    // Numbers below 9000 over 30000 items repeat each about three times. The words differ in case,
    // so the case-sensitive run finds no match at all and the other run finds many.
    for (int i = 0; i < 30000; ++i) {
        left += "item " + QByteArray::number(random.bounded(9000)) +
                (random.bounded(3) ? "\n" : "\r\n");
        right += "ITEM " + QByteArray::number(random.bounded(9000)) + '\n';
    }
    for (const bool caseSensitive : {true, false}) {
        TSubtractionOptions options;
        options.CaseSensitive = caseSensitive;
        options.WantRight = true;
        options.MemoryBudget = 1;
        bool onDisk = false;
        CompareOutcomes(Streamed(left, right, options, true, &onDisk),
                        SearchOfTheWindow(left, right, caseSensitive));
        // Makes sure the comparison was made on the disk route; a run that stayed in memory would
        // give the same outcome and prove nothing about the cuts.
        QVERIFY(onDisk);
    }
}

// A right list read from a stream is copied as it is counted, and read again from the copy.
void tst_StreamedSubtraction::rightListFromAStream() {
    QByteArray left, right;
    // Left has 5000 different items, 20 times each. Right has 7000: the first 2000 come 15 times,
    // the others 14. All right items below 5000 find a match, which removes 2000 * 15 + 3000 * 14
    // = 72000. So 28000 stay on the left, and the 2000 * 14 = 28000 right items from 5000 up are
    // not found.
    for (int i = 0; i < 100000; ++i) {
        left += "left " + QByteArray::number(i % 5000) + '\n';
        right += "left " + QByteArray::number(i % 7000) + '\n';
    }
    for (const std::size_t budget : {DefaultMemoryBudget, std::size_t(10000)}) {
        TSubtractionOptions options;
        options.WantRight = true;
        options.MemoryBudget = budget;
        CompareOutcomes(Streamed(left, right, options, false),
                        SearchOfTheWindow(left, right, true));
    }
}

QTEST_GUILESS_MAIN(tst_StreamedSubtraction)
#include "tst_streamedsubtraction.moc"
