/*
 * Holds TListWriter to EncodeListFile: the same items go one at a time to the writer and as one
 * joined text to the encoder, and the bytes, the format and the change must agree.
 * CompareWithWholeText does this for one list, format and promise, with TextOf joining the items
 * and WriteItems feeding them. The promise is either worked out from the text by TruePromise or
 * left empty, and must not alter the result. The rows of formats also state results by hand, so an
 * error shared by both sides still shows. The last test reads the sink before Finish to see when
 * bytes leave.
 */
#include "core/ByteView.h"
#include "core/ListWriter.h"
#include "core/TextFileCodec.h"
#include "core/Utf8.h"
#include "core/Windows1252.h"

#include <QRandomGenerator>
#include <QtTest>

#include <string>
#include <vector>

// Test table cells are stored by metatype, so Qt must know these enums. The macro specializes a
// global Qt template and so stands outside the unnamed namespace.
Q_DECLARE_METATYPE(TTextEncoding)
Q_DECLARE_METATYPE(TFormatChange)

namespace {

// Keeps what a writer gives it.
class TKeptBytes final : public TByteSink {
public:
    TKeptBytes()
        : TByteSink(4096) {}
    std::string Bytes;

protected:
    // Appends, so the sink's content does not depend on how the bytes were cut into calls, and can
    // be read while writing goes on.
    void Put(std::string_view bytes) override { Bytes += bytes; }
};

struct TItem {
    std::string Text;
    // False is for the last item alone: anywhere else TextOf would run two items together, and the
    // whole text would hold fewer items than the writer was given.
    bool LineBreak = true;
};

// The list's text as a list holds it: every item followed by CR LF, but a last one without.
std::string TextOf(const std::vector<TItem> &items) {
    std::string text;
    for (const TItem &item : items)
        text += item.Text + (item.LineBreak ? "\r\n" : "");
    return text;
}

// What is true of every item, as a reader of a file in encoding can promise it.
TItemPromise TruePromise(std::string_view text) {
    // The text may include the CR LF breaks. Text that is not UTF-8 gets false for both and is
    // never decoded. Otherwise DecodeUtf8 moves p on by one character a turn, and the first one
    // without a Windows-1252 code ends the loop: é passes, 日 stops it.
    TItemPromise promise;
    promise.ValidUtf8 = IsValidUtf8(text);
    promise.InWindows1252 = promise.ValidUtf8;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (promise.InWindows1252 && p < end)
        promise.InWindows1252 = UnicodeToWindows1252(DecodeUtf8(p, end)) >= 0;
    return promise;
}

struct TWritten {
    std::string Bytes;
    TWrittenFormat Written;
};

// The bytes are copied after Finish, since the writer may hold back everything until then. The
// sink is declared first so that it outlives the writer using it.
TWritten WriteItems(const std::vector<TItem> &items, const TTextFileFormat &format,
                    TItemPromise promise) {
    TKeptBytes sink;
    TListWriter writer(sink, format, promise);
    for (const TItem &item : items)
        writer.Add(item.Text, item.LineBreak);
    const TWrittenFormat written = writer.Finish();
    return {sink.Bytes, written};
}

// Compares a writer's bytes and format with EncodeListFile's on the whole text.
void CompareWithWholeText(const std::vector<TItem> &items, const TTextFileFormat &format,
                          TItemPromise promise) {
    // A failing QCOMPARE leaves this function but not its caller: the test is marked as failed,
    // yet the caller's loops go on to the next format.
    const std::string text = TextOf(items);
    const TEncodedFile whole = EncodeListFile(text, format);
    const TWritten streamed = WriteItems(items, format, promise);
    QCOMPARE(QByteArray::fromStdString(streamed.Bytes), whole.Bytes);
    QCOMPARE(streamed.Written.Format, whole.Format);
    QCOMPARE(streamed.Written.Change, whole.Change);
}

// The random and the long lists loop over this array, so an encoding missing here is not tried by
// them.
const TTextEncoding Encodings[] = {TTextEncoding::Utf8, TTextEncoding::Utf8WithMark,
                                   TTextEncoding::Utf16LE, TTextEncoding::Utf16BE,
                                   TTextEncoding::Windows1252};

} // namespace

// A list written item by item: the bytes and the format that EncodeListFile gives for the whole
// text, and bytes on their way as soon as the items so far and the promise settle the format.
class tst_ListWriter : public QObject {
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void sameAsTheWholeText();
    void itemsThatSettleTheFormatLate();
    void bytesGoOutOnceTheFormatIsSettled_data();
    void bytesGoOutOnceTheFormatIsSettled();
};

void tst_ListWriter::formats_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TTextEncoding>("written");
    QTest::addColumn<TFormatChange>("change");

    const auto None = TFormatChange::None, CannotHold = TFormatChange::CannotHold,
               WouldReadOther = TFormatChange::WouldReadOther;
    QTest::newRow("empty UTF-16: only its mark")
        << QByteArray() << TTextEncoding::Utf16LE << TTextEncoding::Utf16LE << None;
    QTest::newRow("Windows-1252, ASCII only") << QByteArray("abc\r\n") << TTextEncoding::Windows1252
                                              << TTextEncoding::Windows1252 << None;
    // The text is Ã©. As Windows-1252 it would be the bytes C3 A9, which a reader takes for é in
    // UTF-8.
    QTest::newRow("Windows-1252 whose bytes read as UTF-8")
        << QByteArray("\xC3\x83\xC2\xA9\r\n") << TTextEncoding::Windows1252 << TTextEncoding::Utf8
        << WouldReadOther;
    // ÿþ would become FF FE, the UTF-16 little-endian mark. FF occurs in no UTF-8, so here the
    // mark alone forces the change.
    QTest::newRow("Windows-1252 starting as a UTF-16 mark")
        << QByteArray("\xC3\xBF\xC3\xBE\r\n\xC3\xA9") << TTextEncoding::Windows1252
        << TTextEncoding::Utf8 << WouldReadOther;
    QTest::newRow("Windows-1252 without a character")
        << QByteArray("\xE6\x97\xA5\r\n") << TTextEncoding::Windows1252 << TTextEncoding::Utf8
        << CannotHold;
    // The first item really begins with U+FEFF. Without a mark before it, a reader would take
    // those three bytes for the mark and drop them from the item.
    QTest::newRow("UTF-8 starting with its mark")
        << QByteArray("\xEF\xBB\xBFx\r\n") << TTextEncoding::Utf8 << TTextEncoding::Utf8WithMark
        << WouldReadOther;
    QTest::newRow("UTF-16 given bytes that are no UTF-8")
        << QByteArray("a\r\n\xE9\r\n") << TTextEncoding::Utf16BE << TTextEncoding::Utf8WithMark
        << CannotHold;
    QTest::newRow("UTF-8 given bytes that are no UTF-8")
        << QByteArray("a\r\n\xE9") << TTextEncoding::Utf8 << TTextEncoding::Utf8WithMark
        << WouldReadOther;
}

void tst_ListWriter::formats() {
    QFETCH(QByteArray, text);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TTextEncoding, written);
    QFETCH(TFormatChange, change);

    // "abc\r\n" splits into "abc\r" and "", giving {"abc", true} and {"", false}. That empty rest
    // after the final break is no item and is dropped, so an empty text gives an empty list. split
    // returns at least one part, so back() is valid.
    std::vector<TItem> items;
    for (const QByteArray &line : text.split('\n'))
        items.push_back({line.endsWith('\r') ? line.chopped(1).toStdString() : line.toStdString(),
                         line.endsWith('\r')});
    if (items.back().Text.empty() && !items.back().LineBreak)
        items.pop_back();
    const TWritten streamed =
        WriteItems(items, {encoding, TLineBreakStyle::Lf}, TruePromise(View(text)));
    QCOMPARE(streamed.Written.Format.Encoding, written);
    QCOMPARE(streamed.Written.Change, change);
    CompareWithWholeText(items, {encoding, TLineBreakStyle::Lf}, TruePromise(View(text)));
    // The other break style and no promise: neither may change which encoding is chosen.
    CompareWithWholeText(items, {encoding, TLineBreakStyle::CrLf}, {});
}

// Random lists in every format, with the promise a reader could make and with none.
void tst_ListWriter::sameAsTheWholeText() {
    // Chosen to meet in ambiguous ways. ï»¿, for one, is EF BB BF in Windows-1252, the same bytes
    // as the UTF-8 mark, and a lone E9 is no UTF-8 at all.
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    " ",
                                                    "\xC3\xA9",
                                                    "\xC3\xBF",
                                                    "\xC3\xBE",
                                                    "\xC3\xAF\xC2\xBB\xC2\xBF",
                                                    "\xE2\x82\xAC",
                                                    "\xE6\x97\xA5",
                                                    "\xF0\x9F\x98\x80",
                                                    "\xEF\xBB\xBF",
                                                    "\xC3\x83\xC2\xA9",
                                                    "\xE9"};
    // A fixed seed, so a failing list comes up again in the next run.
    QRandomGenerator random(42);
    for (int run = 0; run < 4000; ++run) {
        // Up to five items of up to three pieces, so empty lists and empty items occur too.
        std::vector<TItem> items(random.bounded(6));
        for (TItem &item : items)
            for (int n = random.bounded(4); n > 0; --n)
                item.Text += pieces[random.bounded(int(pieces.size()))];
        // An empty last item without a break adds nothing to the text, and must add nothing to the
        // written file either.
        if (!items.empty())
            items.back().LineBreak = random.bounded(2) == 0;
        const std::string text = TextOf(items);
        for (const TTextEncoding encoding : Encodings)
            for (const TLineBreakStyle style : {TLineBreakStyle::Lf, TLineBreakStyle::CrLf}) {
                CompareWithWholeText(items, {encoding, style}, TruePromise(text));
                CompareWithWholeText(items, {encoding, style}, {});
            }
    }
}

// The item that decides the format comes after many others, in a later batch: the items before
// it wait, and are written in the format it decides.
void tst_ListWriter::itemsThatSettleTheFormatLate() {
    for (const std::string last : {"\xC3\x83\xC2\xA9", "\xE6\x97\xA5", "caf\xC3\xA9", "\xE9"}) {
        std::vector<TItem> items(200000, TItem{"item \xC3\xA9t\xC3\xA9", true});
        // Items 0, 7, 14 and so on up to 6993 become plain ASCII, so the first item settles
        // nothing.
        for (int i = 0; i < 1000; ++i)
            items[std::size_t(i) * 7].Text = "ascii";
        items.push_back({last, false});
        const std::string text = TextOf(items);
        for (const TTextEncoding encoding : Encodings) {
            CompareWithWholeText(items, {encoding, TLineBreakStyle::Lf}, TruePromise(text));
            CompareWithWholeText(items, {encoding, TLineBreakStyle::CrLf}, {});
        }
    }
}

void tst_ListWriter::bytesGoOutOnceTheFormatIsSettled_data() {
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<bool>("validUtf8");
    QTest::addColumn<bool>("inWindows1252");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("settled");

    // Enough items for several batches.
    QTest::newRow("UTF-8 with a promise of UTF-8")
        << TTextEncoding::Utf8 << true << false << QByteArray("\xC3\xA9t\xC3\xA9") << true;
    // A later item with other bytes would call for a mark at the very start of the file, so
    // nothing can go out yet.
    QTest::newRow("UTF-8 from a file that may hold other bytes")
        << TTextEncoding::Utf8 << false << false << QByteArray("\xC3\xA9t\xC3\xA9") << false;
    QTest::newRow("UTF-16 with a promise of UTF-8")
        << TTextEncoding::Utf16LE << true << false << QByteArray("x") << true;
    QTest::newRow("UTF-8 with a mark holds anything")
        << TTextEncoding::Utf8WithMark << false << false << QByteArray("\xE9") << true;
    // é in Windows-1252 is E9, which no UTF-8 reader takes.
    QTest::newRow("Windows-1252 of its own characters, not UTF-8")
        << TTextEncoding::Windows1252 << true << true << QByteArray("\xC3\xA9t\xC3\xA9") << true;
    // Ã© in Windows-1252 is C3 A9, which reads as UTF-8 é: any later item may settle it.
    QTest::newRow("Windows-1252 whose bytes so far read as UTF-8")
        << TTextEncoding::Windows1252 << true << true << QByteArray("\xC3\x83\xC2\xA9") << false;
    // A later item could hold a character that Windows-1252 lacks, and then the whole list is
    // written as UTF-8.
    QTest::newRow("Windows-1252 of items that may not be its characters")
        << TTextEncoding::Windows1252 << true << false << QByteArray("\xC3\xA9t\xC3\xA9") << false;
}

void tst_ListWriter::bytesGoOutOnceTheFormatIsSettled() {
    QFETCH(TTextEncoding, encoding);
    QFETCH(bool, validUtf8);
    QFETCH(bool, inWindows1252);
    QFETCH(QByteArray, item);
    QFETCH(bool, settled);

    TKeptBytes sink;
    TListWriter writer(sink, {encoding, TLineBreakStyle::CrLf}, {validUtf8, inWindows1252});
    for (int i = 0; i < 100000; ++i)
        writer.Add(item.toStdString(), true);
    // Before Finish, more than 100 items' worth must be out if the format is settled, and no more
    // than that if it is not: for été, five bytes in UTF-8, the limit is 500 bytes.
    QCOMPARE(sink.Bytes.size() > 100 * std::size_t(item.size()), settled);
    writer.Finish();
    // été shrinks to three bytes in Windows-1252, and CR LF brings it back to five, so the limit
    // of 500000 is just met. With LF alone it would be missed.
    QVERIFY(sink.Bytes.size() >= 100000 * std::size_t(item.size()));
}

QTEST_GUILESS_MAIN(tst_ListWriter)
#include "tst_listwriter.moc"
