#include "core/TextBoundaries.h"

#include <QTextBoundaryFinder>
#include <QtTest>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Utf8(const QString &text) {
    return text.toStdString();
}

// The byte offsets where Qt's own segmentation, which Qt's text boxes move their caret by, puts
// a boundary between whole characters of text.
std::vector<std::size_t> QtStops(const QString &text) {
    std::vector<std::size_t> stops;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        stops.push_back(static_cast<std::size_t>(text.left(at).toUtf8().size()));
    return stops;
}

// The same from ICU over the whole text at once.
std::vector<std::size_t> IcuStops(const QString &text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    breaks->setText(icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                                       static_cast<std::int32_t>(text.size())));
    std::vector<std::size_t> stops;
    for (std::int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next())
        stops.push_back(static_cast<std::size_t>(text.left(at).toUtf8().size()));
    return stops;
}

std::vector<std::size_t> ForwardStops(const TTextBuffer &buffer) {
    std::vector<std::size_t> stops;
    for (std::size_t at = 0; at < buffer.Size();) {
        const std::size_t next = NextGrapheme(buffer, at);
        if (next <= at)
            return {};
        stops.push_back(at = next);
    }
    return stops;
}

std::vector<std::size_t> BackwardStops(const TTextBuffer &buffer) {
    std::vector<std::size_t> stops;
    if (buffer.Size() > 0)
        stops.push_back(buffer.Size());
    for (std::size_t at = buffer.Size(); at > 0;) {
        const std::size_t previous = PreviousGrapheme(buffer, at);
        if (previous >= at)
            return {};
        at = previous;
        if (at > 0)
            stops.push_back(at);
    }
    std::reverse(stops.begin(), stops.end());
    return stops;
}

QString Repeated(const QString &piece, int times) {
    return piece.repeated(times);
}

} // namespace

// Whole characters: where the caret of a list stops, checked against Qt's own segmentation, by
// which Qt's text boxes move, and against ICU's over whole texts.
class tst_TextBoundaries : public QObject {
    Q_OBJECT

private slots:
    void wholeCharacters_data();
    void wholeCharacters();
    void randomTextsAgreeWithTheWholeText();
    void unicodeWhereQtSplitsCharacters();
    void charactersLongerThanTheWindow();
    void bytesThatAreNoUtf8StandAlone();
    void wordMovesKeepWholeCharacters_data();
    void wordMovesKeepWholeCharacters();
    void sentences_data();
    void sentences();
    void aSentenceLongerThanTheWindow();
    void rightToLeftLines_data();
    void rightToLeftLines();
};

void tst_TextBoundaries::wholeCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::newRow("emoji with a skin tone") << QString::fromUtf8("a👍🏽b") << 3;
    QTest::newRow("family joined by ZWJ") << QString::fromUtf8("👨‍👩‍👧x") << 2;
    QTest::newRow("joined emoji with a skin tone") << QString::fromUtf8("👩🏽‍💻!") << 2;
    QTest::newRow("e with two accents") << QString::fromUtf8("e\u0301\u0302x") << 2;
    QTest::newRow("Devanagari conjunct") << QString::fromUtf8("नमस्ते") << 3;
    QTest::newRow("Hebrew with points") << QString::fromUtf8("שָׁלוֹם עולם") << 9;
    QTest::newRow("Arabic with vowel marks") << QString::fromUtf8("مَرْحَبًا") << 5;
    QTest::newRow("two flags") << QString::fromUtf8("🇷🇴🇫🇷x") << 3;
    QTest::newRow("keycap") << QString::fromUtf8("1\uFE0F\u20E3#") << 2;
    QTest::newRow("Hangul jamo") << QString::fromUtf8("\u1100\u1161\u11A8a") << 2;
    QTest::newRow("CR LF between lines") << QString::fromUtf8("a\r\n\r\nb") << 4;
    QTest::newRow("accent right after a line break") << QString::fromUtf8("a\r\n\u0301b") << 4;
}

// Forwards and backwards the caret stops where Qt's segmentation puts boundaries, and a
// position anywhere goes to the boundary before or after it.
void tst_TextBoundaries::wholeCharacters() {
    QFETCH(QString, text);
    QFETCH(int, characters);
    const TTextBuffer buffer(Utf8(text));
    const std::vector<std::size_t> expected = QtStops(text);
    QCOMPARE(int(expected.size()), characters);
    QCOMPARE(ForwardStops(buffer), expected);
    QCOMPARE(BackwardStops(buffer), expected);
    std::vector<std::size_t> all{0};
    all.insert(all.end(), expected.begin(), expected.end());
    for (std::size_t position = 0; position <= buffer.Size(); ++position) {
        const auto after = std::lower_bound(all.begin(), all.end(), position);
        const std::size_t up = *after;
        const std::size_t down = *after == position ? position : *std::prev(after);
        QCOMPARE(GraphemeBoundaryAt(buffer, position, TRound::Down), down);
        QCOMPARE(GraphemeBoundaryAt(buffer, position, TRound::Up), up);
    }
}

// Random texts of pieces that join with their neighbours in every way the rules know, short
// ones and ones far longer than the stretch looked at first, against the rules run over the
// whole text at once.
void tst_TextBoundaries::randomTextsAgreeWithTheWholeText() {
    const QStringList pieces = {"a",      "Z",  " ",      "\r\n",   "\u0301", "\u0302", "\u200D",
                                "\uFE0F", "👍",  "🏽",   "👩",      "💻",      "🇷",      "🇴",
                                "🇫",      "न",  "\u094D", "त",      "\u0947", "\u1100", "\u1161",
                                "\u11A8", "각", "ש",      "\u05BC", "\u0600", "\t",     "\u20E3",
                                "1",      "é",  "\u0E33", "ก"};
    std::mt19937 rng(24);
    for (int round = 0; round < 403; ++round) {
        QString text;
        const int length = round < 400 ? int(rng() % 24) : 6000;
        for (int i = 0; i < length; ++i)
            text += pieces[int(rng() % pieces.size())];
        const TTextBuffer buffer(Utf8(text));
        const std::vector<std::size_t> expected = IcuStops(text);
        QCOMPARE(ForwardStops(buffer), expected);
        QCOMPARE(BackwardStops(buffer), expected);
    }
}

// Where Qt's own rules stop inside characters, the caret follows Unicode's: an accent stays with
// its Devanagari letter, an emoji after a vowel sign with its keycap, a flag with the joiner
// after it.
void tst_TextBoundaries::unicodeWhereQtSplitsCharacters() {
    const TTextBuffer accent(Utf8(QString::fromUtf8("x\u0928\u0301y")));
    QCOMPARE(ForwardStops(accent), (std::vector<std::size_t>{1, 6, 7}));
    const TTextBuffer emoji(Utf8(QString::fromUtf8("\u0947💻\u20E3")));
    QCOMPARE(ForwardStops(emoji), (std::vector<std::size_t>{3, 10}));
    QCOMPARE(BackwardStops(emoji), (std::vector<std::size_t>{3, 10}));
    const TTextBuffer flag(Utf8(QString::fromUtf8("💻🇷🇴\u200D1")));
    QCOMPARE(ForwardStops(flag), (std::vector<std::size_t>{4, 15, 16}));
}

// A character or a run of flags wider than the stretch first looked at is still stepped over
// whole, and flags still pair up in the middle of a long run.
void tst_TextBoundaries::charactersLongerThanTheWindow() {
    const QString marks = Repeated(QString::fromUtf8("\u0301"), 40000);
    const TTextBuffer accents(Utf8("ab" + marks + "c"));
    QCOMPARE(NextGrapheme(accents, 1), accents.Size() - 1);
    QCOMPARE(PreviousGrapheme(accents, accents.Size() - 1), std::size_t(1));
    QCOMPARE(GraphemeBoundaryAt(accents, 50000, TRound::Down), std::size_t(1));
    QCOMPARE(GraphemeBoundaryAt(accents, 50000, TRound::Up), accents.Size() - 1);

    // 20,000 flags of 8 bytes each, after one letter.
    const TTextBuffer flags(Utf8("x" + Repeated(QString::fromUtf8("🇷🇴"), 20000)));
    const std::size_t middle = 1 + 8 * 10000;
    QCOMPARE(NextGrapheme(flags, middle), middle + 8);
    QCOMPARE(PreviousGrapheme(flags, middle), middle - 8);
    QCOMPARE(GraphemeBoundaryAt(flags, middle + 4, TRound::Down), middle);
    QCOMPARE(GraphemeBoundaryAt(flags, middle + 4, TRound::Up), middle + 8);
}

void tst_TextBoundaries::bytesThatAreNoUtf8StandAlone() {
    // a, a stray continuation byte, an encoded surrogate, the first two bytes of a sequence of
    // three, b: each byte that is no UTF-8 is one character, as the editor counts it and Qt
    // reads it, even where ICU reads a run of them as one.
    const TTextBuffer buffer(std::string("a\x80\xED\xA0\x80\xE2\x82"
                                         "b"));
    const std::vector<std::size_t> stops{1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(ForwardStops(buffer), stops);
    QCOMPARE(BackwardStops(buffer), stops);
    for (std::size_t at = 1; at < 8; ++at) {
        QCOMPARE(GraphemeBoundaryAt(buffer, at, TRound::Down), at);
        QCOMPARE(GraphemeBoundaryAt(buffer, at, TRound::Up), at);
    }
    // A mark after such a byte joins it, as it joins the U+FFFD Qt reads it as.
    const TTextBuffer marked(std::string("\xE2\x82\xCC\x81x"));
    QCOMPARE(ForwardStops(marked), (std::vector<std::size_t>{1, 4, 5}));
}

void tst_TextBoundaries::wordMovesKeepWholeCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wordStart");
    QTest::addColumn<int>("wordEnd");
    // ",", a combining acute (2 bytes), "x": the accent belongs to the comma.
    QTest::newRow("an accent on punctuation")
        << QString::fromUtf8(",\u0301x") << 0 << 0 << 3 << 0 << 3;
    // The accent's bytes are word bytes, so the word before the end starts at the accent, which
    // belongs to the comma: the word takes the comma in.
    QTest::newRow("from after the accented comma")
        << QString::fromUtf8(",\u0301x") << 4 << 0 << 4 << 0 << 4;
    // "a b", then an emoji with a skin tone (8 bytes): one word.
    QTest::newRow("an emoji word") << QString::fromUtf8("a 👍🏽") << 2 << 0 << 10 << 2 << 10;
}

void tst_TextBoundaries::wordMovesKeepWholeCharacters() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, wordStart);
    QFETCH(int, wordEnd);
    const TTextBuffer buffer(Utf8(text));
    QCOMPARE(int(WordLeft(buffer, std::size_t(position))), left);
    QCOMPARE(int(WordRight(buffer, std::size_t(position))), right);
    const TByteRange word = WordAt(buffer, std::size_t(position));
    QCOMPARE(int(word.Start), wordStart);
    QCOMPARE(int(word.End), wordEnd);
}

void tst_TextBoundaries::sentences_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // "One two. Three? Four" 0-19, CR LF 20-21, "" 22, CR LF 22-23, "Five." 24-28
    QTest::newRow("first sentence") << 5 << 0 << 9;
    QTest::newRow("at a sentence start") << 9 << 9 << 16;
    QTest::newRow("last sentence of the line") << 18 << 16 << 20;
    QTest::newRow("at the line's end: its last sentence") << 20 << 16 << 20;
    QTest::newRow("an empty line") << 22 << 22 << 22;
    QTest::newRow("last line") << 26 << 24 << 29;
}

void tst_TextBoundaries::sentences() {
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, end);
    const TTextBuffer buffer(std::string("One two. Three? Four\r\n\r\nFive."));
    const TByteRange sentence = SentenceAt(buffer, std::size_t(position));
    QCOMPARE(int(sentence.Start), start);
    QCOMPARE(int(sentence.End), end);
}

void tst_TextBoundaries::aSentenceLongerThanTheWindow() {
    const std::string words = "Short one. ";
    std::string longSentence = "Long ";
    while (longSentence.size() < 300 * 1024)
        longSentence += "word ";
    longSentence += "end. ";
    const TTextBuffer buffer(words + longSentence + "Last.");
    const std::size_t inside = words.size() + longSentence.size() / 2;
    const TByteRange sentence = SentenceAt(buffer, inside);
    QCOMPARE(sentence.Start, words.size());
    QCOMPARE(sentence.End, words.size() + longSentence.size());
}

void tst_TextBoundaries::rightToLeftLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("Hebrew") << QString::fromUtf8("שלום עולם") << true;
    QTest::newRow("Arabic after digits") << QString::fromUtf8("12 مرحبا") << true;
    QTest::newRow("Latin first") << QString::fromUtf8("abc שלום") << false;
    QTest::newRow("an isolated Latin run first")
        << QString::fromUtf8("\u2068abc\u2069 שלום") << true;
    QTest::newRow("no letters") << QString::fromUtf8("123 ...") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_TextBoundaries::rightToLeftLines() {
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    const TTextBuffer buffer("x\r\n" + Utf8(text) + "\r\ny");
    QCOMPARE(LineIsRightToLeft(buffer, 1), rightToLeft);
    QCOMPARE(LineIsRightToLeft(buffer, 1), QString(text).isRightToLeft());
}

QTEST_APPLESS_MAIN(tst_TextBoundaries)
#include "tst_textboundaries.moc"
