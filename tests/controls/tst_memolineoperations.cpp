/*
 * Checks the bulk edits of a memo's text in two ways. Tables of small texts are loaded, edited
 * once and compared with the exact result, including whether a final line break is left. Random
 * documents go both to the memo and to a deliberately plain model of a line list, the same edit is
 * run on each, and the resulting bytes must agree. Each test function or data row starts with a
 * fresh memo, and the default locale is put back afterwards because the sort tests change it for
 * the whole process.
 */
#include "controls/memo/VexilMemo.h"
#include "core/DocumentText.h"
#include "tests/TestHelpers.h"

#include "util/TextUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QtTest>

#include <random>

namespace {

// Puts raw bytes into the document, bypassing the line list, so that lone CR and LF breaks can
// be tried as well: the document stores each as CR LF.
void SetDocument(TVexilMemo &memo, const QByteArray &bytes) {
    // The length is passed explicitly because random documents contain NUL bytes, and a string
    // built from the pointer alone would end at the first one.
    memo.Lines().ReplaceUtf8(
        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Reads the stored UTF-8 back, so that the comparison with the model is made on bytes and covers
// NULs and line breaks too.
QByteArray Document(const TVexilMemo &memo) {
    return Bytes(memo.Lines().Utf8());
}

// Strips code units up to U+0020 from both ends. QString::trimmed() would not do: it also takes
// no-break spaces and leaves NUL and other controls that are not white space.
QString TrimControls(const QString &item) {
    qsizetype begin = 0;
    qsizetype end = item.size();
    while (begin < end && item[begin].unicode() <= 0x20)
        ++begin;
    // For an item of nothing but blanks, begin has already reached end, so this loop does not run
    // and the result is empty.
    while (end > begin && item[end - 1].unicode() <= 0x20)
        --end;
    return item.mid(begin, end - begin);
}

// A text as a line list holds it, edited literally: its items with the line break after each,
// a CR LF, a lone CR or a lone LF ending an item, each stored as CR LF. Deleting an item takes
// its line break with it; a last item without one leaves the break before it.
class TLiteralLines {
public:
    // Splits the bytes so that "a\r\n\nb" gives "a" and an empty item, both with a break, and "b"
    // without one. An empty document gives no items, and a final break adds no empty item after
    // it.
    explicit TLiteralLines(const QByteArray &document) {
        qsizetype start = 0;
        while (start < document.size()) {
            qsizetype end = start;
            while (end < document.size() && document[end] != '\r' && document[end] != '\n')
                ++end;
            qsizetype next = end;
            // CR LF has to be taken as one break, or it would produce an extra empty item. At the
            // end of the document mid() returns the one byte left, so a final lone CR counts as
            // one break.
            if (next < document.size())
                next += document.mid(next, 2) == "\r\n" ? 2 : 1;
            // next is past end exactly when a break was found. That is how the last item can end
            // up without one.
            FItems.append({document.mid(start, end - start), next > end ? "\r\n" : ""});
            start = next;
        }
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    QString Get(int i) const { return QString::fromUtf8(FItems[i].Text); }
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < Count(); ++i)
            items.append(Get(i));
        return items;
    }
    // Replaces the text alone. The item keeps its break or its lack of one, so an edit in place
    // never adds a final break.
    void Put(int i, const QString &text) { FItems[i].Text = ToDocumentUtf8(text); }
    void Delete(int i) { FItems.removeAt(i); }
    // Gives every item a break, the last one included. An operation that writes its result back
    // this way therefore turns "a" into "a\r\n".
    void Assign(const QStringList &items) {
        FItems.clear();
        for (const QString &item : items)
            FItems.append({ToDocumentUtf8(item), "\r\n"});
    }
    QByteArray Document() const {
        QByteArray document;
        for (const TItem &item : FItems)
            document += item.Text + item.Break;
        return document;
    }

private:
    struct TItem {
        QByteArray Text;
        QByteArray Break;
    };
    // Only the last item can have an empty Break: the constructor and Assign both ensure it, and
    // deleting items keeps the order of the rest.
    QList<TItem> FItems;
};

// The operations done literally, item by item.

int LiteralRemoveDuplicates(TLiteralLines &lines) {
    // Works on a copy from the bottom up and drops an item as soon as an equal one is found above
    // it, so the topmost of equals survives. For b, A, a, B, a the last a goes because of the a at
    // index 2, B because of b, and the remaining a because of A. That leaves b, A and a count of
    // 3.
    QStringList copy = lines.Items();
    int removed = 0;
    for (qsizetype c = copy.size() - 1; c >= 1; --c) {
        for (qsizetype j = c - 1; j >= 0; --j) {
            if (EqualIgnoringAsciiCase(copy[c], copy[j])) {
                copy.removeAt(c);
                ++removed;
                // Must leave the inner loop here: after the removal, index c means another item or
                // lies past the end.
                break;
            }
        }
    }
    lines.Assign(copy);
    return removed;
}

// Emptied items are kept, but an emptied last item without a break adds nothing to the document,
// so "a\r\n  " becomes "a\r\n".
void LiteralTrim(TLiteralLines &lines) {
    for (int i = lines.Count() - 1; i >= 0; --i)
        lines.Put(i, TrimControls(lines.Get(i)));
}

void LiteralRemoveEmptyLines(TLiteralLines &lines) {
    // Runs from last to first, so that a deletion shifts only items that have already been looked
    // at.
    for (int i = lines.Count() - 1; i >= 0; --i) {
        // Tests for a text of length zero. An item of blanks stays.
        if (lines.Get(i).isEmpty())
            lines.Delete(i);
    }
}

void LiteralFilterLines(TLiteralLines &lines, const QString &keepText) {
    for (int i = lines.Count() - 1; i >= 0; --i) {
        // A position of 0 means that the text was not found, so the item goes.
        if (PosInsensitive(keepText, lines.Get(i)) == 0)
            lines.Delete(i);
    }
}

void LiteralKeepFirstLines(TLiteralLines &lines, int howManyLines) {
    const int count = lines.Count();
    if (howManyLines >= count)
        return;
    // A negative number is raised to 0 and deletes everything. With five items and 2 to keep,
    // indexes 4, 3 and 2 go, and item 1 keeps the break after it.
    for (int i = count - 1; i >= std::max(howManyLines, 0); --i)
        lines.Delete(i);
}

// A document of a few items over a small alphabet (blanks, controls, NUL, a no-break space,
// letters of both cases, accented letters), separated by CR LF, LF or CR at random, with or
// without a final break.
QByteArray RandomDocument(std::mt19937 &rng) {
    // The NUL is built with an explicit length, since a QByteArray made from the literal "\0"
    // would be empty.
    static const QList<QByteArray> Pieces = {
        "a", "A", "b", "B", " ", "\t", QByteArray(1, '\0'), "\xC2\xA0", "é", "É", "ab", "aB"};
    // CR LF is listed twice and so makes up about half of the breaks. A CR followed by an empty
    // item and an LF merges into one CR LF. That does no harm, as the memo and the model read the
    // same bytes.
    static const QList<QByteArray> Breaks = {"\r\n", "\r\n", "\n", "\r"};
    QByteArray document;
    const int items = static_cast<int>(rng() % 9);
    for (int i = 0; i < items; ++i) {
        // No pieces at all in about one case of four, so empty items are frequent.
        const int length = static_cast<int>(rng() % 4);
        for (int k = 0; k < length; ++k)
            document += Pieces[rng() % Pieces.size()];
        // Items before the last always get a break, which separates them. The last gets one about
        // half of the time, so both endings are tried.
        if (i + 1 < items || rng() % 2)
            document += Breaks[rng() % Breaks.size()];
    }
    return document;
}

} // namespace

// The whole-list operations of the list editor.
class tst_MemoLineOperations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { savedLocale = QLocale(); }
    // Qt Test calls this before each test function and each data row, so no text, selection or
    // scroll position carries over from one to the next.
    void init() { memo = std::make_unique<TVexilMemo>(); }
    // Also runs after a failed check, so a sort test that stops early cannot leave its locale to
    // the tests after it.
    void cleanup() {
        memo.reset();
        QLocale::setDefault(savedLocale);
    }

    void removeDuplicates_data();
    void removeDuplicates();
    void sortLines_data();
    void sortLines();
    void sortLinesUsesTheDefaultLocale();
    void trim_data();
    void trim();
    void removeEmptyLines_data();
    void removeEmptyLines();
    void removeLastEmptyLine_data();
    void removeLastEmptyLine();
    void filterLines_data();
    void filterLines();
    void keepFirstLines_data();
    void keepFirstLines();
    void addInteger_data();
    void addInteger();
    void copyToClipboardAll_data();
    void copyToClipboardAll();
    void copyToClipboardAllScrollsToTheBeginning();
    void removeDuplicatesMatchesTheLiteralScan();
    void editsMatchTheLiteralInPlaceEdits_data();
    void editsMatchTheLiteralInPlaceEdits();
    void megabyteItemsAndOddCharacters();

private:
    // Refers to the list of the current memo and must not be kept beyond cleanup(), which destroys
    // that memo.
    TLineList &lines() { return memo->Lines(); }
    std::unique_ptr<TVexilMemo> memo;
    QLocale savedLocale;
};

void tst_MemoLineOperations::removeDuplicates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("removed");
    QTest::newRow("topmost stays in its case") << "b\r\nA\r\na\r\nB\r\na"
                                               << "b\r\nA\r\n"
                                               << 3;
    // Empty items are compared like others: the first one stays and the second is the duplicate.
    QTest::newRow("empty item after the first goes") << "x\r\n\r\ny\r\n\r\n"
                                                     << "x\r\n\r\ny\r\n"
                                                     << 1;
    // Case is ignored for ASCII letters only.
    QTest::newRow("é and É are distinct") << "é\r\nÉ\r\n"
                                          << "é\r\nÉ\r\n"
                                          << 0;
    // Nothing is removed, yet the text gains a final break, because the list is written back with
    // a break after each item.
    QTest::newRow("one item ends in a break afterwards") << "a"
                                                         << "a\r\n"
                                                         << 0;
    QTest::newRow("empty text stays empty") << ""
                                            << "" << 0;
    QTest::newRow("all equal") << "a\r\nA\r\na"
                               << "a\r\n"
                               << 2;
    QTest::newRow("all empty") << "\r\n\r\n\r\n"
                               << "\r\n"
                               << 2;
    // The NUL is an ordinary character here: the items match across it, and the "b" behind it must
    // survive in the one that stays.
    QTest::newRow("nul inside items")
        << QString("a") + QChar(0) + "b\r\nA" + QChar(0) + "B" << QString("a") + QChar(0) + "b\r\n"
        << 1;
    // The document cannot hold a lone surrogate: it is stored as U+FFFD.
    QTest::newRow("lone surrogates") << QString("x") + QChar(0xD800) + "\r\nX" + QChar(0xFFFD)
                                     << QString("x") + QChar(0xFFFD) + "\r\n"
                                     << 1;
}

void tst_MemoLineOperations::removeDuplicates() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, removed);
    lines().SetText(text);
    QCOMPARE(memo->RemoveDuplicates(), removed);
    QCOMPARE(memo->Text(), expected);
    // The update count must be back at 0, so that the call leaves no update open.
    QCOMPARE(lines().UpdateCount(), 0);
}

// Each row lists all acceptable results, since the order of items that differ only in case may
// depend on the locale.
void tst_MemoLineOperations::sortLines_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("allowed");
    for (const QString locale : {"C", "en_US"}) {
        QTest::addRow("%s: b a c", qPrintable(locale))
            << locale << "b\r\na\r\nc" << QStringList{"a\r\nb\r\nc\r\n"};
        QTest::addRow("%s: b B a", qPrintable(locale))
            << locale << "b\r\nB\r\na" << QStringList{"a\r\nb\r\nB\r\n", "a\r\nB\r\nb\r\n"};
        QTest::addRow("%s: one item", qPrintable(locale)) << locale << "a" << QStringList{"a\r\n"};
        QTest::addRow("%s: empty", qPrintable(locale)) << locale << "" << QStringList{""};
        QTest::addRow("%s: all empty", qPrintable(locale)) << locale << "\r\n\r\n"
                                                           << QStringList{"\r\n\r\n"};
    }
    // By code point, e is U+0065, f is U+0066 and é is U+00E9, so é comes last.
    QTest::newRow("C: code point order") << "C"
                                         << "é\r\nf\r\ne" << QStringList{"e\r\nf\r\né\r\n"};
    QTest::newRow("en_US: accented letter beside its letter")
        << "en_US"
        << "é\r\nf\r\ne" << QStringList{"e\r\né\r\nf\r\n"};
}

void tst_MemoLineOperations::sortLines() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QStringList, allowed);
    // Has to be set before the sort, which takes its order from the default locale.
    QLocale::setDefault(QLocale(locale));
    lines().SetText(text);
    memo->SortLines();
    QVERIFY2(allowed.contains(memo->Text()), qPrintable(memo->Text()));
}

void tst_MemoLineOperations::sortLinesUsesTheDefaultLocale() {
    QLocale::setDefault(QLocale::c());
    // Checks the premise of this test: a collator constructed without a locale follows the default
    // one.
    QCOMPARE(QCollator().locale(), QLocale::c());
    lines().SetText("B\r\né\r\nb\r\nA\r\na");
    memo->SortLines();
    // C: code point order of the case-folded text, then upper case before lower case.
    QCOMPARE(memo->Text(), QString("A\r\na\r\nB\r\nb\r\né\r\n"));

    // The same memo sorts again under another locale. An order kept from the first sort would put
    // é after f and fail here.
    QLocale::setDefault(QLocale("en_US"));
    lines().SetText("é\r\nB\r\nf\r\nb");
    memo->SortLines();
    QCOMPARE(memo->Text(), QString("B\r\nb\r\né\r\nf\r\n"));
}

void tst_MemoLineOperations::trim_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tab and blanks become an empty item") << "x\r\n\t  \r\ny"
                                                         << "x\r\n\r\ny";
    // The outer blank and tab go, but U+00A0 is above U+0020, so trimming stops there.
    QTest::newRow("no-break space stays") << QString(" ") + QChar(0xA0) + "a" + QChar(0xA0) + "\t"
                                          << QString(QChar(0xA0)) + "a" + QChar(0xA0);
    QTest::newRow("final break stays") << " a \r\n"
                                       << "a\r\n";
    // The last item becomes empty and has no break of its own, so only "a" and its break are left.
    QTest::newRow("blank last item without break") << "a\r\n  "
                                                   << "a\r\n";
    QTest::newRow("nul and controls go") << QString(QChar(0)) + "a" + QChar(0x1F) << "a";
    QTest::newRow("unchanged") << "a\r\nb"
                               << "a\r\nb";
    QTest::newRow("empty text") << ""
                                << "";
}

void tst_MemoLineOperations::trim() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    lines().SetText(text);
    memo->Trim();
    QCOMPARE(memo->Text(), expected);
}

void tst_MemoLineOperations::removeEmptyLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only items of length zero go. The one holding two blanks stays.
    QTest::newRow("blank item stays") << "a\r\n\r\n  \r\nb"
                                      << "a\r\n  \r\nb";
    QTest::newRow("final break stays") << "a\r\n\r\n\r\n"
                                       << "a\r\n";
    QTest::newRow("all empty") << "\r\n\r\n"
                               << "";
    QTest::newRow("empty text") << ""
                                << "";
}

void tst_MemoLineOperations::removeEmptyLines() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    lines().SetText(text);
    memo->RemoveEmptyLines();
    QCOMPARE(memo->Text(), expected);
}

void tst_MemoLineOperations::removeLastEmptyLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("single final break") << "a\r\nb\r\n"
                                        << "a\r\nb";
    // Just one break is taken, so the text still ends in the other.
    QTest::newRow("two final breaks") << "a\r\n\r\n"
                                      << "a\r\n";
    QTest::newRow("no final break") << "a\r\nb"
                                    << "a\r\nb";
    QTest::newRow("only a break") << "\r\n"
                                  << "";
    QTest::newRow("empty text") << ""
                                << "";
}

void tst_MemoLineOperations::removeLastEmptyLine() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    lines().SetText(text);
    memo->RemoveLastEmptyLine();
    QCOMPARE(memo->Text(), expected);
    // The text helper must give the same result as the memo for each row.
    QCOMPARE(memo->Text(), RemoveLastLineBreak(text));
}

void tst_MemoLineOperations::filterLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keepText");
    QTest::addColumn<QString>("expected");
    // "AB" matches in spite of its case, but "a b" does not, because the blank splits the text
    // looked for.
    QTest::newRow("ab") << "xaby\r\nAB\r\na b\r\n"
                        << "ab"
                        << "xaby\r\nAB\r\n";
    // An empty search text matches no item, so everything is removed.
    QTest::newRow("empty KeepText") << "xaby\r\nAB\r\na b\r\n"
                                    << ""
                                    << "";
    // Removing "x" leaves the break that ends "ab".
    QTest::newRow("last item without break") << "ab\r\nx"
                                             << "b"
                                             << "ab\r\n";
    QTest::newRow("accented letters keep their case") << "é\r\nÉ\r\n"
                                                      << "é"
                                                      << "é\r\n";
}

void tst_MemoLineOperations::filterLines() {
    QFETCH(QString, text);
    QFETCH(QString, keepText);
    QFETCH(QString, expected);
    lines().SetText(text);
    memo->FilterLines(keepText);
    QCOMPARE(memo->Text(), expected);
}

void tst_MemoLineOperations::keepFirstLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("howManyLines");
    QTest::addColumn<QString>("expected");
    const QString five = "1\r\n2\r\n3\r\n4\r\n5";
    QTest::newRow("2") << five << 2 << "1\r\n2\r\n";
    // When nothing has to go, the text is left as it is and gains no final break.
    QTest::newRow("5") << five << 5 << five;
    QTest::newRow("9") << five << 9 << five;
    QTest::newRow("0") << five << 0 << "";
    QTest::newRow("-3") << five << -3 << "";
    QTest::newRow("4 of 5 with final break") << five + "\r\n" << 4 << "1\r\n2\r\n3\r\n4\r\n";
}

void tst_MemoLineOperations::keepFirstLines() {
    QFETCH(QString, text);
    QFETCH(int, howManyLines);
    QFETCH(QString, expected);
    lines().SetText(text);
    memo->KeepFirstLines(howManyLines);
    QCOMPARE(memo->Text(), expected);
}

void tst_MemoLineOperations::addInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    // Text without a final break gets one before the number and none after it. Text that is empty
    // or already ends in a break gets the number followed by a break, as the next rows show.
    QTest::newRow("after text") << "a" << -12 << "a\r\n-12";
    QTest::newRow("after a break") << "a\r\n" << -12 << "a\r\n-12\r\n";
    QTest::newRow("to empty") << "" << 0 << "0\r\n";
    // The smallest int has no positive counterpart in int, so a conversion that negates the number
    // first would fail here.
    QTest::newRow("smallest") << "" << std::numeric_limits<int>::min() << "-2147483648\r\n";
    QTest::newRow("largest") << "" << std::numeric_limits<int>::max() << "2147483647\r\n";
}

void tst_MemoLineOperations::addInteger() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, expected);
    lines().SetText(text);
    memo->AddInteger(number);
    QCOMPARE(memo->Text(), expected);
}

void tst_MemoLineOperations::copyToClipboardAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("whole text") << "first\r\nsecond é\r\n"
                                << "first\r\nsecond é\r\n";
    // Nothing to select, so the control copies nothing.
    QTest::newRow("empty text leaves the clipboard") << ""
                                                     << "old";
}

void tst_MemoLineOperations::copyToClipboardAll() {
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    // A known content lets the empty row show that the clipboard was left alone.
    QApplication::clipboard()->setText("old");
    lines().SetText(text);
    // Starts with a selection of two characters, so the test also shows that the whole text is
    // copied and not just what was selected. An empty text has nothing to select.
    if (!text.isEmpty()) {
        memo->SetSelStart(1);
        memo->SetSelLength(2);
    }
    memo->CopyToClipboardAll();
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(memo->SelLength(), 0);
    QCOMPARE(memo->SelStart(), 0);
    // The widget's own view of the selection must agree with SelLength().
    QVERIFY(!memo->hasSelectedText());
    QCOMPARE(memo->Text(), text);
}

void tst_MemoLineOperations::copyToClipboardAllScrollsToTheBeginning() {
    // The window is small and really shown, so that 500 lines cannot fit and the memo has to
    // scroll.
    memo->resize(200, 100);
    memo->show();
    QVERIFY(QTest::qWaitForWindowExposed(memo.get()));
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    lines().ReplaceUtf8(text);
    memo->ScrollAtEnd();
    QVERIFY(memo->FirstVisibleLine() > 0);
    memo->CopyToClipboardAll();
    QCOMPARE(memo->FirstVisibleLine(), 0);
    // The text is pure ASCII, so its UTF-8 bytes and UTF-16 units are equal in number: 10 lines of
    // 8, 90 of 9 and 400 of 10, 4890 in all. Breaks copied as a single character would make it
    // shorter.
    QCOMPARE(QApplication::clipboard()->text().size(), static_cast<qsizetype>(text.size()));
}

void tst_MemoLineOperations::removeDuplicatesMatchesTheLiteralScan() {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // The generator yields the same sequence for the same seed, so a failing document can be
        // produced again from the seed alone.
        std::mt19937 rng(seed);
        const QByteArray document = RandomDocument(rng);
        SetDocument(*memo, document);
        TLiteralLines reference(document);
        const int removed = memo->RemoveDuplicates();
        const int expectedRemoved = LiteralRemoveDuplicates(reference);
        // Reported before the comparison, because a failing QCOMPARE leaves the function at once.
        if (Document(*memo) != reference.Document())
            qWarning() << "seed" << seed << "document" << document;
        QCOMPARE(Document(*memo), reference.Document());
        QCOMPARE(removed, expectedRemoved);
    }
}

void tst_MemoLineOperations::editsMatchTheLiteralInPlaceEdits_data() {
    // The name chooses the branch in the test. A name other than the first three ends up in the
    // KeepFirstLines branch.
    QTest::addColumn<QString>("operation");
    QTest::newRow("Trim") << "Trim";
    QTest::newRow("RemoveEmptyLines") << "RemoveEmptyLines";
    QTest::newRow("FilterLines") << "FilterLines";
    QTest::newRow("KeepFirstLines") << "KeepFirstLines";
}

// The bulk edits leave exactly the text that editing the items one by one, last first, through
// the line list leaves, whatever the line breaks and whether the text ends in one.
void tst_MemoLineOperations::editsMatchTheLiteralInPlaceEdits() {
    QFETCH(QString, operation);
    static const QStringList KeepTexts = {"",  "a", "A",   "ab",
                                          "é", " ", "a b", QString(QChar(0xA0))};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const QByteArray document = RandomDocument(rng);
        SetDocument(*memo, document);
        TLiteralLines reference(document);
        if (operation == "Trim") {
            memo->Trim();
            LiteralTrim(reference);
        } else if (operation == "RemoveEmptyLines") {
            memo->RemoveEmptyLines();
            LiteralRemoveEmptyLines(reference);
        } else if (operation == "FilterLines") {
            // Drawn from the generator that built the document, so the seed fixes both the text
            // and the search text.
            const QString keepText = KeepTexts[rng() % KeepTexts.size()];
            memo->FilterLines(keepText);
            LiteralFilterLines(reference, keepText);
        } else {
            // Gives -2 to 9, while a document has at most 8 items, so negative, zero, partial and
            // excessive numbers all occur. The cast comes before the subtraction because the
            // generator's numbers are unsigned and would wrap below zero.
            const int howManyLines = static_cast<int>(rng() % 12) - 2;
            memo->KeepFirstLines(howManyLines);
            LiteralKeepFirstLines(reference, howManyLines);
        }
        if (Document(*memo) != reference.Document())
            qWarning() << "seed" << seed << "document" << document;
        QCOMPARE(Document(*memo), reference.Document());
    }
}

void tst_MemoLineOperations::megabyteItemsAndOddCharacters() {
    const QString big(1024 * 1024, QChar('x'));
    const QString bigUpper(1024 * 1024, QChar('X'));
    const QString odd = QString("a") + QChar(0) + QChar(0xDC00) + "b";
    // Four items: the second equals the first except for case, and the last differs from it by its
    // outer tab and blank until it is trimmed.
    lines().SetText(big + "\r\n" + bigUpper + "\r\n" + odd + "\r\n\t" + big + " ");

    // Only the upper-case item goes. The list is now the big item, the odd one and the padded one.
    QCOMPARE(memo->RemoveDuplicates(), 1);
    QCOMPARE(lines().Count(), 3);
    const QString storedOdd = QString("a") + QChar(0) + QChar(0xFFFD) + "b";
    QCOMPARE(lines().Get(1), storedOdd);

    memo->Trim();
    QCOMPARE(lines().Get(2), big);
    // After trimming, two equal big items remain, and the odd one moves to the front because "a"
    // sorts before "x".
    memo->SortLines();
    QCOMPARE(lines().Count(), 3);
    QCOMPARE(lines().Get(0), storedOdd);
    memo->FilterLines("xX");
    QCOMPARE(lines().Count(), 2);
    // The big items are both kept since "xX" matches them without regard to case. The final break
    // comes from the list having been written back whole.
    QCOMPARE(memo->Text(), big + "\r\n" + big + "\r\n");
}

// Supplies main() with the QApplication that the widgets and the clipboard need. The moc output is
// included after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_MemoLineOperations)
#include "tst_memolineoperations.moc"
