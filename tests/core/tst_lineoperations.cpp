/*
 * Tests the functions that deduplicate, sort, trim and filter a list held as UTF-8 text, by fixed
 * rows and by comparison with slower references built on QString and QCollator. Two kinds of
 * result are told apart. Deduplicating and sorting write a whole new text with CR LF after each
 * item, while the searches for empty, unwanted or surplus items only give indexes, which a helper
 * here turns into a text that keeps the original breaks. Long lists and very long items cover
 * threaded sorting, progress calls and running time.
 */
#include "core/LineOperations.h"
#include "tests/TestHelpers.h"

#include <QCollator>
#include <QtTest>

#include <optional>
#include <random>

namespace {

// The length is passed along because a view need not end in a NUL and may contain some.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The list's text of items, each followed by CR LF.
QByteArray JoinCrlf(const QStringList &items) {
    // This is the form expected from deduplicating and sorting: the last item gets a break too,
    // and an empty list gives an empty text.
    QByteArray text;
    for (const QString &item : items)
        text += item.toUtf8() + "\r\n";
    return text;
}

// Duplicate removal as the quadratic scan does it on UTF-16 texts: from the last item up, an
// item equal to any item above it is deleted.
int QuadraticRemoveDuplicates(QStringList &items) {
    int removed = 0;
    // Going from the bottom up keeps the topmost item of each group, and a removal shifts only
    // items already dealt with. For b, A, a, B, a the last three go in turn and b, A remain. Item
    // 0 has nothing above it, so the loop stops at 1.
    for (qsizetype c = items.size() - 1; c >= 1; --c) {
        for (qsizetype j = c - 1; j >= 0; --j) {
            if (EqualIgnoringAsciiCase(items[c], items[j])) {
                items.removeAt(c);
                ++removed;
                // After the removal, index c names another item or lies past the end, so it must
                // not be compared again.
                break;
            }
        }
    }
    return removed;
}

// Random items over a small alphabet that mixes letters of both cases with their ASCII
// neighbours ('@', '[', '`', '{') and accented letters, plus longer items that differ only in
// the case of some letters, so that duplicates are frequent and cross eight-byte words.
QStringList RandomItems(std::mt19937 &rng, int count) {
    static const QStringList Alphabet = {"a", "A", "z", "Z", "é", "É", "@", "[", "`", "{", "b"};
    // In UTF-8 these take 16, 17 and 14 bytes, so comparisons end both on and off an eight-byte
    // boundary.
    static const QStringList LongBases = {"abcdefghijKLMNOP", "@[`{azAZ@[`{azAZ!", "éabcdéABCDé"};
    QStringList items;
    for (int i = 0; i < count; ++i) {
        QString item;
        if (rng() % 5 == 0) {
            item = LongBases[rng() % LongBases.size()];
            for (QChar &c : item) {
                // Only ASCII letters change case, because only those are folded when duplicates
                // are looked for; "É" for "é" would make a different item.
                if (rng() % 3 == 0 && c.isLetter() && c.unicode() < 0x80)
                    c = c.isUpper() ? c.toLower() : c.toUpper();
            }
        } else {
            // Zero to two characters, so empty items and exact repeats are both common.
            const int length = static_cast<int>(rng() % 3);
            for (int k = 0; k < length; ++k)
                item += Alphabet[rng() % Alphabet.size()];
        }
        items << item;
    }
    return items;
}

// The items joined by CR LF or LF at random, with or without a break after the last item.
QByteArray RandomText(std::mt19937 &rng, const QStringList &items) {
    QByteArray text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        text += items[i].toUtf8();
        // Without its break an empty last item would vanish: "a\r\n" is one item, not "a" and an
        // empty one. The list and its text would then disagree on the count.
        const bool last = i + 1 == items.size();
        // An empty last item exists only with a break after it.
        if (!last || items[i].isEmpty() || rng() % 2)
            text += rng() % 2 ? "\r\n" : "\n";
    }
    return text;
}

// What deleting the items that an operation gives leaves of text; nothing when it gives none.
template <typename Find> std::optional<QByteArray> Deleting(const QByteArray &text, Find find) {
    const TTextItems items(View(text));
    const std::vector<std::uint32_t> deleted = find(items);
    // No value means that nothing was to be deleted. An empty array means that every item was, and
    // the tests tell the two apart.
    if (deleted.empty())
        return std::nullopt;
    // Each kept item with the line break after it, whatever the break.
    QByteArray kept;
    // A single pass over both sequences, which works only if the indexes are ascending and
    // unrepeated. With 3 before 1, for example, the pass would wait for item 3 and keep item 1.
    auto next = deleted.begin();
    for (std::size_t i = 0; i < items.Count(); ++i) {
        if (next != deleted.end() && *next == i)
            ++next;
        else
            kept += QByteArray(items.Data() + items.Start(i),
                               qsizetype(items.NextStart(i) - items.Start(i)));
    }
    return kept;
}

QStringList SplitCrlf(const QByteArray &text) {
    // A text that ends in a break splits into one empty string too many, and an empty text splits
    // into a single empty string. Dropping one empty string at the end handles both: "\r\n" gives
    // one empty item and "" gives none.
    QStringList items = FromUtf8(View(text)).split("\r\n");
    if (!items.isEmpty() && items.back().isEmpty())
        items.removeLast();
    return items;
}

} // namespace

// The byte-level engine behind the list editor's whole-list operations.
class tst_LineOperations : public QObject {
    Q_OBJECT

private slots:
    void removeDuplicateItems_data();
    void removeDuplicateItems();
    void removeDuplicateItemsMatchesTheQuadraticScan();
    void sortItems_data();
    void sortItems();
    void sortItemsIsAnOrderedPermutation_data();
    void sortItemsIsAnOrderedPermutation();
    void sortItemsOfALongListKeepsEqualItemsInTheirOrder();
    void sortShapes_data();
    void sortShapes();
    void caseFoldingAgreesWithQString();
    void sortItemsAgreesWithQCollator_data();
    void sortItemsAgreesWithQCollator();
    void trimItems_data();
    void trimItems();
    void removeEmptyItems_data();
    void removeEmptyItems();
    void filterItems_data();
    void filterItems();
    void keepFirstItems_data();
    void keepFirstItems();
    void lengthWithoutLastLineBreak_data();
    void lengthWithoutLastLineBreak();
    void megabyteItems();
    void longLoopsTickNowAndThen();
    void loneCrBreaksOnALongText();
};

void tst_LineOperations::removeDuplicateItems_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("removed");
    QTest::newRow("topmost of each group stays in its case")
        << QByteArray("b\r\nA\r\na\r\nB\r\na") << QByteArray("b\r\nA\r\n") << 3;
    QTest::newRow("empty items are items")
        << QByteArray("x\r\n\r\ny\r\n\r\n") << QByteArray("x\r\n\r\ny\r\n") << 1;
    QTest::newRow("accented letters keep their case")
        << QByteArray("é\r\nÉ") << QByteArray("é\r\nÉ\r\n") << 0;
    // "@" and "`", like "[" and "{", differ by 0x20, just as a letter does from its other case.
    // Folding by that bit without checking for a letter would merge them; only "Z" may go here.
    QTest::newRow("ascii neighbours of the letters are not folded")
        << QByteArray("@\r\n`\r\n[\r\n{\r\nz\r\nZ") << QByteArray("@\r\n`\r\n[\r\n{\r\nz\r\n") << 1;
    // Nothing is removed, yet the text changes, as the item gains its CR LF. A count of 0
    // therefore doesn't mean that the text is the same.
    QTest::newRow("one item is written back") << QByteArray("a") << QByteArray("a\r\n") << 0;
    QTest::newRow("empty text") << QByteArray() << QByteArray() << 0;
    QTest::newRow("all equal") << QByteArray("aB\r\nAb\r\nab\r\n") << QByteArray("aB\r\n") << 2;
    QTest::newRow("all empty") << QByteArray("\r\n\r\n\r\n") << QByteArray("\r\n") << 2;
    // LF followed by CR is two breaks with an empty item between them. The items are a, A, b, an
    // empty one and B, of which A and B go.
    QTest::newRow("lone breaks") << QByteArray("a\nA\rb\n\rB") << QByteArray("a\r\nb\r\n\r\n") << 2;
    // The lengths 13 and 10 are given because a QByteArray made from a plain literal would stop at
    // the first NUL.
    QTest::newRow("nul inside items")
        << QByteArray("a\0b\r\nA\0B\r\na\0c", 13) << QByteArray("a\0b\r\na\0c\r\n", 10) << 1;
    // All three items agree in their first eight bytes ignoring case. The ninth byte, or its
    // absence, has to decide: the second stays beside the first, and the third equals the second.
    QTest::newRow("same start, different length across a word")
        << QByteArray("abcdefgh\r\nABCDEFGHi\r\nabcdefghI")
        << QByteArray("abcdefgh\r\nABCDEFGHi\r\n") << 1;
}

void tst_LineOperations::removeDuplicateItems() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QFETCH(int, removed);
    const TDeduplicatedItems result = RemoveDuplicateItems(View(text));
    QCOMPARE(Bytes(result.Text), expected);
    QCOMPARE(result.Removed, removed);
}

void tst_LineOperations::removeDuplicateItemsMatchesTheQuadraticScan() {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        QStringList items = RandomItems(rng, static_cast<int>(rng() % 40));
        // The text must be made before the reference runs, because that deletes from the same list
        // in place.
        const QByteArray text = RandomText(rng, items);
        const int expectedRemoved = QuadraticRemoveDuplicates(items);
        const TDeduplicatedItems result = RemoveDuplicateItems(View(text));
        // QCOMPARE leaves the function when it fails, so the seed and the text have to be printed
        // before it.
        if (Bytes(result.Text) != JoinCrlf(items) || result.Removed != expectedRemoved)
            qWarning() << "seed" << seed << "text" << text;
        QCOMPARE(Bytes(result.Text), JoinCrlf(items));
        QCOMPARE(result.Removed, expectedRemoved);
    }
}

void tst_LineOperations::sortItems_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("C: letters") << "C" << QByteArray("b\r\na\r\nc")
                                << QByteArray("a\r\nb\r\nc\r\n");
    // Under C the folded text decides first and the item's own bytes second. "A" is 0x41 and "a"
    // is 0x61, so upper case leads, whatever the input order.
    QTest::newRow("C: case ignored, then upper case first")
        << "C" << QByteArray("b\r\nB\r\na\r\nA") << QByteArray("A\r\na\r\nB\r\nb\r\n");
    // Bytes C3 89 and C3 A9 stand for É and é. Both fold to é, which lies above every ASCII
    // letter, and then the smaller bytes of É put it first.
    QTest::newRow("C: code point order puts é after z")
        << "C" << QByteArray("é\r\nz\r\nE\r\nÉ") << QByteArray("E\r\nz\r\nÉ\r\né\r\n");
    QTest::newRow("C: shorter first")
        << "C" << QByteArray("ab\r\nA\r\n\r\nabc") << QByteArray("\r\nA\r\nab\r\nabc\r\n");
    // Folded, the items differ only after eight bytes: nothing, "a" and "z". Comparing them
    // unfolded would put the one in upper case first.
    QTest::newRow("C: common eight-byte prefix")
        << "C" << QByteArray("ABCDEFGHz\r\nabcdefghA\r\nabcdefgh")
        << QByteArray("abcdefgh\r\nabcdefghA\r\nABCDEFGHz\r\n");
    QTest::newRow("en_US: letters")
        << "en_US" << QByteArray("b\r\na\r\nc") << QByteArray("a\r\nb\r\nc\r\n");
    // With a real locale there is no tie-break by bytes. Items that the collator calls equal stay
    // as they stood, so this row and the next give different results for the same letters.
    QTest::newRow("en_US: equal ignoring case keep their order")
        << "en_US" << QByteArray("b\r\nB\r\na\r\nA") << QByteArray("a\r\nA\r\nb\r\nB\r\n");
    QTest::newRow("en_US: equal ignoring case keep their order, upper case first")
        << "en_US" << QByteArray("B\r\nb\r\nA\r\na") << QByteArray("A\r\na\r\nB\r\nb\r\n");
    QTest::newRow("en_US: accents sort with their letter")
        << "en_US" << QByteArray("f\r\né\r\ne\r\nE") << QByteArray("e\r\nE\r\né\r\nf\r\n");
    QTest::newRow("sv_SE: ä after z")
        << "sv_SE" << QByteArray("ä\r\nz\r\na") << QByteArray("a\r\nz\r\nä\r\n");
    // "e" with the combining accent U+0301 compares equal to the single character é. The two keep
    // their input order and their own bytes; neither is rewritten as the other.
    QTest::newRow("en_US: decomposed é equals é")
        << "en_US" << QByteArray("f\r\ne\xCC\x81\r\né\r\ne")
        << QByteArray("e\r\ne\xCC\x81\r\né\r\nf\r\n");
    QTest::newRow("one item is written back") << "en_US" << QByteArray("a") << QByteArray("a\r\n");
    QTest::newRow("empty text") << "C" << QByteArray() << QByteArray();
}

void tst_LineOperations::sortItems() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCollator collator{QLocale(locale)};
    // SortItems ignores case here because the collator is set to; the locale decides what order
    // results.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QCOMPARE(Bytes(SortItems(View(text), collator)), expected);
}

void tst_LineOperations::sortItemsIsAnOrderedPermutation_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("en_US") << "en_US";
}

// Whatever the items: the same items come out, each neighbour pair is in order for the
// locale's case-insensitive comparison, and items equal ignoring case stand together.
void tst_LineOperations::sortItemsIsAnOrderedPermutation() {
    QFETCH(QString, locale);
    QCollator collator{QLocale(locale)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto compare = [&](const QString &a, const QString &b) {
        // For C the comparison is QString's own, by UTF-16 unit. That matches code point order
        // here, since the random items hold no characters outside the BMP.
        return locale == "C" ? QString::compare(a, b, Qt::CaseInsensitive) : collator.compare(a, b);
    };
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        const QStringList items = RandomItems(rng, static_cast<int>(rng() % 40));
        const QByteArray text = RandomText(rng, items);
        const QByteArray sortedText = Bytes(SortItems(View(text), collator));
        QVERIFY(sortedText.isEmpty() || sortedText.endsWith("\r\n"));
        const QStringList sorted = SplitCrlf(sortedText);

        // Both lists are put in the same plain order first, so equality means the same items with
        // the same number of copies, whatever order the sort gave them.
        QStringList expectedItems = items;
        QStringList actualItems = sorted;
        expectedItems.sort();
        actualItems.sort();
        QCOMPARE(actualItems, expectedItems);

        // Holds the folded texts whose run has ended. In a, B, A the step to B closes "a", so the
        // final A is reported as a split group. Checking neighbours alone would not notice items
        // that compare equal but fold differently and are mixed together.
        QSet<QString> closedGroups;
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            if (i + 1 < sorted.size())
                QVERIFY2(compare(sorted[i], sorted[i + 1]) <= 0,
                         qPrintable(sorted[i] + " before " + sorted[i + 1]));
            const QString group = sorted[i].toCaseFolded();
            if (i > 0 && sorted[i - 1].toCaseFolded() != group)
                closedGroups.insert(sorted[i - 1].toCaseFolded());
            QVERIFY2(!closedGroups.contains(group), qPrintable("group split: " + sorted[i]));
        }
    }
}

// Long enough for the work to be shared between threads and merged.
void tst_LineOperations::sortItemsOfALongListKeepsEqualItemsInTheirOrder() {
    std::mt19937 rng(11);
    QStringList items;
    QHash<QString, QList<int>> positions;
    for (int i = 0; i < 40000; ++i) {
        // With 40000 items over 15000 numbers, most numbers recur, and the random case gives them
        // different spellings that the collator still treats as equal.
        QString item = "Item " + QString::number(rng() % 15000);
        for (QChar &c : item) {
            if (rng() % 2)
                c = c.toUpper();
        }
        // Positions are kept by exact spelling and grow in input order, so the first one left is
        // the earliest copy not yet met.
        positions[item].append(i);
        items << item;
    }
    QCollator collator{QLocale("en_US")};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QStringList sorted = SplitCrlf(Bytes(SortItems(View(JoinCrlf(items)), collator)));
    QCOMPARE(sorted.size(), items.size());

    int previousPosition = -1;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        // Looking up an unknown text adds an empty list, which the next check reports. Together
        // with the equal sizes, this proves that each input item came out exactly once.
        QList<int> &left = positions[sorted[i]];
        QVERIFY2(!left.isEmpty(), qPrintable("not in the input: " + sorted[i]));
        // Identical copies can't be told apart, so they are matched in input order. Only
        // differently spelled equals can reveal that the sort has swapped them.
        const int position = left.takeFirst();
        if (i > 0) {
            const int order = collator.compare(sorted[i - 1], sorted[i]);
            QVERIFY2(order <= 0, qPrintable(sorted[i - 1] + " before " + sorted[i]));
            if (order == 0)
                QVERIFY2(previousPosition < position, qPrintable("order of equals: " + sorted[i]));
        }
        previousPosition = position;
    }
}

void tst_LineOperations::sortShapes_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shape");
    for (const char *locale : {"C", "en_US"})
        for (const char *shape :
             {"random", "long shared prefix", "all equal", "sorted", "reversed"})
            QTest::addRow("%s, %s", locale, shape) << locale << shape;
}

// Lists of the shapes that cost a sort the most: the result is the stable sort of the items by
// the locale's comparison (under C: the case-folded text, then the item's own bytes).
void tst_LineOperations::sortShapes() {
    QFETCH(QString, locale);
    QFETCH(QString, shape);
    std::mt19937 rng(5);
    // Nine copies of 14 characters give 126 shared characters before the items can differ. Their
    // case is randomised below, so the prefix matches only after folding.
    const QString prefix =
        shape == "long shared prefix" ? QString("Shared-Prefix.").repeated(9) : "";
    QStringList items;
    for (int i = 0; i < 5000; ++i) {
        QString item = shape == "all equal" ? QString("Same Item")
                                            : prefix + QString::number(rng() % 3000) + "x";
        for (QChar &c : item)
            if (rng() % 2)
                c = c.toUpper();
        items << item;
    }
    QCollator collator{QLocale(locale)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // For C, items that tie here are byte for byte the same. For another locale ties are real, and
    // the stable sort below settles them by input order.
    const auto before = [&](const QString &a, const QString &b) {
        if (locale != "C")
            return collator.compare(a, b) < 0;
        const QByteArray x = a.toCaseFolded().toUtf8();
        const QByteArray y = b.toCaseFolded().toUtf8();
        return x != y ? x < y : a.toUtf8() < b.toUtf8();
    };
    // Reversing needs the sorted list first, so this step serves both shapes.
    if (shape == "sorted" || shape == "reversed")
        std::stable_sort(items.begin(), items.end(), before);
    if (shape == "reversed")
        std::reverse(items.begin(), items.end());
    // Copied only after the shape is applied: equal items must keep the order in which the sort
    // receives them, which for the reversed shape is the turned one.
    QStringList expected = items;
    std::stable_sort(expected.begin(), expected.end(), before);
    QCOMPARE(SplitCrlf(Bytes(SortItems(View(JoinCrlf(items)), collator))), expected);
}

void tst_LineOperations::caseFoldingAgreesWithQString() {
    // Goes through each code point from the end of ASCII to U+2FFFF, except the surrogates, which
    // are not characters and have no UTF-8 form.
    for (char32_t code = 0x80; code < 0x30000; ++code) {
        if (code >= 0xD800 && code < 0xE000)
            continue;
        const QString text = QString::fromUcs4(&code, 1);
        std::string folded;
        const QByteArray utf8 = text.toUtf8();
        AppendCaseFolded({utf8.constData(), std::size_t(utf8.size())}, folded);
        QVERIFY2(QByteArray::fromStdString(folded) == text.toCaseFolded().toUtf8(),
                 qPrintable(QString::number(code, 16)));
    }
    std::string folded;
    // The byte FF can't occur in UTF-8 and must come out as EF BF BD, the replacement character
    // U+FFFD, while the valid characters before it fold as usual.
    AppendCaseFolded("A\xC3\x89\xFF", folded);
    QCOMPARE(QByteArray::fromStdString(folded), QByteArray("a\xC3\xA9\xEF\xBF\xBD"));
}

void tst_LineOperations::sortItemsAgreesWithQCollator_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("numericMode");
    QTest::addColumn<bool>("ignorePunctuation");
    QTest::addColumn<int>("count");
    QTest::newRow("en_US, short list") << "en_US" << false << false << 300;
    QTest::newRow("en_US, shared between threads") << "en_US" << false << false << 40000;
    // In numeric mode a run of digits compares by value, so "9" comes before "10"; in the other
    // rows "1" against "9" decides and "10" comes first.
    QTest::newRow("en_US, numeric") << "en_US" << true << false << 40000;
    QTest::newRow("en_US, punctuation ignored") << "en_US" << false << true << 40000;
    QTest::newRow("de_DE") << "de_DE" << false << false << 3000;
    QTest::newRow("sv_SE") << "sv_SE" << false << false << 3000;
    QTest::newRow("tr_TR") << "tr_TR" << false << false << 3000;
}

// Random items over letters of both cases, accents precomposed and combining, digits,
// punctuation, blanks, other scripts and characters outside the BMP: neighbours must be in
// order for a case-insensitive QCollator with the same settings.
void tst_LineOperations::sortItemsAgreesWithQCollator() {
    QFETCH(QString, locale);
    QFETCH(bool, numericMode);
    QFETCH(bool, ignorePunctuation);
    QFETCH(int, count);
    static const QStringList Pieces = {
        "a", "A", "b", "B",  "e", "E", "z", "Z", "é",  "É",  "e\u0301", "ä",      "Ä",
        "ö", "ß", "å", "ı",  "I", "i", "İ", "0", "1",  "9",  "10",      " ",      "-",
        ".", "_", "@", "\t", "ω", "Ω", "ж", "Ж", "中", "日", "😀",       "\u00A0", "\u200B"};
    // The settings go into the seed but the locale doesn't, so the three rows of 3000 items sort
    // the same list under German, Swedish and Turkish rules.
    std::mt19937 rng(static_cast<unsigned>(count) + (numericMode ? 1 : 0) +
                     (ignorePunctuation ? 2 : 0));
    QStringList items;
    for (int i = 0; i < count; ++i) {
        QString item;
        // Up to 13 pieces, and sometimes none. A piece that is a combining sequence or an
        // invisible character can stand anywhere in an item.
        const int length = static_cast<int>(rng() % 14);
        for (int k = 0; k < length; ++k)
            item += Pieces[rng() % Pieces.size()];
        items << item;
    }
    QCollator collator{QLocale(locale)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // These settings are made before the sort, and the same collator then judges the result, so
    // SortItems has to honour them and not just the locale.
    collator.setNumericMode(numericMode);
    collator.setIgnorePunctuation(ignorePunctuation);
    const QStringList sorted = SplitCrlf(Bytes(SortItems(View(JoinCrlf(items)), collator)));

    QStringList expectedItems = items;
    QStringList actualItems = sorted;
    expectedItems.sort();
    actualItems.sort();
    QCOMPARE(actualItems, expectedItems);
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i)
        QVERIFY2(collator.compare(sorted[i], sorted[i + 1]) <= 0,
                 qPrintable(sorted[i] + " before " + sorted[i + 1]));
}

void tst_LineOperations::trimItems_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("tab and blanks become an empty item")
        << QByteArray("\t  \r\nx\r\n") << QByteArray("\r\nx\r\n");
    // U+00A0 is the bytes C2 A0 and isn't trimmed, but the plain blank after it is. The literal is
    // split because "a" is a hex digit and would otherwise be read as part of the escape before
    // it.
    QTest::newRow("no-break space stays") << QByteArray("\xC2\xA0"
                                                        "a\xC2\xA0 \r\n")
                                          << QByteArray("\xC2\xA0"
                                                        "a\xC2\xA0\r\n");
    // Bytes below the blank are trimmed like blanks, but only at the ends: of the 8 bytes the
    // middle three, "a b", remain. The length is given because of the NULs.
    QTest::newRow("nul and other controls go")
        << QByteArray("\0\x01 a b\x1F\0", 8) << QByteArray("a b");
    // Unlike deduplicating and sorting, trimming does not turn other breaks into CR LF, nor does
    // it add one at the end.
    QTest::newRow("line breaks stay as they stand")
        << QByteArray(" a\n\tb \r c\r\n d ") << QByteArray("a\nb\rc\r\nd");
    QTest::newRow("blank last item without break") << QByteArray("a\r\n  ") << QByteArray("a\r\n");
    QTest::newRow("empty text") << QByteArray() << QByteArray();
}

void tst_LineOperations::trimItems() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(Bytes(TrimItems(View(text))), expected);
}

void tst_LineOperations::removeEmptyItems_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty items go, blank items stay")
        << QByteArray("a\r\n\r\n  \r\nb") << true << QByteArray("a\r\n  \r\nb");
    QTest::newRow("final break stays") << QByteArray("a\r\n\r\n") << true << QByteArray("a\r\n");
    // The empty items lie between LF and CR and between CR LF and LF. Each goes with the break
    // after it, so "a" keeps its LF and "b" its CR LF.
    QTest::newRow("lone breaks of kept items stay")
        << QByteArray("a\n\rb\r\n\nc") << true << QByteArray("a\nb\r\nc");
    QTest::newRow("all empty") << QByteArray("\r\n\r\n") << true << QByteArray();
    // Where nothing changes there is no text to compare, so the expected column is left empty and
    // not looked at.
    QTest::newRow("nothing empty") << QByteArray("a\r\nb") << false << QByteArray();
    QTest::newRow("empty text") << QByteArray() << false << QByteArray();
}

void tst_LineOperations::removeEmptyItems() {
    QFETCH(QByteArray, text);
    QFETCH(bool, changed);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> result =
        Deleting(text, [](const TTextItems &items) { return EmptyItems(items); });
    QCOMPARE(result.has_value(), changed);
    if (result)
        QCOMPARE(*result, expected);
}

void tst_LineOperations::filterItems_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("keepText");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("a-z ignore case")
        << QByteArray("xaby\r\nAB\r\na b\r\n") << "ab" << true << QByteArray("xaby\r\nAB\r\n");
    QTest::newRow("deleted last item leaves the break before it")
        << QByteArray("ab\r\nx") << "AB" << true << QByteArray("ab\r\n");
    QTest::newRow("kept last item keeps lacking a break")
        << QByteArray("x\r\nab") << "b" << true << QByteArray("ab");
    // An empty text to keep matches no item, although by the usual rule an empty string occurs in
    // every string.
    QTest::newRow("empty KeepText deletes everything")
        << QByteArray("a\r\nb") << "" << true << QByteArray();
    QTest::newRow("accented letters keep their case")
        << QByteArray("é\r\nÉ\r\n") << "É" << true << QByteArray("É\r\n");
    // Items are cut at the breaks and never contain one, so this text can't be found even though
    // the list as a whole contains it.
    QTest::newRow("KeepText with a line break occurs nowhere")
        << QByteArray("a\r\nb\r\n") << "a\r\nb" << true << QByteArray();
    // The item is U+FFFD itself. Converting the lone surrogate to that replacement character would
    // wrongly find a match here.
    QTest::newRow("KeepText with a lone surrogate occurs nowhere")
        << QByteArray("\xEF\xBF\xBD\r\n") << QString(QChar(0xD800)) << true << QByteArray();
    // The first try matches three letters and meets "b" where a fourth "a" is needed. The real
    // match starts at the fifth character, so the search must go on correctly after a partial one.
    QTest::newRow("overlapping partial matches")
        << QByteArray("aaabaaaab\r\naabaab\r\n") << "AAAAB" << true << QByteArray("aaabaaaab\r\n");
    QTest::newRow("all kept") << QByteArray("ab\r\ncab") << "AB" << false << QByteArray();
    // An empty text has no items, so even a filter that keeps nothing has nothing to delete.
    QTest::newRow("empty text") << QByteArray() << "" << false << QByteArray();
}

void tst_LineOperations::filterItems() {
    QFETCH(QByteArray, text);
    QFETCH(QString, keepText);
    QFETCH(bool, changed);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> result =
        Deleting(text, [&](const TTextItems &items) { return ItemsLacking(items, keepText); });
    QCOMPARE(result.has_value(), changed);
    if (result)
        QCOMPARE(*result, expected);
}

void tst_LineOperations::keepFirstItems_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("howManyLines");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray five("1\r\n2\r\n3\r\n4\r\n5\r\n");
    QTest::newRow("2 of 5") << five << 2 << true << QByteArray("1\r\n2\r\n");
    QTest::newRow("5 of 5") << five << 5 << false << QByteArray();
    QTest::newRow("9 of 5") << five << 9 << false << QByteArray();
    QTest::newRow("0 of 5") << five << 0 << true << QByteArray();
    // A negative count acts like 0: every item goes.
    QTest::newRow("-3 of 5") << five << -3 << true << QByteArray();
    QTest::newRow("last item without break goes, its break before stays")
        << QByteArray("1\r\n2") << 1 << true << QByteArray("1\r\n");
    QTest::newRow("lone breaks stay") << QByteArray("1\n2\r3") << 2 << true << QByteArray("1\n2\r");
    QTest::newRow("empty text") << QByteArray() << -1 << false << QByteArray();
}

void tst_LineOperations::keepFirstItems() {
    QFETCH(QByteArray, text);
    QFETCH(int, howManyLines);
    QFETCH(bool, changed);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> result =
        Deleting(text, [&](const TTextItems &items) { return ItemsFrom(items, howManyLines); });
    QCOMPARE(result.has_value(), changed);
    if (result)
        QCOMPARE(*result, expected);
}

void tst_LineOperations::lengthWithoutLastLineBreak_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("no break") << QByteArray("a") << QByteArray("a");
    QTest::newRow("CR LF") << QByteArray("a\r\n") << QByteArray("a");
    QTest::newRow("lone CR") << QByteArray("a\r") << QByteArray("a");
    QTest::newRow("lone LF") << QByteArray("a\n") << QByteArray("a");
    // The rows of this table follow one rule: at most two CR or LF bytes go from the end, in
    // whichever order they stand. This is not the same as removing one item break, since LF CR is
    // two of those.
    QTest::newRow("LF CR, both go") << QByteArray("a\n\r") << QByteArray("a");
    QTest::newRow("CR CR, both go") << QByteArray("a\r\r") << QByteArray("a");
    QTest::newRow("two CR LF, one goes") << QByteArray("a\r\n\r\n") << QByteArray("a\r\n");
    QTest::newRow("three LF, two go") << QByteArray("\n\n\n") << QByteArray("\n");
    QTest::newRow("only CR LF") << QByteArray("\r\n") << QByteArray();
    QTest::newRow("break inside") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
}

void tst_LineOperations::lengthWithoutLastLineBreak() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(text.left(static_cast<qsizetype>(LengthWithoutLastLineBreak(View(text)))), expected);
}

void tst_LineOperations::megabyteItems() {
    const QByteArray lower(1024 * 1024, 'a');
    const QByteArray upper(1024 * 1024, 'A');
    // The third item repeats the first in the other case. The second differs only by its last
    // letter, and the fourth by the blanks around it, so only one item is a duplicate, and it
    // takes the comparison of a whole megabyte to know.
    const QByteArray text = lower + "\r\n" + upper + "b\r\n" + upper + "\r\n \t" + lower + " ";

    const TDeduplicatedItems deduplicated = RemoveDuplicateItems(View(text));
    QCOMPARE(deduplicated.Removed, 1);
    QCOMPARE(Bytes(deduplicated.Text), lower + "\r\n" + upper + "b\r\n" + " \t" + lower + " \r\n");

    QCollator collator{QLocale("en_US")};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Only the start of the result is compared: the item that begins with a blank and a tab has to
    // come first.
    QCOMPARE(Bytes(SortItems(View(text), collator)).left(8), QByteArray(" \taaaaaa"));

    QCOMPARE(Bytes(TrimItems(View(text))),
             lower + "\r\n" + upper + "b\r\n" + upper + "\r\n" + lower);

    // A needle that almost matches everywhere: the search must stay linear.
    const QString needle = QString(4096, QChar('a')) + "B";
    const std::optional<QByteArray> filtered =
        Deleting(text, [&](const TTextItems &items) { return ItemsLacking(items, needle); });
    QVERIFY(filtered.has_value());
    QCOMPARE(*filtered, upper + "b\r\n");
}

void tst_LineOperations::longLoopsTickNowAndThen() {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "item" + std::to_string(i % 5000) + "\r\n";
    int ticks = 0;
    const TProgressTick tick = [&ticks] { ++ticks; };
    // 5000 different texts remain of the 100000 items. Fewer than 100 ticks means less than one
    // per thousand items, so progress reports stay cheap, but there must be at least one.
    QCOMPARE(RemoveDuplicateItems(text, tick).Removed, 95000);
    QVERIFY(ticks > 0);
    QVERIFY(ticks < 100);
}

// Items ended by lone CRs, with no LF anywhere: looking for the next LF once per item would
// scan the rest of the text every time and never finish.
void tst_LineOperations::loneCrBreaksOnALongText() {
    std::string text;
    for (int i = 0; i < 400000; ++i)
        text += (i % 2 ? "Ab\r" : "aB\r");
    const TDeduplicatedItems deduplicated = RemoveDuplicateItems(text);
    // Both spellings are equal ignoring case, so only item 0, "aB", remains, and its lone CR
    // becomes CR LF.
    QCOMPARE(deduplicated.Removed, 399999);
    QCOMPARE(Bytes(deduplicated.Text), QByteArray("aB\r\n"));
    // There is nothing to trim and the breaks stay as they are, so the size can't change.
    QCOMPARE(TrimItems(text).size(), text.size());
    const std::optional<QByteArray> kept =
        Deleting(QByteArray::fromStdString(text),
                 [](const TTextItems &items) { return ItemsFrom(items, 399999); });
    QVERIFY(kept.has_value());
    // Keeping 399999 items drops just the last, "Ab" with its CR, which is 3 bytes.
    QCOMPARE(std::size_t(kept->size()), text.size() - 3);
}

// Creates a QCoreApplication but no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_LineOperations)
#include "tst_lineoperations.moc"
