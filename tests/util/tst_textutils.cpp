/*
 * Pins down the text helpers through tables of input and expected output, one table for most
 * helpers. The tests share no state and can run in any order. Many rows hold NUL characters or
 * lone surrogates, which fixes that the helpers work on single UTF-16 code units and neither stop
 * at a NUL nor repair broken pairs. Searches count positions from 1 and give 0 for no match. Three
 * helpers also run on texts of about ten million characters, where the expected sizes are worked
 * out from the repeated piece.
 */
#include "core/Exception.h"
#include "tests/TestHelpers.h"
#include "util/TextUtils.h"

#include <QtTest>

namespace {

// Used as a count of QChar units, 10,485,760 of them; at two bytes each such a text takes about
// twenty megabytes.
constexpr qsizetype TenMegabytes = 10 * 1024 * 1024;

} // namespace

class TestTextUtils final : public QObject {
    Q_OBJECT

private slots:
    void appNameIsTheExecutableName();

    void extractNameNoExt_data();
    void extractNameNoExt();
    void extractNameNoExtRejects_data();
    void extractNameNoExtRejects();

    void crlfToLineBreak_data();
    void crlfToLineBreak();
    void crlfToLineBreakOnLongText();

    void replaceChar_data();
    void replaceChar();
    void replaceCharLeavesOtherHoldersAlone();

    void replaceLineBreaks_data();
    void replaceLineBreaks();
    void replaceLineBreaksOnLongText();

    void removeLastLineBreak_data();
    void removeLastLineBreak();

    void repeatChar_data();
    void repeatChar();

    void lastChar_data();
    void lastChar();

    void posInsensitive_data();
    void posInsensitive();
    void posInsensitiveOnLongText_data();
    void posInsensitiveOnLongText();
};

// The literal has to match the name this test program is built under.
void TestTextUtils::appNameIsTheExecutableName() {
    QCOMPARE(AppName(), QStringLiteral("tst_textutils"));
}

// The rows fit two steps: drop everything up to the last slash, backslash or colon, then drop the
// rest from the last dot on. The order matters, as a dot in a folder name must not count.
void TestTextUtils::extractNameNoExt_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("windows path") << "C:\\Tools\\Tool.exe"
                                  << "Tool";
    QTest::newRow("only the last extension goes") << "/home/me/archive.tar.gz"
                                                  << "archive.tar";
    QTest::newRow("no extension") << "/usr/bin/twinsift"
                                  << "twinsift";
    // The colon counts as a separator even with no slash after it, so the drive letter goes.
    QTest::newRow("drive-relative") << "C:notes.txt"
                                    << "notes";
    // A leading dot starts an extension like any other, so nothing is left of the name.
    QTest::newRow("only an extension") << ".exe"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
    // Looking for the dot in the whole path would cut at "tool.d" and lose "run".
    QTest::newRow("dot in the folder only") << "/opt/tool.d/run"
                                            << "run";
    // The colon is the last separator, which leaves "d.e.f"; cutting at its last dot gives "d.e".
    QTest::newRow("last separator of any kind") << "a/b\\c:d.e.f"
                                                << "d.e";
    QTest::newRow("trailing dot") << "name."
                                  << "name";
    QTest::newRow("trailing separator") << "folder/"
                                        << "";
    QTest::newRow("blank kept") << " my tool .exe"
                                << " my tool ";
}

void TestTextUtils::extractNameNoExt() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ExtractNameNoExt(path), name);
}

// Rejected are control characters, with 0x1F as the highest one tried, and the double quote, angle
// brackets and pipe. A blank is allowed, as the "blank kept" row of the other table shows.
void TestTextUtils::extractNameNoExtRejects_data() {
    QTest::addColumn<QString>("path");

    // Built from code units because a string literal would be cut off at the NUL.
    QTest::newRow("NUL") << Units({u'a', 0, u'b'});
    QTest::newRow("tab") << "a\tb.txt";
    QTest::newRow("unit separator") << Units({u'a', 0x1F});
    QTest::newRow("CR") << "a\r.txt";
    QTest::newRow("double quote") << "\"a.txt\"";
    QTest::newRow("less than") << "a<b.txt";
    QTest::newRow("greater than") << "a>b.txt";
    QTest::newRow("pipe") << "/tmp/a|b.txt";
    // The whole path is checked, including the part that would be dropped from the result.
    QTest::newRow("invalid character in the folder part") << "/tm<p/a.txt";
}

void TestTextUtils::extractNameNoExtRejects() {
    QFETCH(QString, path);
    QCOMPARE(ErrorOf([&] { ExtractNameNoExt(path); }),
             QStringLiteral("Invalid characters in path"));
}

// The rows fit three forms of the token, tried longest first: with one blank before and two after,
// with one blank after, and bare. Whatever the matched form covers is replaced by a single CR LF,
// and other blanks stay.
void TestTextUtils::crlfToLineBreak_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blank before stays, blank after goes") << "one CRLF two"
                                                          << "one \r\ntwo";
    QTest::newRow("inside a word") << "aCRLFb"
                                   << "a\r\nb";
    // The longest form applies here, so the blank before the token goes too, unlike in the first
    // row.
    QTest::newRow("blank before and two after") << "a CRLF  b"
                                                << "a\r\nb";
    QTest::newRow("lower case is no token") << "a crlf b"
                                            << "a crlf b";
    QTest::newRow("token alone") << "CRLF"
                                 << "\r\n";
    QTest::newRow("tokens back to back") << "CRLFCRLF"
                                         << "\r\n\r\n";
    // Without a blank before it, the token takes only one of the two blanks after it.
    QTest::newRow("two blanks after, none before") << "aCRLF  b"
                                                   << "a\r\n b";
    // The first token takes both blanks behind it, so the second has none in front and takes only
    // one after; the last blank remains.
    QTest::newRow("blank-led tokens do not overlap") << " CRLF  CRLF  "
                                                     << "\r\n\r\n ";
    QTest::newRow("partial token") << "CRL F CR LF"
                                   << "CRL F CR LF";
    QTest::newRow("existing line breaks stay") << "a\r\nbCRLF"
                                               << "a\r\nb\r\n";
    QTest::newRow("token in a file name") << "Cannot write to \"/tmp/MYCRLFILE\""
                                          << "Cannot write to \"/tmp/MY\r\nILE\"";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("NUL kept") << Units({u'a', 0, u'C', u'R', u'L', u'F'})
                              << Units({u'a', 0, u'\r', u'\n'});
    // Going through UTF-8 would lose the unpaired surrogates. The blank after the token goes,
    // which leaves the two halves apart with the line break between them.
    QTest::newRow("lone surrogate kept") << Units({0xD800, u'C', u'R', u'L', u'F', u' ', 0xDC00})
                                         << Units({0xD800, u'\r', u'\n', 0xDC00});
}

void TestTextUtils::crlfToLineBreak() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CrlfToLineBreak(text), expected);
}

void TestTextUtils::crlfToLineBreakOnLongText() {
    const QString token = QStringLiteral("ab CRLF ");
    // The piece is 8 units long and divides the target length exactly, giving 1,310,720 copies.
    const QString text = token.repeated(TenMegabytes / token.size());
    const QString result = CrlfToLineBreak(text);
    // Each "ab CRLF " of 8 units shrinks to "ab \r\n" of 5, so the result has 6,553,600 units.
    QCOMPARE(result.size(), text.size() / token.size() * 5);
    QCOMPARE(result.left(10), QStringLiteral("ab \r\nab \r\n"));
    QCOMPARE(result.count(QStringLiteral("\r\n")), text.size() / token.size());
}

void TestTextUtils::replaceChar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("oldChar");
    QTest::addColumn<QChar>("newChar");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every occurrence") << "a.b.c" << QChar(u'.') << QChar(u'/') << "a/b/c";
    QTest::newRow("none") << "abc" << QChar(u'x') << QChar(u'y') << "abc";
    QTest::newRow("empty") << "" << QChar(u'x') << QChar(u'y') << "";
    QTest::newRow("case-sensitive") << "aA" << QChar(u'a') << QChar(u'b') << "bA";
    QTest::newRow("NUL to blank") << Units({u'a', 0, u'b', 0}) << QChar(u'\0') << QChar(u' ')
                                  << "a b ";
    // Only the low half of the surrogate pair is swapped, which shows that the comparison is by
    // code unit and not by whole character.
    QTest::newRow("code unit of a pair")
        << Units({0xD83D, 0xDE00}) << QChar(0xDE00) << QChar(0xDE01) << Units({0xD83D, 0xDE01});
}

void TestTextUtils::replaceChar() {
    QFETCH(QString, text);
    QFETCH(QChar, oldChar);
    QFETCH(QChar, newChar);
    QFETCH(QString, expected);
    // Works in place on the local copy made by QFETCH, so the table row itself stays as it was.
    ReplaceChar(text, oldChar, newChar);
    QCOMPARE(text, expected);
}

// Guards the copy-on-write of QString: writing to the shared buffer without detaching first would
// change the original as well.
void TestTextUtils::replaceCharLeavesOtherHoldersAlone() {
    const QString original = QStringLiteral("a-b-c");
    QString text = original; // shares its data with original until written
    ReplaceChar(text, u'-', u'+');
    QCOMPARE(text, QStringLiteral("a+b+c"));
    QCOMPARE(original, QStringLiteral("a-b-c"));
}

// CR and LF are replaced one by one, so a CR LF pair yields the replacement twice.
void TestTextUtils::replaceLineBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF gives two") << "a\r\nb"
                                     << " "
                                     << "a  b";
    QTest::newRow("empty removes all") << "a\nb\rc\r\n"
                                       << ""
                                       << "abc";
    QTest::newRow("LF CR") << "a\n\rb"
                           << "|"
                           << "a||b";
    QTest::newRow("longer replacement") << "\r\n"
                                        << "<br>"
                                        << "<br><br>";
    QTest::newRow("no line break") << "abc"
                                   << "x"
                                   << "abc";
    QTest::newRow("empty text") << ""
                                << "x"
                                << "";
    // LF is replaced first, so a CR brought in for an LF is itself replaced by the CR pass.
    QTest::newRow("replacement holding CR, for LF") << "a\nb"
                                                    << "x\r"
                                                    << "axx\rb";
    // The CR pass does not look again at what it has just inserted; otherwise a replacement
    // holding a CR would never come to an end.
    QTest::newRow("replacement holding CR, for CR") << "a\rb"
                                                    << "x\r"
                                                    << "ax\rb";
    // The LF put in for the CR stays, because the LF pass is already over by then.
    QTest::newRow("replacement holding LF") << "a\r\nb"
                                            << "\n"
                                            << "a\n\nb";
    QTest::newRow("NUL and lone surrogate kept")
        << Units({0, u'\n', 0xDC00}) << " " << Units({0, u' ', 0xDC00});
}

void TestTextUtils::replaceLineBreaks() {
    QFETCH(QString, text);
    QFETCH(QString, newText);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceLineBreaks(text, newText), expected);
}

void TestTextUtils::replaceLineBreaksOnLongText() {
    const QString line = QStringLiteral("item\r\n");
    // Six does not divide the target length, so the text ends up 4 units short of it. The checks
    // below therefore start from the real size of the text.
    const QString text = line.repeated(TenMegabytes / line.size());
    const QString result = ReplaceLineBreaks(text, QStringLiteral(", "));
    // "item\r\n" has 6 units and becomes "item, , " with 8, as CR and LF each turn into a comma
    // and a blank.
    QCOMPARE(result.size(), text.size() / line.size() * 8);
    QVERIFY(!result.contains(u'\r'));
    QVERIFY(!result.contains(u'\n'));
    QCOMPARE(result.left(16), QStringLiteral("item, , item, , "));
}

// The rows fit one rule: up to two CR or LF characters are taken off the end, in any combination.
// The two need not form a CR LF pair.
void TestTextUtils::removeLastLineBreak_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF") << "a\r\n"
                           << "a";
    QTest::newRow("only the last of two") << "a\r\n\r\n"
                                          << "a\r\n";
    QTest::newRow("break inside stays") << "a\nb"
                                        << "a\nb";
    QTest::newRow("lone CR") << "\r"
                             << "";
    QTest::newRow("LF CR") << "a\n\r"
                           << "a";
    // Two separate LF count like one pair and both go, while of three the first stays.
    QTest::newRow("two LF") << "a\n\n"
                            << "a";
    QTest::newRow("two CR") << "a\r\r"
                            << "a";
    QTest::newRow("three LF") << "a\n\n\n"
                              << "a\n";
    QTest::newRow("lone LF") << "a\n"
                             << "a";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no break") << "abc"
                              << "abc";
    QTest::newRow("only CR LF") << "\r\n"
                                << "";
    // Only the very end is looked at, so a blank after the break protects it.
    QTest::newRow("blank after break") << "a\r\n "
                                       << "a\r\n ";
}

void TestTextUtils::removeLastLineBreak() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RemoveLastLineBreak(text), expected);
}

void TestTextUtils::repeatChar_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<QString>("expected");

    // A count below zero gives an empty string, just like zero.
    QTest::newRow("negative") << -2 << QChar(u'x') << "";
    QTest::newRow("zero") << 0 << QChar(u'x') << "";
    QTest::newRow("one") << 1 << QChar(u'x') << "x";
    QTest::newRow("three") << 3 << QChar(u'-') << "---";
    QTest::newRow("NUL") << 2 << QChar(u'\0') << Units({0, 0});
}

void TestTextUtils::repeatChar() {
    QFETCH(int, count);
    QFETCH(QChar, ch);
    QFETCH(QString, expected);
    QCOMPARE(RepeatChar(count, ch), expected);
}

// The result is a string and not a character, so that empty text can give an empty result.
void TestTextUtils::lastChar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two") << "ab"
                         << "b";
    QTest::newRow("one") << "a"
                         << "a";
    // The last code unit is returned even when it is half of a pair, so the result is a lone low
    // surrogate.
    QTest::newRow("low surrogate of a pair") << Units({u'a', 0xD83D, 0xDE00}) << Units({0xDE00});
    QTest::newRow("NUL") << Units({u'a', 0}) << Units({0});
}

void TestTextUtils::lastChar() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString last = LastChar(text);
    QCOMPARE(last, expected);
    QCOMPARE(last.size(), expected.size());
}

// Case is ignored for the letters A to Z only. Positions are 1-based: "abc" in "xxabcx" starts at
// index 2 and is reported as 3.
void TestTextUtils::posInsensitive_data() {
    QTest::addColumn<QString>("subText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");

    QTest::newRow("upper in lower") << "ABC"
                                    << "xxabcx" << 3;
    QTest::newRow("lower in upper") << "abc"
                                    << "XXABCX" << 3;
    QTest::newRow("accented letters keep their case") << "é"
                                                      << "É" << 0;
    // Differs from QString::indexOf, which finds an empty string at the start; here it counts as
    // not found.
    QTest::newRow("empty sub-text") << ""
                                    << "abc" << 0;
    QTest::newRow("empty text") << "abc"
                                << "" << 0;
    QTest::newRow("whole text") << "x"
                                << "X" << 1;
    QTest::newRow("longer than the text") << "abcd"
                                          << "abc" << 0;
    QTest::newRow("at the end") << "Cd"
                                << "abcD" << 3;
    QTest::newRow("first of several") << "ab"
                                      << "xAbaB" << 2;
    // These two differ only in the bit 0x20 that separates upper from lower case (0x5B and 0x7B),
    // so folding by that bit without a letter check would match them. The next row tests the same
    // just below the letters.
    QTest::newRow("brackets are no letters") << "["
                                             << "{" << 0;
    QTest::newRow("at sign is no letter") << "@"
                                          << "`" << 0;
    // Five characters match at the start and the sixth fails. The last two matched, "aa", are also
    // the beginning of the sub-text, so the search must go on from index 4, where the match lies;
    // skipping all five would miss it.
    QTest::newRow("partial match falls back") << "aabaab"
                                              << "aabaaabaab" << 5;
    // The run of six letters before the "b" is longer than the three needed, so the match start
    // has to slide along to index 3, reported as 4.
    QTest::newRow("repeated prefix") << "AAAB"
                                     << "aaaaaab" << 4;
    QTest::newRow("absent") << "xyz"
                            << "abcabc" << 0;
    QTest::newRow("NUL inside") << Units({0, u'b'}) << Units({u'a', 0, u'B'}) << 2;
    QTest::newRow("lone surrogate") << Units({0xD800}) << Units({u'x', 0xD800}) << 2;
    // U+00FF and U+0178 are lower and upper case of one letter in Unicode, yet they must not
    // match, as neither is an ASCII letter.
    QTest::newRow("other letter of the same case pair")
        << QString(QChar(0x00FF)) << QString(QChar(0x0178)) << 0;
}

void TestTextUtils::posInsensitive() {
    QFETCH(QString, subText);
    QFETCH(QString, text);
    QFETCH(int, position);
    QCOMPARE(PosInsensitive(subText, text), position);
}

void TestTextUtils::posInsensitiveOnLongText_data() {
    QTest::addColumn<QString>("subText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");

    const QString uniform(TenMegabytes, u'a');
    // Every position matches all but one character of the sub-text: the worst case of a naive
    // search, which a linear one must get through just as fast.
    QTest::newRow("near misses everywhere") << u'b' + QString(1000, u'A') << uniform << 0;
    // The text has one unit more than uniform and the sub-text has 1001, so the match starts at
    // index size - 1000, which is position size - 999, or 10,484,761.
    QTest::newRow("near misses, then found")
        << QString(1000, u'A') + u'b' << uniform + u'B' << int(uniform.size() - 999);
    QTest::newRow("first character absent") << "xyz" << uniform << 0;
}

// No time is measured: trying all 1001 characters at each of ten million positions would mean
// about ten billion comparisons and show up as a very long run.
void TestTextUtils::posInsensitiveOnLongText() {
    QFETCH(QString, subText);
    QFETCH(QString, text);
    QFETCH(int, position);
    QCOMPARE(PosInsensitive(subText, text), position);
}

QTEST_MAIN(TestTextUtils)
#include "tst_textutils.moc"
