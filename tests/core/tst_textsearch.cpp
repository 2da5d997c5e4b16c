/*
 * Checks a substring search that folds a-z onto A-Z, run over UTF-16 code units and over UTF-8
 * bytes. A plain search written here serves as the reference: fixed rows, long repetitive texts
 * and random texts go through FindUnits and FindBytes, and the answers are compared with expected
 * positions or with the plain search. As the two forms count differently, a unit position becomes
 * a byte offset by taking the UTF-8 length of the text before it. A last table covers
 * IsWellFormedUtf16, which the random test uses to drop cut surrogate pairs.
 */
#include "core/TextSearch.h"
#include "tests/TestHelpers.h"

#include <QtTest>

#include <random>

namespace {

// Folds upwards by subtracting 32, so 'a' (97) becomes 'A' (65). The range check keeps neighbours
// apart: '{' (123) would otherwise turn into '[' (91). UTF-8 bytes from 0x80 up fall outside the
// range whether char is signed or not, so they pass unchanged.
template <typename Unit> Unit FoldAscii(Unit unit) {
    return (unit >= Unit('a') && unit <= Unit('z')) ? Unit(unit - 32) : unit;
}

// The search as its definition reads: every start in turn, every unit compared.
template <typename Unit>
std::size_t NaiveFind(const Unit *text, std::size_t size, std::size_t from, const Unit *needle,
                      std::size_t length, bool ignoreCase) {
    // Without this the inner loop would end at once with i equal to length, and an empty needle
    // would match at from.
    if (length == 0)
        return NotFound;
    // Adding on the left avoids size - length, which would wrap when the needle is longer than the
    // text. A start past the end skips the loop.
    for (std::size_t at = from; at + length <= size; ++at) {
        std::size_t i = 0;
        while (i < length && (ignoreCase ? FoldAscii(text[at + i]) == FoldAscii(needle[i])
                                         : text[at + i] == needle[i]))
            ++i;
        if (i == length)
            return at;
    }
    return NotFound;
}

std::size_t NaiveFindBytes(const QByteArray &text, std::size_t from, const QByteArray &needle,
                           bool ignoreCase) {
    return NaiveFind(text.constData(), std::size_t(text.size()), from, needle.constData(),
                     std::size_t(needle.size()), ignoreCase);
}

qsizetype NaiveFindUnits(const QString &text, qsizetype from, const QString &needle,
                         bool ignoreCase) {
    const std::size_t at = NaiveFind(text.utf16(), std::size_t(text.size()), std::size_t(from),
                                     needle.utf16(), std::size_t(needle.size()), ignoreCase);
    // FindUnits reports failure as -1 where the byte search uses NotFound, so the reference answer
    // is converted here.
    return at == NotFound ? -1 : qsizetype(at);
}

} // namespace

// The a-z-folding substring search on UTF-8 bytes and on UTF-16 code units.
class tst_TextSearch : public QObject {
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void longNearMissesStayExact_data();
    void longNearMissesStayExact();
    void agreesWithTheNaiveSearch();
    void wellFormedUtf16_data();
    void wellFormedUtf16();
};

void tst_TextSearch::examples_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("unitAt"); // -1: not found
    QTest::newRow("first") << "abcabc" << 0 << "b" << true << 1;
    QTest::newRow("from the next one") << "abcabc" << 2 << "b" << true << 4;
    QTest::newRow("none after from") << "abcabc" << 5 << "b" << true << -1;
    QTest::newRow("upper finds lower") << "abc" << 0 << "B" << true << 1;
    QTest::newRow("lower finds upper") << "ABC" << 0 << "bc" << true << 1;
    QTest::newRow("exact keeps case") << "abc" << 0 << "B" << false << -1;
    QTest::newRow("accented letters keep case") << "xé" << 0 << "É" << true << -1;
    QTest::newRow("accented letters found exactly") << "xÉ" << 0 << "É" << true << 1;
    QTest::newRow("Á is no fold of á") << "á" << 0 << "Á" << true << -1;
    // '{' is 0x7B and '[' is 0x5B, 32 apart like a letter and its capital, and so are '`' and '@'.
    // A fold that cleared that bit without a range check would match them.
    QTest::newRow("[ is no fold of {") << "{" << 0 << "[" << true << -1;
    QTest::newRow("{ is no fold of [") << "[" << 0 << "{" << true << -1;
    QTest::newRow("@ is no fold of `") << "`" << 0 << "@" << true << -1;
    QTest::newRow("` is no fold of @") << "@x" << 0 << "`X" << true << -1;
    QTest::newRow("no overlap from the end of a match") << "aaaa" << 2 << "aa" << true << 2;
    QTest::newRow("across a line break") << "ab\r\ncd" << 0 << "b\r\nc" << true << 1;
    QTest::newRow("half a line break") << "ab\r\ncd" << 0 << "\ncd" << true << 3;
    // The explicit lengths carry the NUL into both strings, where a terminated literal would stop
    // at it.
    QTest::newRow("nul") << QString::fromUtf16(u"xa\0b", 4) << 0 << QString::fromUtf16(u"\0B", 2)
                         << true << 2;
    // The emoji takes units 1 and 2, so the needle starts at 1 and its B is compared with the b at
    // unit 3.
    QTest::newRow("astral") << QString::fromUcs4(U"a\U0001F600b") << 0
                            << QString::fromUcs4(U"\U0001F600B") << true << 1;
    QTest::newRow("empty needle") << "abc" << 0 << "" << true << -1;
    QTest::newRow("empty text") << "" << 0 << "a" << true << -1;
    QTest::newRow("needle longer than text") << "ab" << 0 << "abc" << true << -1;
    QTest::newRow("from past the end") << "abc" << 9 << "c" << true << -1;
    QTest::newRow("at the very end of a long text")
        << QString(40, u'x') + "Needle" << 0 << "NEEDLE" << true << 40;
    QTest::newRow("letters around a non-letter first and last")
        << QString(33, u'-') + "@ab@" << 0 << "@AB@" << true << 33;
}

void tst_TextSearch::examples() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QString, needle);
    QFETCH(bool, ignoreCase);
    QFETCH(int, unitAt);
    QCOMPARE(FindUnits(text, from, needle, ignoreCase), qsizetype(unitAt));
    // The same search on the UTF-8 forms, with offsets counted in bytes.
    const QByteArray bytes = text.toUtf8();
    // left() stops at the end of the text, so the excess is added back: from 9 in "abc" gives 3 +
    // 6 = 9, and the byte search starts past the end too.
    const std::size_t byteFrom = std::size_t(text.left(from).toUtf8().size()) +
                                 std::size_t(qMax(0, from - int(text.size())));
    const std::size_t byteAt = FindBytes(View(bytes), byteFrom, View(needle.toUtf8()), ignoreCase);
    if (unitAt < 0)
        QCOMPARE(byteAt, NotFound);
    else
        QCOMPARE(byteAt, std::size_t(text.left(unitAt).toUtf8().size()));
}

void tst_TextSearch::longNearMissesStayExact_data() {
    // Needles whose first and last units fit almost everywhere and whose middle does not.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    const QString as = QString(5000, u'a');
    const QString middleB = QString(20, u'a') + "b" + QString(20, u'a');
    // The text has 5020 a's before its b and the needle wants 20, so the match is at 5000, after
    // thousands of starts that fail only at the b.
    QTest::newRow("late match") << as + middleB << middleB;
    QTest::newRow("no match") << as << middleB;
    // Folded, this matches at 5000. Compared exactly it has no match: the needle has 'a' before
    // its B, the text 'A'.
    QTest::newRow("mixed case") << QString("aA").repeated(2500) + middleB.toUpper()
                                << QString("Aa").repeated(10) + "B" + QString("aA").repeated(10);
    // The needle's "bb" occurs once in the text, at units 5004 and 5005, so the match starts at
    // 4965. Earlier starts on the same phase of the period agree for 40 units before failing.
    QTest::newRow("periodic needle")
        << QString("abaab").repeated(1000) + "abaabb" + QString("abaab").repeated(3)
        << QString("abaab").repeated(8) + "b" + QString("abaab").repeated(3);
    // A needle of 1001 units whose c has to meet the one at unit 3000, which puts the match at
    // 2400.
    QTest::newRow("needle longer than the allowance")
        << QString(3000, u'a') + "c" + QString(400, u'a')
        << QString(600, u'a') + "c" + QString(400, u'a');
}

void tst_TextSearch::longNearMissesStayExact() {
    // Near misses at every position send the search to its automaton; the answers must not
    // change there.
    QFETCH(QString, text);
    QFETCH(QString, needle);
    for (const bool ignoreCase : {true, false}) {
        for (const qsizetype from : {qsizetype(0), qsizetype(7), text.size() / 2}) {
            const qsizetype expected = NaiveFindUnits(text, from, needle, ignoreCase);
            QCOMPARE(FindUnits(text, from, needle, ignoreCase), expected);
            // These texts are ASCII, so Latin-1 gives one byte per unit and both forms share their
            // offsets without conversion.
            const std::size_t bytes = FindBytes(View(text.toLatin1()), std::size_t(from),
                                                View(needle.toLatin1()), ignoreCase);
            QCOMPARE(bytes, expected < 0 ? NotFound : std::size_t(expected));
        }
    }
}

void tst_TextSearch::agreesWithTheNaiveSearch() {
    // Few distinct characters, so that matches and near misses abound: letters in both cases,
    // the bytes next to them that a careless fold would take for letters, line breaks and
    // multi-byte characters.
    const QStringList pieces = {"a",
                                "A",
                                "b",
                                "B",
                                "[",
                                "{",
                                "@",
                                "`",
                                "\r",
                                "\n",
                                "é",
                                "É",
                                QString::fromUcs4(U"\U0001F600")};
    // The fixed seed makes the sequence the same on every run, so a failing round can be repeated.
    std::mt19937 random(9);
    const auto randomText = [&](int maxPieces) {
        QString text;
        // The count runs from 0 to maxPieces inclusive, so empty texts and empty needles turn up
        // as well.
        const int count = int(random() % (maxPieces + 1));
        for (int i = 0; i < count; ++i)
            text += pieces[int(random() % pieces.size())];
        return text;
    };
    for (int round = 0; round < 4000; ++round) {
        const QString text = randomText(round % 3 == 0 ? 300 : 40);
        QString needle = randomText(6);
        // The emptiness check has to come first: the modulo by text.size() below would divide by
        // zero.
        if (!text.isEmpty() && random() % 2) {
            // A piece of the text itself, its letters in random case.
            const qsizetype at = qsizetype(random() % text.size());
            needle = text.mid(at, 1 + qsizetype(random() % 8));
            for (QChar &ch : needle) {
                // Limited to ASCII letters because the search folds no others; flipping é to É
                // would spoil a needle meant to be found.
                if (ch.isLetter() && ch.unicode() < 128 && random() % 2)
                    ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
            }
            // The cut counts units and may split the emoji's surrogate pair. Half a pair has no
            // UTF-8 form, so the byte comparison would be meaningless.
            if (!IsWellFormedUtf16(needle))
                continue;
        }
        // The range includes text.size() itself, a start from which nothing can be found.
        const qsizetype from = text.isEmpty() ? 0 : qsizetype(random() % (text.size() + 1));
        const bool ignoreCase = random() % 2;
        const qsizetype expected = NaiveFindUnits(text, from, needle, ignoreCase);
        QCOMPARE(FindUnits(text, from, needle, ignoreCase), expected);

        if (!IsWellFormedUtf16(text.left(from)))
            continue; // from splits a surrogate pair: no byte offset stands for it
        const QByteArray bytes = text.toUtf8();
        const QByteArray wanted = needle.toUtf8();
        const std::size_t byteFrom = std::size_t(text.left(from).toUtf8().size());
        const std::size_t byteAt = FindBytes(View(bytes), byteFrom, View(wanted), ignoreCase);
        // The byte answer is checked twice: against the plain search on the same bytes, then
        // against the unit answer converted to bytes.
        QCOMPARE(byteAt, NaiveFindBytes(bytes, byteFrom, wanted, ignoreCase));
        QCOMPARE(byteAt,
                 expected < 0 ? NotFound : std::size_t(text.left(expected).toUtf8().size()));
    }
}

void tst_TextSearch::wellFormedUtf16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("pair") << QString::fromUcs4(U"a\U0001F600b") << true;
    // Built from single code units, as a conversion from code points or UTF-8 would not yield half
    // a pair.
    QTest::newRow("lone high") << Units({u'a', 0xD83D, u'b'}) << false;
    QTest::newRow("lone high at the end") << Units({u'a', 0xD83D}) << false;
    QTest::newRow("lone low") << Units({0xDE00, u'a'}) << false;
    QTest::newRow("reversed pair") << Units({0xDE00, 0xD83D}) << false;
}

void tst_TextSearch::wellFormedUtf16() {
    QFETCH(QString, text);
    QFETCH(bool, wellFormed);
    QCOMPARE(IsWellFormedUtf16(text), wellFormed);
}

QTEST_APPLESS_MAIN(tst_TextSearch)
#include "tst_textsearch.moc"
