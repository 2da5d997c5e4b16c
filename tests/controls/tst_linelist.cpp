/*
 * Edits the text of a TVexilMemo through its line list and compares the stored text and the items
 * afterwards. Each test and each data row starts with a new, empty memo from init(). The tables
 * settle how text and items relate: CR LF is the one stored line break, it ends an item, and text
 * after the last break is an item of its own, while nothing after it is not. The later tests cover
 * nested updates, odd characters, large texts and the change signal.
 */
#include "controls/memo/LineList.h"
#include "controls/memo/VexilMemo.h"

#include <QtTest>

// The line list of a Scintilla control: items are logical lines, read and written whole.
class tst_LineList : public QObject {
    Q_OBJECT

private slots:
    void init() { memo = std::make_unique<TVexilMemo>(); }
    void cleanup() { memo.reset(); }

    void items_data();
    void items();
    void lineBreaksAreStoredAsCrLf_data();
    void lineBreaksAreStoredAsCrLf();
    void deleteItem_data();
    void deleteItem();
    void addItem_data();
    void addItem();
    void putReplacesOnlyTheItemText();
    void assignEndsEveryItemWithCrLf();
    void outOfRangeIndexesChangeNothing();
    void updatesNest();
    void loneSurrogateBecomesReplacementCharacter();
    void nulAndLongItemsRoundTrip();
    void bulkReplacementOfAMillionItems();
    void replacementByAViewOfItsOwnText();
    void everyEditIsAnnouncedOnce();

private:
    TLineList &lines() { return memo->Lines(); }
    std::unique_ptr<TVexilMemo> memo;
};

void tst_LineList::items_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one without break") << "a" << QStringList{"a"};
    QTest::newRow("one with break") << "a\r\n" << QStringList{"a"};
    QTest::newRow("two with break") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("empty last item") << "a\r\n\r\n" << QStringList{"a", ""};
    QTest::newRow("only a break") << "\r\n" << QStringList{""};
    QTest::newRow("blank item") << "  \r\nb" << QStringList{"  ", "b"};
}

void tst_LineList::items() {
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    lines().SetText(text);
    QCOMPARE(lines().Count(), items.size());
    QCOMPARE(lines().Items(), items);
    // Items alone cannot tell "a" from "a\r\n", as both give one item, so the text is compared
    // too.
    QCOMPARE(lines().Text(), text);
}

void tst_LineList::lineBreaksAreStoredAsCrLf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("lf cr crlf") << "a\nb\rc\r\nd"
                                << "a\r\nb\r\nc\r\nd" << QStringList{"a", "b", "c", "d"};
    // Only CR followed by LF makes one break. Here the LF ends "a", the CR ends an empty item, and
    // "b" remains.
    QTest::newRow("lf then cr is two breaks") << "a\n\rb"
                                              << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("trailing cr") << "a\r"
                                 << "a\r\n"
                                 << QStringList{"a"};
}

void tst_LineList::lineBreaksAreStoredAsCrLf() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QStringList, items);
    lines().SetText(text);
    QCOMPARE(lines().Text(), stored);
    QCOMPARE(lines().Items(), items);
}

// Delete() takes an item with the break after it. Where the last item has none, the break before
// it stays: "a\r\nb" without item 1 is "a\r\n", which is still one item.
void tst_LineList::deleteItem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << "a\r\nb\r\n" << 0 << "b\r\n";
    QTest::newRow("last followed by break") << "a\r\nb\r\n" << 1 << "a\r\n";
    QTest::newRow("last without break keeps the break before") << "a\r\nb" << 1 << "a\r\n";
    QTest::newRow("only item without break") << "a" << 0 << "";
    QTest::newRow("empty item") << "a\r\n\r\nb" << 1 << "a\r\nb";
}

void tst_LineList::deleteItem() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, expected);
    lines().SetText(text);
    lines().Delete(index);
    QCOMPARE(lines().Text(), expected);
}

// Add() keeps the way the text ends. After a break, or in an empty list, the new item gets a break
// behind it; after "a" without one, the break goes in front and the result ends without one, as
// before.
void tst_LineList::addItem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expected");
    QTest::newRow("to empty") << ""
                              << "x"
                              << "x\r\n";
    QTest::newRow("after a break") << "a\r\n"
                                   << "x"
                                   << "a\r\nx\r\n";
    QTest::newRow("after text") << "a"
                                << "x"
                                << "a\r\nx";
    QTest::newRow("several lines") << ""
                                   << "x\r\ny"
                                   << "x\r\ny\r\n";
    QTest::newRow("empty item adds a break") << "a\r\n"
                                             << ""
                                             << "a\r\n\r\n";
}

void tst_LineList::addItem() {
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(QString, expected);
    lines().SetText(text);
    lines().Add(item);
    QCOMPARE(lines().Text(), expected);
}

void tst_LineList::putReplacesOnlyTheItemText() {
    lines().SetText("a\r\nbb\r\nc");
    lines().Put(1, "xyz");
    // Emptying the last item, which has no break behind it, leaves nothing after the final break,
    // so the list now has two items.
    lines().Put(2, "");
    QCOMPARE(lines().Text(), QString("a\r\nxyz\r\n"));
}

void tst_LineList::assignEndsEveryItemWithCrLf() {
    lines().SetText("old");
    lines().Assign({"a", "", "b"});
    QCOMPARE(lines().Text(), QString("a\r\n\r\nb\r\n"));
    // An empty list gives no text at all; a single CR LF would be one empty item.
    lines().Assign({});
    QCOMPARE(lines().Text(), QString());
    QCOMPARE(lines().Count(), 0);
}

void tst_LineList::outOfRangeIndexesChangeNothing() {
    lines().SetText("a\r\nb");
    // There are two items, so 2 is the first index past the end.
    lines().Delete(2);
    lines().Delete(-1);
    lines().Put(5, "x");
    QCOMPARE(lines().Get(7), QString());
    QCOMPARE(lines().Text(), QString("a\r\nb"));
}

void tst_LineList::updatesNest() {
    lines().BeginUpdate();
    lines().BeginUpdate();
    QVERIFY(!memo->updatesEnabled());
    // The first EndUpdate() only lowers the count from 2 to 1; painting comes back when it reaches
    // 0.
    lines().EndUpdate();
    QVERIFY(!memo->updatesEnabled());
    QCOMPARE(lines().UpdateCount(), 1);
    lines().EndUpdate();
    QVERIFY(memo->updatesEnabled());
    QCOMPARE(lines().UpdateCount(), 0);
    // A replacement runs inside an update pair of its own and leaves the count as it was.
    lines().BeginUpdate();
    lines().Assign({"a"});
    QCOMPARE(lines().UpdateCount(), 1);
    QVERIFY(!memo->updatesEnabled());
    lines().EndUpdate();
}

void tst_LineList::loneSurrogateBecomesReplacementCharacter() {
    // UTF-8 has no form for half a surrogate pair, so each half becomes a U+FFFD of its own and
    // the item keeps its four characters.
    const QString item = QString("a") + QChar(0xD800) + "b" + QChar(0xDC00);
    lines().Add(item);
    const QString expected = QString("a") + QChar(0xFFFD) + "b" + QChar(0xFFFD);
    QCOMPARE(lines().Get(0), expected);
    // A valid pair stays a pair.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    lines().Put(0, pair);
    QCOMPARE(lines().Get(0), pair);
}

void tst_LineList::nulAndLongItemsRoundTrip() {
    // A NUL must not end the item as it would a C string.
    const QString withNul = QString("a") + QChar(0) + "b";
    const QString longItem(1024 * 1024, QChar('x'));
    lines().Assign({withNul, longItem, "end"});
    QCOMPARE(lines().Count(), 3);
    QCOMPARE(lines().Get(0), withNul);
    QCOMPARE(lines().Get(1), longItem);
    QCOMPARE(lines().Get(2), QString("end"));
}

void tst_LineList::bulkReplacementOfAMillionItems() {
    std::string text;
    for (int i = 0; i < 1000000; ++i)
        text += "item" + std::to_string(i) + "\r\n";
    lines().ReplaceUtf8(text);
    QCOMPARE(lines().Count(), 1000000);
    QCOMPARE(lines().Get(999999), QString("item999999"));
    QVERIFY(lines().Utf8() == text);
    QCOMPARE(memo->CountNonEmptyLines(), 1000000);
}

void tst_LineList::replacementByAViewOfItsOwnText() {
    lines().SetText("first\r\nsecond\r\n");
    // The first 7 bytes are "first\r\n". The new text comes from the list's own Utf8(), so the
    // replacement must not lose it when the old text goes.
    lines().ReplaceUtf8(lines().Utf8().substr(7));
    QCOMPARE(lines().Text(), QString("second\r\n"));
}

void tst_LineList::everyEditIsAnnouncedOnce() {
    QSignalSpy changes(memo.get(), &TPlainTextBox::textChanged);
    lines().Add("x");
    QCOMPARE(changes.count(), 1);
    // Assign() replaces everything and must still raise one signal; the Delete() and Put() below
    // add one each, from 2 to 4.
    lines().Assign({"a", "b"});
    QCOMPARE(changes.count(), 2);
    lines().Delete(0);
    lines().Put(0, "c");
    QCOMPARE(changes.count(), 4);
    // Typing is announced as well.
    memo->show();
    memo->setFocus();
    // The caret stands at the start, so the z goes in front of the c that Put() left there.
    QTest::keyClick(memo.get(), Qt::Key_Z);
    QCOMPARE(changes.count(), 5);
    QCOMPARE(lines().Text(), QString("zc\r\n"));
}

QTEST_MAIN(tst_LineList)
#include "tst_linelist.moc"
