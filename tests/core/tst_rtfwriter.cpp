/*
 * Builds documents with TRtfWriter and checks them in two ways. Read saves a document to a
 * temporary file and has unrtf turn it into lines of characters with colour and weight, which are
 * compared with what was put in. The other tests look at the bytes of the document itself: its
 * braces, its font and colour tables, and what TakeDocument leaves behind. Throughout, AddRun adds
 * text to the current paragraph and EndParagraph closes it.
 */
#include "core/RtfWriter.h"
#include "tests/TestHelpers.h"
#include "tests/UnrtfReader.h"

#include <QTemporaryDir>
#include <QtTest>

// The RTF documents we write, read back by unrtf.
class tst_RtfWriter : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before the tests, and a failure here keeps them from running.
    void initTestCase();

    void textSurvives_data();
    void textSurvives();
    void malformedUtf8BecomesReplacementCharacters();
    void coloursAndWeights();
    void emptyParagraphs();
    void colourTableHoldsEachColourOnce();
    void documentShape();
    void takeDocument_data();
    void takeDocument();

private:
    QList<TReadLine> Read(const TRtfWriter &writer);

    // Removed with its content when the test object goes.
    QTemporaryDir folder;
};

void tst_RtfWriter::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        QFAIL("unrtf is missing: run tools/setup.sh");
    QVERIFY(folder.isValid());
}

// Any failure, in writing or in unrtf, gives an empty list, so callers must compare the number of
// lines before they index one. The file is closed first so that buffered bytes are on disk when
// unrtf opens it. Each call overwrites the same file.
QList<TReadLine> tst_RtfWriter::Read(const TRtfWriter &writer) {
    const QString path = folder.filePath(QStringLiteral("doc.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(writer.Document()) < 0)
        return {};
    file.close();
    return ReadWithUnrtf(path).value_or(QList<TReadLine>{});
}

void tst_RtfWriter::textSurvives_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QStringLiteral("Items removed: 12");
    QTest::newRow("braces") << QStringLiteral("{x} }{ {{");
    QTest::newRow("backslashes") << QStringLiteral("C:\\path\\ \\par \\\\");
    QTest::newRow("control word look-alike") << QStringLiteral("\\b bold? \\cf2 no");
    QTest::newRow("HTML specials") << QStringLiteral("<a href=\"x\">&amp;</a>");
    QTest::newRow("Latin-1") << QStringLiteral("café Ümlaut ñ ß");
    QTest::newRow("Cyrillic") << QStringLiteral("Привет, мир");
    QTest::newRow("Greek") << QStringLiteral("Καλημέρα");
    QTest::newRow("CJK") << QStringLiteral("漢字かな");
    QTest::newRow("Arabic") << QStringLiteral("مرحبا");
    QTest::newRow("above the BMP") << QStringLiteral("emoji 😀 and 𝄞");
    QTest::newRow("unit above 0x7FFF") << QStringLiteral("\uFF21\uFFFD\uE000");
}

void tst_RtfWriter::textSurvives() {
    QFETCH(QString, text);
    TRtfWriter writer(QStringLiteral("DejaVu Sans"), 16);
    const QByteArray utf8 = text.toUtf8();
    writer.AddRun(View(utf8), clBlack, false);
    writer.EndParagraph();
    const QList<TReadLine> lines = Read(writer);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].Text(), text);
    // Nothing outside ASCII reaches the file unescaped.
    for (const char byte : writer.Document())
        QVERIFY(static_cast<unsigned char>(byte) < 0x80);
}

void tst_RtfWriter::malformedUtf8BecomesReplacementCharacters() {
    // The literal is cut up because a hex escape takes in all hex digits after it: \x80b would be
    // one escape, not a byte and a letter.
    TRtfWriter writer(QStringLiteral("DejaVu Sans"), 16);
    // A lone continuation byte, a truncated sequence, an overlong form, an encoded surrogate,
    // an overlong three-byte form, a code point above U+10FFFF and a truncated four-byte
    // sequence: each byte that starts no well-formed sequence is one replacement character.
    writer.AddRun("a\x80"
                  "b\xC3"
                  "c\xC0\xAF"
                  "d\xED\xA0\x80"
                  "e\xE0\x80\x80"
                  "f\xF4\x90\x80\x80"
                  "g\xF0\x9F\x98"
                  "h",
                  clBlack, false);
    writer.EndParagraph();
    const QList<TReadLine> lines = Read(writer);
    QCOMPARE(lines.size(), 1);
    const QString text = lines[0].Text();
    QVERIFY2(text.startsWith(QStringLiteral("a\uFFFDb\uFFFDc\uFFFD")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("d\uFFFD\uFFFD\uFFFDe")));
    // Replacements go by byte, not by sequence: the cut-off F0 9F 98 gives three of them.
    QCOMPARE(text,
             QStringLiteral("a\uFFFDb\uFFFDc\uFFFD\uFFFDd\uFFFD\uFFFD\uFFFDe\uFFFD\uFFFD\uFFFD"
                            "f\uFFFD\uFFFD\uFFFD\uFFFDg\uFFFD\uFFFD\uFFFDh"));
}

void tst_RtfWriter::coloursAndWeights() {
    struct TRun {
        QString Text;
        TColor Color;
        bool Bold;
    };
    // Colour and weight change within a paragraph and between paragraphs, and the last one is
    // plain again, so formatting left on would show. The odd colour has three different bytes, 12,
    // 34 and 56, so mixing up two channels would show too.
    const QList<QList<TRun>> paragraphs = {
        {{"grey hint", clGray, false}},
        {{"bold black", clBlack, true}},
        {{"red ", clRed, false}, {"then bold blue", clBlue, true}},
        {{"orange", clOrange, false}},
        {{"odd colour", 0x00123456, true}},
        {{"regular again", clBlack, false}},
    };
    TRtfWriter writer(QStringLiteral("DejaVu Sans"), 16);
    for (const QList<TRun> &paragraph : paragraphs) {
        for (const TRun &run : paragraph) {
            const QByteArray utf8 = run.Text.toUtf8();
            writer.AddRun(View(utf8), run.Color, run.Bold);
        }
        writer.EndParagraph();
    }
    const QList<TReadLine> lines = Read(writer);
    QCOMPARE(lines.size(), paragraphs.size());
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        // Runs on across the paragraph's runs: after "red " and "then bold blue" it is 18. The
        // final comparison then catches characters too many.
        qsizetype at = 0;
        for (const TRun &run : paragraphs[p]) {
            for (qsizetype i = 0; i < run.Text.size(); ++i, ++at) {
                const TReadCharacter &ch = lines[p].Characters.at(at);
                QCOMPARE(ch.Unit, run.Text[i]);
                QCOMPARE(ch.Color, run.Color);
                QCOMPARE(ch.Bold, run.Bold);
            }
        }
        QCOMPARE(lines[p].Characters.size(), at);
    }
}

void tst_RtfWriter::emptyParagraphs() {
    TRtfWriter writer(QStringLiteral("DejaVu Sans"), 16);
    writer.AddRun("a", clBlack, false);
    writer.EndParagraph();
    // An empty run in red and bold must not colour the later "b", and its paragraph must look like
    // the next one, which has no run at all.
    writer.AddRun("", clRed, true);
    writer.EndParagraph();
    writer.EndParagraph();
    writer.AddRun("b", clBlack, false);
    writer.EndParagraph();
    const QList<TReadLine> lines = Read(writer);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].Text(), QStringLiteral("a"));
    QVERIFY(lines[1].Characters.isEmpty());
    QVERIFY(lines[2].Characters.isEmpty());
    QCOMPARE(lines[3].Text(), QStringLiteral("b"));
    QVERIFY(lines[3].Looks(clBlack, false));
}

void tst_RtfWriter::colourTableHoldsEachColourOnce() {
    TRtfWriter writer(QStringLiteral("DejaVu Sans"), 16);
    for (int i = 0; i < 100; ++i) {
        writer.AddRun("x", i % 2 ? clRed : clBlue, i % 3 == 0);
        writer.EndParagraph();
    }
    const QByteArray document = writer.Document();
    QCOMPARE(document.count("\\red"), 2);
    // Blue comes first because run 0 uses it. The lone semicolon is the default colour, entry 0,
    // so blue is 1 and red 2.
    QVERIFY(document.contains("{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"));
}

void tst_RtfWriter::documentShape() {
    TRtfWriter writer(QStringLiteral("Font;{Name}"), 17);
    writer.AddRun("}{", clBlack, false);
    writer.EndParagraph();
    const QByteArray document = writer.Document();
    QVERIFY(document.startsWith("{\\rtf1\\ansi"));
    QVERIFY(document.endsWith("}\r\n"));
    // The size is passed on unchanged; RTF counts it in half-points, so 17 is 8.5 pt.
    QVERIFY(document.contains("\\fs17"));
    // Every unescaped brace is matched: the font name cannot break the font table.
    int depth = 0;
    for (qsizetype i = 0; i < document.size(); ++i) {
        // Skips the character after a backslash, so \{ and \} do not count. For a control word
        // this skips a letter, which is no brace.
        if (document[i] == '\\') {
            ++i;
            continue;
        }
        if (document[i] == '{')
            ++depth;
        if (document[i] == '}')
            QVERIFY(--depth >= 0);
    }
    QCOMPARE(depth, 0);
    // A semicolon ends an entry of the font table, so the one in the name has become a space, and
    // the braces are escaped.
    QVERIFY(document.contains("Font \\{Name\\};}"));
}

void tst_RtfWriter::takeDocument_data() {
    QTest::addColumn<int>("colors");
    QTest::newRow("a few colours") << 3;
    // A colour table longer than the room kept for the header.
    QTest::newRow("2000 colours") << 2000;
}

void tst_RtfWriter::takeDocument() {
    QFETCH(int, colors);
    TRtfWriter writer(QStringLiteral("DejaVu Sans"), 16);
    writer.Reserve(1000);
    for (int i = 0; i < colors; ++i) {
        // Multiples of 97 are all different, so each run needs a colour entry of its own, 0
        // included.
        writer.AddRun("line {with} \\ text \xC3\xA9", TColor(i * 97), i % 2 == 0);
        writer.EndParagraph();
    }
    // Document must come first: it leaves the writer as it is, while TakeDocument empties it.
    const QByteArray document = writer.Document();
    QCOMPARE(writer.TakeDocument(), document);
    QCOMPARE(document.count("\\red"), colors);
    // The writer starts over.
    TRtfWriter empty(QStringLiteral("DejaVu Sans"), 16);
    // Font and size survive the taking; text and colours do not, or the colour table would differ
    // from a new writer's.
    QCOMPARE(writer.TakeDocument(), empty.Document());
}

QTEST_GUILESS_MAIN(tst_RtfWriter)
#include "tst_rtfwriter.moc"
