/*
 * Checks caret movement and the division of long lines into pieces, both over a TTextBuffer whose
 * positions are byte offsets. The caret tests compare single steps, word steps and word ranges
 * with offsets worked out by hand. The piece tests check that pieces cover a line without gaps and
 * that TPieceMap, once rebuilt from a buffer, can follow its edits. The map also numbers the
 * pieces of all lines in one sequence, called units.
 */
#include "core/LinePieces.h"
#include "core/TextNavigation.h"

#include <QtTest>

#include <random>

// How the caret moves over a list's text, and how long lines fall into pieces.
class tst_TextNavigation : public QObject {
    Q_OBJECT

private slots:
    void characters_data();
    void characters();
    void words_data();
    void words();
    void wordAt_data();
    void wordAt();
    void piecesEndAtCharacters();
    void pieceOfEveryPosition();
    void pieceMapFollowsEdits();
    void unitsOfLinesAndPieces();
};

void tst_TextNavigation::characters_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");
    // The letter a is at 0, the two-byte character at 1, the four-byte one at 3, CR LF at 7 and b
    // at 9; the text ends at 10.
    const QByteArray mixed("a\xC3\xA9\xF0\x9F\x98\x80\r\nb");
    // There is nothing before offset 0, so the previous position is 0 itself; likewise the next
    // one at the end stays 10.
    QTest::newRow("ASCII") << mixed << 0 << 1 << 0;
    QTest::newRow("two-byte") << mixed << 1 << 3 << 0;
    QTest::newRow("four-byte") << mixed << 3 << 7 << 1;
    QTest::newRow("CR LF is one") << mixed << 7 << 9 << 3;
    QTest::newRow("after CR LF") << mixed << 9 << 10 << 7;
    QTest::newRow("end") << mixed << 10 << 10 << 9;
    // A byte that belongs to no character is stepped over alone, so the caret cannot get stuck.
    // The literal is split because the b would otherwise become part of the hex escape.
    QTest::newRow("stray continuation byte") << QByteArray("a\x80"
                                                           "b")
                                             << 1 << 2 << 0;
}

void tst_TextNavigation::characters() {
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QFETCH(int, next);
    QFETCH(int, previous);
    const TTextBuffer buffer(text.toStdString());
    QCOMPARE(int(NextCharacter(buffer, std::size_t(position))), next);
    QCOMPARE(int(PreviousCharacter(buffer, std::size_t(position))), previous);
}

void tst_TextNavigation::words_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // "one two" 0-6, CR LF 7-8, "  three, four" 9-21, CR LF 22-23, "f\xC3\xBCnf" 24-28
    QTest::newRow("start") << 0 << 0 << 4;
    QTest::newRow("inside a word") << 5 << 4 << 7;
    // From 7 the step right crosses the CR LF and the two blanks of the next line in one go,
    // ending at 11.
    QTest::newRow("before a line break: past it and the blanks") << 7 << 4 << 11;
    // Going left, the line break is a stop of its own: from 9 the caret lands before the CR at 7,
    // not at the word before it.
    QTest::newRow("after a line break, before blanks") << 9 << 7 << 11;
    // Punctuation forms its own run, and the blank after it is skipped with it: from the comma at
    // 16 to the word at 18.
    QTest::newRow("before a comma") << 16 << 11 << 18;
    QTest::newRow("after the comma") << 17 << 16 << 18;
    // Offset 26 is the second byte of a two-byte character, and the bytes of that character still
    // count as part of the word.
    QTest::newRow("a word beyond ASCII") << 26 << 24 << 29;
    QTest::newRow("end") << 29 << 24 << 29;
}

void tst_TextNavigation::words() {
    QFETCH(int, position);
    QFETCH(int, left);
    QFETCH(int, right);
    const TTextBuffer buffer(std::string("one two\r\n  three, four\r\nf\xC3\xBCnf"));
    QCOMPARE(int(WordLeft(buffer, std::size_t(position))), left);
    QCOMPARE(int(WordRight(buffer, std::size_t(position))), right);
}

void tst_TextNavigation::wordAt_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // "one  two," CR LF CR LF
    QTest::newRow("in a word") << 1 << 0 << 3;
    QTest::newRow("in blanks") << 4 << 3 << 5;
    QTest::newRow("on punctuation") << 8 << 8 << 9;
    // Offset 9 is the CR, so the range comes from the comma before it, 8 to 9, with the end not
    // included.
    QTest::newRow("at a line break: the run before") << 9 << 8 << 9;
    // With no run before it on its line, the position gives an empty range, not the line break.
    QTest::newRow("an empty line") << 11 << 11 << 11;
    QTest::newRow("end of the text") << 13 << 13 << 13;
}

void tst_TextNavigation::wordAt() {
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, end);
    const TTextBuffer buffer(std::string("one  two,\r\n\r\n"));
    const TByteRange word = WordAt(buffer, std::size_t(position));
    QCOMPARE(int(word.Start), start);
    QCOMPARE(int(word.End), end);
}

void tst_TextNavigation::piecesEndAtCharacters() {
    // A line of three-byte characters, so that multiples of the piece size fall inside them.
    std::string line;
    // The line ends at the first multiple of three not below 5 * PieceBytes. The six pieces
    // expected below need it to go past that size, so PieceBytes must not be a multiple of three.
    while (line.size() < 5 * PieceBytes)
        line += "\xE2\x82\xAC";
    const TTextBuffer buffer("x\r\n" + line + "\r\ny");
    const int pieces = PiecesOfLength(line.size());
    QCOMPARE(pieces, 6);
    std::size_t covered = buffer.LineStart(1);
    for (int piece = 0; piece < pieces; ++piece) {
        const std::size_t start = PieceStart(buffer, 1, piece);
        const std::size_t end = PieceEnd(buffer, 1, piece);
        // Each piece must begin where the last one ended, so none overlap and no bytes are left
        // out; the check after the loop confirms the line's end is reached.
        QCOMPARE(start, covered);
        QVERIFY(end > start);
        // A piece boundary that falls inside a character is moved to the character's edge, so a
        // piece may run slightly over PieceBytes.
        QVERIFY(end - start <= PieceBytes + 3);
        // Continuation bytes have the top bits 10, so this shows that the piece begins with the
        // first byte of a character.
        QVERIFY((static_cast<unsigned char>(buffer.At(start)) & 0xC0) != 0x80);
        covered = end;
    }
    QCOMPARE(covered, buffer.LineEnd(1));
    // Even an empty line has one piece, so every line has at least one unit.
    QCOMPARE(PiecesOfLength(0), 1);
    QCOMPARE(PiecesOfLength(PieceBytes), 1);
    QCOMPARE(PiecesOfLength(PieceBytes + 1), 2);
}

void tst_TextNavigation::pieceOfEveryPosition() {
    const TTextBuffer buffer(std::string(3 * PieceBytes + 5, 'a') + "\r\nb");
    for (std::size_t position = 0; position <= buffer.LineEnd(0); position += 97) {
        const int piece = PieceOf(buffer, 0, position);
        QVERIFY(PieceStart(buffer, 0, piece) <= position);
        // The line has 3 * PieceBytes + 5 bytes and so four pieces. Its end lies outside the
        // half-open range of piece 3 but still belongs to that piece.
        QVERIFY(position < PieceEnd(buffer, 0, piece) || piece == 3);
    }
    QCOMPARE(PieceOf(buffer, 0, buffer.LineEnd(0)), 3);
    QCOMPARE(PieceOf(buffer, 1, buffer.Size()), 0);
}

// After every edit the map agrees with one built again from the text.
void tst_TextNavigation::pieceMapFollowsEdits() {
    std::mt19937 rng(3);
    std::string model;
    for (int i = 0; i < 40; ++i)
        model += std::string(rng() % 3 == 0 ? rng() % (3 * PieceBytes) : rng() % 40, 'x') + "\r\n";
    TTextBuffer buffer(model);
    TPieceMap map;
    map.Rebuild(buffer);
    for (int edit = 0; edit < 200; ++edit) {
        std::size_t start = rng() % (buffer.Size() + 1);
        std::size_t end = std::min(buffer.Size(), start + rng() % (2 * PieceBytes));
        // Whole line breaks only, as the editor edits.
        while (start > 0 && buffer.At(start - 1) == '\r')
            --start;
        // An edge between CR and LF would split a line break. The start moves back before the CR
        // and the end on past the LF, so the range can only grow.
        while (end < buffer.Size() && end > 0 && buffer.At(end - 1) == '\r')
            ++end;
        const std::string inserted =
            rng() % 2 ? std::string(rng() % (2 * PieceBytes), 'y') : std::string("z\r\nz");
        // Both line numbers must be taken before Replace, since they refer to the old text; the
        // last argument of Update is the line where the insertion ends in the new text.
        const int first = buffer.LineOf(start);
        const int oldLast = buffer.LineOf(end);
        buffer.Replace(start, end, inserted);
        map.Update(buffer, first, oldLast, buffer.LineOf(start + inserted.size()));
        TPieceMap rebuilt;
        rebuilt.Rebuild(buffer);
        // Comparing the total as well as the lines catches a sum that drifts while the counts per
        // line are right.
        QCOMPARE(map.UnitCount(buffer), rebuilt.UnitCount(buffer));
        for (int line = 0; line < buffer.LineCount(); ++line)
            QCOMPARE(map.PiecesOf(line), rebuilt.PiecesOf(line));
    }
}

void tst_TextNavigation::unitsOfLinesAndPieces() {
    // Lines of 1, 3, 1, 2 pieces.
    const std::string text = "a\r\n" + std::string(2 * PieceBytes + 1, 'b') + "\r\nc\r\n" +
                             std::string(PieceBytes + 1, 'd');
    const TTextBuffer buffer(text);
    TPieceMap map;
    map.Rebuild(buffer);
    // The pieces add up to 1 + 3 + 1 + 2 = 7 units, numbered from 0.
    QCOMPARE(map.UnitCount(buffer), std::int64_t(7));
    const std::pair<int, int> expected[] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}};
    for (std::int64_t unit = 0; unit < 7; ++unit) {
        QCOMPARE(map.LineAndPiece(unit), expected[unit]);
        QCOMPARE(map.UnitOf(expected[unit].first, expected[unit].second), unit);
    }
}

QTEST_APPLESS_MAIN(tst_TextNavigation)
#include "tst_textnavigation.moc"
