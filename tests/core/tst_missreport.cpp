/*
 * Runs a duplicate search over two small texts and checks which right items its report lists as
 * unmatched, and which of those it explains by a left item. ReportOf does the search and the
 * report, with the near misses looked for either before or after the run; Explanations and
 * KindsName turn the result into strings such as "1:0:ends" that the tables can state. Both ways
 * of looking share their tables and must give equal reports. One test calls FindNearMisses
 * directly, and others cut the hashes down to a few bits or use lists of 450000 items.
 */
#include "core/DuplicateSearch.h"
#include "core/EarlyNearMisses.h"
#include "core/MissReport.h"

#include <QStringList>
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string Utf8Of(const QString &text) {
    return text.toStdString();
}

// The order is fixed, whatever the order in which kinds were found: blanks and case together give
// "ends+case". No kinds give an empty string.
QString KindsName(TNearMissKinds kinds) {
    QStringList names;
    if (kinds & BlanksAtEnds)
        names += QStringLiteral("ends");
    if (kinds & UnicodeForm)
        names += QStringLiteral("unicode");
    if (kinds & LetterCase)
        names += QStringLiteral("case");
    return names.join(u'+');
}

// "right:left:why" for every explained miss, indexes from 0.
QStringList Explanations(const TMissReport &report) {
    QStringList lines;
    // Kinds is read only for near misses; for an item whose equals are taken the word "taken"
    // stands in its place. The strings keep the report's order, so comparing them checks that
    // order too.
    for (const TMissReport::TExplained &explained : report.Explained)
        lines += QStringLiteral("%1:%2:%3")
                     .arg(explained.Right)
                     .arg(explained.Left)
                     .arg(explained.Reason == TMissReport::TReason::EqualItemsTaken
                              ? QStringLiteral("taken")
                              : KindsName(explained.Kinds));
    return lines;
}

QList<int> Unmatched(const TMissReport &report) {
    QList<int> items;
    for (const std::uint32_t j : report.Unmatched)
        items += static_cast<int>(j);
    return items;
}

// The window looks for the near misses of the items nothing equals before the run processes its
// items (early); the command line only once it has.
enum class TLook { AfterTheRun, Early };

// The early look must be made and finished before Advance, while the search has processed nothing.
// SIZE_MAX sets no practical limit on the step, so a single call does for the whole run. The early
// object is declared after the search it was built on and is therefore destroyed before it.
// hashBits keeps all bits of a hash unless a test wants different keys to collide.
TMissReport ReportOf(const std::string &left, const std::string &right, bool caseSensitive,
                     TLook look = TLook::AfterTheRun, std::uint64_t hashBits = ~std::uint64_t{0}) {
    TDuplicateSearch search(left, right, caseSensitive, hashBits);
    std::optional<TEarlyNearMisses> early;
    if (look == TLook::Early) {
        early.emplace(search);
        early->Find();
    }
    search.Advance(SIZE_MAX);
    return early ? ReportMisses(search, *early) : ReportMisses(search);
}

} // namespace

// Which right items of "Find duplicates" found nothing, and which of them nearly match a left
// item, by which normalizations.
class TestMissReport : public QObject {
    Q_OBJECT

private slots:
    void explainsMisses_data();
    void explainsMisses();
    // Borrows the rows of explainsMisses, so a case added there is checked both ways.
    void earlyLookGivesTheSameReport_data() { explainsMisses_data(); }
    void earlyLookGivesTheSameReport();
    // Borrows the hash widths only; the lists are the test's own.
    void earlyLookWhenTextsDenyHashedAnswers_data() { keysSharingAHashAreToldApart_data(); }
    void earlyLookWhenTextsDenyHashedAnswers();
    void everyBlankAndInvisibleCharacterAtEitherEnd_data();
    void everyBlankAndInvisibleCharacterAtEitherEnd();
    void bytesThatAreNotUtf8NearlyMatchNothing();
    void keysSharingAHashAreToldApart_data();
    void keysSharingAHashAreToldApart();
    void largeListsOnSeveralThreads_data();
    void largeListsOnSeveralThreads();

private:
    // Runs a row of explainsMisses' table.
    void CheckExplanations(TLook look);
};

// Indexes count from 0. A right item that is in unmatched but not in explained was found to have
// neither an equal nor a near left item.
void TestMissReport::explainsMisses_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("unmatched");
    QTest::addColumn<QStringList>("explained");

    const QString e = QStringLiteral("caf\u00E9");            // composed
    const QString eDecomposed = QStringLiteral("cafe\u0301"); // e and a combining acute

    QTest::newRow("exact matches leave nothing unmatched") << "a\nb\nc\n"
                                                           << "c\na\n"
                                                           << true << QList<int>{} << QStringList{};
    QTest::newRow("a-z folded is a match in the insensitive mode")
        << "Alice\n"
        << "aLICE\n"
        << false << QList<int>{} << QStringList{};
    QTest::newRow("nothing near") << "alice\n"
                                  << "bob\n"
                                  << true << QList<int>{0} << QStringList{};
    QTest::newRow("blanks at the ends") << "alice@example.com\nbob\n"
                                        << "bob\n  alice@example.com\t\n"
                                        << true << QList<int>{1} << QStringList{"1:0:ends"};
    QTest::newRow("the left item has the blanks")
        << "x\n alice \n"
        << "alice\n"
        << true << QList<int>{0} << QStringList{"0:1:ends"};
    // This mode ignores a-z case anyway, so the case difference is not named as a reason: "ends"
    // alone is expected.
    QTest::newRow("insensitive: blanks on the left item, a-z case on the right")
        << "x\n\talice\n"
        << "ALICE\n"
        << false << QList<int>{0} << QStringList{"0:1:ends"};
    QTest::newRow("insensitive: blanks and a-z case on the right item")
        << "alice\n"
        << "ALICE \n"
        << false << QList<int>{0} << QStringList{"0:0:ends"};
    QTest::newRow("decomposed against composed")
        << e + "\n"
        << eDecomposed + "\n"
        << true << QList<int>{0} << QStringList{"0:0:unicode"};
    QTest::newRow("composed against decomposed")
        << eDecomposed + "\n"
        << e + "\n"
        << false << QList<int>{0} << QStringList{"0:0:unicode"};
    // U+212A also folds to k, but form C turns it into K by itself, so letter case must not be
    // named.
    QTest::newRow("Kelvin sign is K in form C")
        << "K\n"
        << "\u212A\n"
        << true << QList<int>{0} << QStringList{"0:0:unicode"};
    QTest::newRow("sensitive: a-z case") << "alice@example.com\n"
                                         << "Alice@Example.com\n"
                                         << true << QList<int>{0} << QStringList{"0:0:case"};
    QTest::newRow("insensitive: case beyond a-z")
        << "s\u00F8ren@example.dk\n"
        << "S\u00D8REN@example.dk\n"
        << false << QList<int>{0} << QStringList{"0:0:case"};
    // Seven letters against six: comparing letter by letter would fail, while full case folding
    // makes both "strasse".
    QTest::newRow("insensitive: sharp s folds to ss")
        << "STRASSE\n"
        << "stra\u00DFe\n"
        << false << QList<int>{0} << QStringList{"0:0:case"};
    // Lower-casing would keep the final ς apart from σ. Case folding turns Σ, σ and ς into the
    // same letter.
    QTest::newRow("sensitive: final sigma") << "\u039F\u0394\u039F\u03A3\n"
                                            << "\u03BF\u03B4\u03BF\u03C2\n"
                                            << true << QList<int>{0} << QStringList{"0:0:case"};
    QTest::newRow("two at once: blanks and case")
        << "S\u00D8REN\n"
        << "\u00A0s\u00F8ren \n"
        << false << QList<int>{0} << QStringList{"0:0:ends+case"};
    QTest::newRow("three at once") << "CAF\u00C9\n"
                                   << "\u200B" + eDecomposed + " \n"
                                   << true << QList<int>{0} << QStringList{"0:0:ends+unicode+case"};
    QTest::newRow("a difference in the middle is no near miss")
        << "alice\na b\n"
        << "al ice\na\u00A0b\nALICE\n"
        << true << QList<int>{0, 1, 2} << QStringList{"2:0:case"};
    // The right list has three empty items and the left only one, yet the surplus is not listed as
    // unmatched.
    QTest::newRow("empty right items are never reported") << "a\n\n"
                                                          << "\n\na\n\n"
                                                          << true << QList<int>{} << QStringList{};
    // Trimmed, these items are empty, as are both left ones. Equal empty keys must not count as
    // near.
    QTest::newRow("blanks alone are unmatched but near nothing")
        << "\n \n"
        << "\t\n\u00A0\n"
        << true << QList<int>{0, 1} << QStringList{};
    // Right items 0 and 1 use up both left copies. Item 2 finds none free and names left item 2,
    // not 0.
    QTest::newRow("more copies on the right: the last equal left item is named")
        << "a\nb\na\n"
        << "a\na\na\n"
        << true << QList<int>{2} << QStringList{"2:2:taken"};
    // The second right "a" is near " a" by its blanks, but the equal item already taken at 0 is
    // the reason given.
    QTest::newRow("taken comes before a near miss")
        << "a\n a\n"
        << "a\na\n"
        << true << QList<int>{1} << QStringList{"1:0:taken"};
    QTest::newRow("insensitive: taken by an item of another case")
        << "Abc\n"
        << "ABC\nabc\n"
        << false << QList<int>{1} << QStringList{"1:0:taken"};
    // Left 0 is already matched by right 0, but is still named for "A". " A" at 2 is just as near,
    // only further down.
    QTest::newRow("the topmost near left item, deleted or not")
        << "a\nx\n A\n"
        << "a\nA\n"
        << true << QList<int>{1} << QStringList{"1:0:case"};
    // Right 3, "zz", is the gap: it is unmatched but has no explanation, so the explained indexes
    // go from 2 to 4.
    QTest::newRow("explanations in right order, both reasons mixed")
        << "b\nc\n"
        << "c\nc\n B\nzz\n c \n"
        << true << QList<int>{1, 2, 3, 4} << QStringList{"1:1:taken", "2:0:ends+case", "4:1:ends"};
    QTest::newRow("lone CR and CR LF breaks") << "one\rtwo\r\nthree"
                                              << "ONE\r\nTwo\rthree " << true << QList<int>{0, 1, 2}
                                              << QStringList{"0:0:case", "1:1:case", "2:2:ends"};
}

// QFETCH reads the row QtTest is on, so this helper works for any slot whose table has these five
// columns.
void TestMissReport::CheckExplanations(TLook look) {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, unmatched);
    QFETCH(QStringList, explained);
    const TMissReport report = ReportOf(Utf8Of(left), Utf8Of(right), caseSensitive, look);
    QCOMPARE(Unmatched(report), unmatched);
    QCOMPARE(Explanations(report), explained);
}

void TestMissReport::explainsMisses() {
    CheckExplanations(TLook::AfterTheRun);
}

void TestMissReport::earlyLookGivesTheSameReport() {
    CheckExplanations(TLook::Early);
}

// With hashes shared, the run finds most items equal to some left item by their hashes, until
// the texts deny it: the early look then missed them, and the report must look them up.
void TestMissReport::earlyLookWhenTextsDenyHashedAnswers() {
    QFETCH(quint64, hashBits);
    // In the sensitive mode right 3 and 5 match left 0 and 5. "alice" is near ALICE at 1 and "
    // alice" at 3, and the upper one is named. The second "bob" finds left 0 taken. "dave" is
    // unmatched and near nothing, so it is missing from expected. None of this may depend on the
    // hash width or the time of the look.
    const std::string left = "bob\nALICE\ncarol\n alice\nBOB\nx\n";
    const std::string right = "dave\nalice\nBob\nbob\nbob\nx\n carol\n";
    const QStringList expected = {"1:1:case", "2:0:case", "4:0:taken", "6:2:ends"};
    for (const TLook look : {TLook::AfterTheRun, TLook::Early}) {
        const TMissReport report = ReportOf(left, right, true, look, hashBits);
        QCOMPARE(Unmatched(report), (QList<int>{0, 1, 2, 4, 6}));
        QCOMPARE(Explanations(report), expected);
    }
}

void TestMissReport::everyBlankAndInvisibleCharacterAtEitherEnd_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("trimmed");
    // All codes fit into one UTF-16 unit, as QString(QChar) needs.
    const struct {
        const char *name;
        char16_t code;
        bool trimmed;
    } characters[] = {
        {"space", u' ', true},
        {"tab", u'\t', true},
        {"no-break space", 0x00A0, true},
        {"zero width space", 0x200B, true},
        {"zero width non-joiner", 0x200C, true},
        {"zero width joiner", 0x200D, true},
        {"word joiner", 0x2060, true},
        {"byte-order mark", 0xFEFF, true},
        // Not among them: an ideographic space, a soft hyphen, a line tabulation.
        {"ideographic space", 0x3000, false},
        {"soft hyphen", 0x00AD, false},
        {"line tabulation", 0x000B, false},
    };
    for (const auto &c : characters)
        QTest::newRow(c.name) << QString(QChar(c.code)) << c.trimmed;
}

void TestMissReport::everyBlankAndInvisibleCharacterAtEitherEnd() {
    QFETCH(QString, character);
    QFETCH(bool, trimmed);
    // One character in front, one behind, then two in front and one behind, so trimming has to
    // repeat and to work at both ends. With the byte-order mark the right text itself starts with
    // EF BB BF; if that were dropped, item 0 would equal a left item and not be unmatched. The
    // left items stand in reverse order, which gives the pairs 0:2, 1:1 and 2:0.
    const QString right = character + "left@example.com\n" + "right@example.com" + character +
                          "\n" + character + character + "both" + character + "\n";
    const TMissReport report =
        ReportOf(Utf8Of("both\nright@example.com\nleft@example.com\n"), Utf8Of(right), true);
    QCOMPARE(Unmatched(report), (QList<int>{0, 1, 2}));
    const QStringList expected =
        trimmed ? QStringList{"0:2:ends", "1:1:ends", "2:0:ends"} : QStringList{};
    QCOMPARE(Explanations(report), expected);
}

// A list read from a file may keep bytes that are not UTF-8; such an item is never normalized,
// on either side, and never taken for a near miss.
void TestMissReport::bytesThatAreNotUtf8NearlyMatchNothing() {
    // In the insensitive mode CAF\xE9 equals caf\xE9, as a-z is folded byte by byte, and OK equals
    // ok. That leaves "\xC3 ", which differs from " \xC3" by blanks alone and still gets no
    // explanation.
    const std::string left = "caf\xE9\nok\n \xC3\n";
    const std::string right = "CAF\xE9\n\xC3 \nOK\n";
    for (const bool caseSensitive : {true, false}) {
        const TMissReport report = ReportOf(left, right, caseSensitive);
        QCOMPARE(Unmatched(report), caseSensitive ? (QList<int>{0, 1, 2}) : (QList<int>{1}));
        const QStringList expected = caseSensitive ? QStringList{"2:1:case"} : QStringList{};
        QCOMPARE(Explanations(report), expected);
    }
}

void TestMissReport::keysSharingAHashAreToldApart_data() {
    QTest::addColumn<quint64>("hashBits");
    // The value is a mask for the bits kept: 0 gives all keys the same hash, 1 leaves two possible
    // hashes and 3 leaves four.
    QTest::newRow("full hashes") << ~quint64(0);
    QTest::newRow("one hash for all") << quint64(0);
    QTest::newRow("hashes of 1 bit") << quint64(1);
    QTest::newRow("hashes of 2 bits") << quint64(3);
}

// Every key of these lists may share one hash: only the texts tell them apart.
void TestMissReport::keysSharingAHashAreToldApart() {
    QFETCH(quint64, hashBits);
    const TTextItems left(std::string_view("bob\nALICE\ncarol\n alice\nBOB\n"));
    const TTextItems right(std::string_view("dave\nalice\nBob\neve\n"));
    // Indexes of right items. "Bob" is near both bob at 0 and BOB at 4 and must get 0; "dave" and
    // "eve" get no entry, even when all keys share a hash.
    const std::uint32_t asked[] = {0, 1, 2, 3};
    QStringList found;
    for (const TNearMiss &miss : FindNearMisses(left, right, asked, true, hashBits))
        found +=
            QStringLiteral("%1:%2:%3").arg(miss.Right).arg(miss.Left).arg(KindsName(miss.Kinds));
    QCOMPARE(found, (QStringList{"1:1:case", "2:0:case"}));
}

void TestMissReport::largeListsOnSeveralThreads_data() {
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<TLook>("look");
    QTest::newRow("case sensitive") << true << TLook::AfterTheRun;
    QTest::newRow("case insensitive") << false << TLook::AfterTheRun;
    QTest::newRow("case sensitive, early") << true << TLook::Early;
    QTest::newRow("case insensitive, early") << false << TLook::Early;
}

// Enough items to be worked on by several threads: near misses planted at known places, some
// of them where a thread's share of either list ends, are found with the topmost left item.
void TestMissReport::largeListsOnSeveralThreads() {
    QFETCH(bool, caseSensitive);
    QFETCH(TLook, look);
    constexpr int Count = 450000;
    const auto item = [](int n) { return "item" + std::to_string(n) + "@example.com"; };
    std::vector<std::string> left;
    std::vector<std::string> right;
    // No right item equals or nearly matches a left one until the plants are put in, so anything
    // else in the report is an error.
    for (int i = 0; i < Count; ++i) {
        left.push_back(item(i));
        right.push_back("other" + std::to_string(i));
    }
    struct TPlant {
        int rightIndex;
        std::string rightText;
        int left;
        QString why;
    };
    const std::string upper = "ITEM" + std::to_string(Count / 4) + "@EXAMPLE.COM";
    // With Count / 4 at 112500, right 112499 pairs with left 112500, and right 225000 with left
    // 224999, so the two lie on either side of a cut; the first and last right items pair with
    // far-off left ones. In the insensitive mode the upper-case text alone would be an exact
    // match, so a tab keeps it a near miss. Rows must stay in order of rightIndex, as expected is
    // built in this order and the report goes by right index.
    const TPlant plants[] = {
        {0, "  " + item(Count - 1), Count - 1, "ends"},
        caseSensitive ? TPlant{Count / 4 - 1, upper, Count / 4, "case"}
                      : TPlant{Count / 4 - 1, upper + "\t", Count / 4, "ends"},
        {Count / 2, item(Count / 2 - 1) + "\xC2\xA0", Count / 2 - 1, "ends"},
        // A plain right item and a left one with blanks.
        {Count - 1, "plain", 7, "ends"},
    };
    left[7] = " plain ";
    for (const TPlant &plant : plants)
        right[static_cast<std::size_t>(plant.rightIndex)] = plant.rightText;
    // A second copy of a left item further down is not the topmost.
    left.push_back(item(Count / 4));
    const auto text = [](const std::vector<std::string> &items) {
        std::string joined;
        for (const std::string &each : items)
            joined += each + "\n";
        return joined;
    };

    const TMissReport report = ReportOf(text(left), text(right), caseSensitive, look);
    // The planted items count as well: being near a left item does not make them matched.
    QCOMPARE(report.Unmatched.size(), std::size_t{Count});
    QStringList expected;
    for (const TPlant &plant : plants)
        expected += QStringLiteral("%1:%2:%3").arg(plant.rightIndex).arg(plant.left).arg(plant.why);
    QCOMPARE(Explanations(report), expected);
}

QTEST_GUILESS_MAIN(TestMissReport)
#include "tst_missreport.moc"
