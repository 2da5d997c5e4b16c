/*
 * Checks the memo's Search() in three ways: against hand-written steps, against a plain model of
 * the search run on random texts, and on bytes that are not valid UTF-8. Results are compared as a
 * selection's start and length in UTF-16 units, together with whether a match was found. Each call
 * continues from the selection the previous one left, so a test sets text, options and selection
 * first and then calls Search() repeatedly. LiteralSearch() is the model and updates its selection
 * in place, so it steps along with the memo.
 */
#include "tests/TestHelpers.h"
#include "tests/controls/ShownMemo.h"

#include <random>

namespace {

const QString Emoji = QString::fromUcs4(U"\U0001F600");

// Maps a to z onto A to Z, for example b (98) to B (66), and leaves all else, é included, as it
// is. The length never changes, so a position found in the folded text is valid in the original.
QString FoldAsciiLetters(QString text) {
    for (QChar &ch : text) {
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - 32);
    }
    return text;
}

// True between the two halves of a surrogate pair and between CR and LF. The ends of the text are
// never inside a character, and testing them first keeps both index accesses in range.
bool InsideCharacter(const QString &text, qsizetype at) {
    return at > 0 && at < text.size() &&
           ((text[at - 1].isHighSurrogate() && text[at].isLowSurrogate()) ||
            (text[at - 1] == u'\r' && text[at] == u'\n'));
}

struct TSelection {
    int start = 0;
    int length = 0;
    bool operator==(const TSelection &other) const {
        return start == other.start && length == other.length;
    }
};

// QCOMPARE finds this overload by argument type and prints a failing selection as "4+1", the
// notation the steps use. The returned array is freed by Qt Test.
char *toString(const TSelection &selection) {
    return QTest::toString(QStringLiteral("%1+%2").arg(selection.start).arg(selection.length));
}

// The search as it is defined on the whole text: fold both texts, look after the selection,
// then from the top; a match that begins or ends inside a character takes all of it.
bool LiteralSearch(const QString &text, TSelection &selection, const QString &needle,
                   TSearchOptions options, bool cursorAfter) {
    // indexOf() would report an empty needle as found at once, so it has to be turned away here,
    // with the selection left alone.
    if (needle.isEmpty())
        return false;
    const bool fold = options.testFlag(soIgnoreCase);
    const QString haystack = fold ? FoldAsciiLetters(text) : text;
    const QString wanted = fold ? FoldAsciiLetters(needle) : needle;
    qsizetype at = -1;
    if (!options.testFlag(soFromStart))
        at = haystack.indexOf(wanted, selection.start + selection.length);
    // The second pass covers the whole text, not just the part before the selection, so it can
    // find a match that crosses the selection's end.
    if (at < 0 && (options & (soFromStart | soWrap)))
        at = haystack.indexOf(wanted, 0);
    if (at < 0)
        return false;
    // With "a\r\nb" and the needle "\n", at is 2, inside the break, so start becomes 1; end is 3
    // and the selection is 1+2.
    const qsizetype start = InsideCharacter(text, at) ? at - 1 : at;
    qsizetype end = at + wanted.size();
    // The needle "\r" in the same text ends at 2, between CR and LF, so end moves on to 3.
    if (InsideCharacter(text, end))
        ++end;
    // With cursorAfter the caret lands at the end of the match with nothing selected, and the next
    // call goes on from there. A failed search returns earlier and keeps the old selection.
    selection = cursorAfter ? TSelection{int(end), 0} : TSelection{int(start), int(end - start)};
    return true;
}

// "1+1 4+1 !4+1": the selections after each call, "!" where the call finds nothing.
QList<QPair<bool, TSelection>> ParseSteps(const QString &steps) {
    QList<QPair<bool, TSelection>> parsed;
    // The step is a copy, so the "!" can be cut off it: "!4+1" becomes not found with selection
    // 4+1. Each step needs its "+", or parts[1] is out of range.
    for (QString step : steps.split(u' ')) {
        const bool found = !step.startsWith(u'!');
        if (!found)
            step.remove(0, 1);
        const QStringList parts = step.split(u'+');
        parsed.append({found, TSelection{parts[0].toInt(), parts[1].toInt()}});
    }
    return parsed;
}

} // namespace

// The text search of the list editor.
class tst_MemoSearch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void steps_data();
    void steps();
    void centresTheCaretsLineAfterEveryCall();
    void agreesWithTheLiteralSearch();
    void positionsAgreeOnBytesThatAreNotUtf8_data();
    void positionsAgreeOnBytesThatAreNotUtf8();

private:
    TSelection selection() const { return {memo->SelStart(), memo->SelLength()}; }

    // Owns the window and the memo; memo below is borrowed from it and is valid only until
    // cleanup().
    std::unique_ptr<TShownMemo> shown;
    TVexilMemo *memo = nullptr;
};

void tst_MemoSearch::init() {
    shown = std::make_unique<TShownMemo>();
    memo = shown->Memo;
    QVERIFY(QTest::qWaitForWindowExposed(shown->Window.get()));
}

void tst_MemoSearch::cleanup() {
    shown.reset();
}

void tst_MemoSearch::steps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("cursorAfter");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("steps");
    const int defaults = soIgnoreCase | soWrap;
    // The first match is at 1; the next call starts at 2 and finds 4; the third starts at 5, finds
    // nothing and begins again at the top.
    QTest::newRow("steps and wraps") << "abcabc"
                                     << "b" << defaults << false << "0+0"
                                     << "1+1 4+1 1+1";
    // The failed third call leaves the selection on the last match.
    QTest::newRow("no options: stops at the last") << "abcabc"
                                                   << "b" << 0 << false << "0+0"
                                                   << "1+1 4+1 !4+1";
    QTest::newRow("from the start, always") << "abcabc"
                                            << "b" << int(soFromStart) << false << "3+0"
                                            << "1+1 1+1";
    QTest::newRow("from the start with wrap") << "abcabc"
                                              << "b" << int(soFromStart | soWrap) << false << "3+0"
                                              << "1+1 1+1";
    QTest::newRow("B finds b") << "abc"
                               << "B" << defaults << false << "0+0"
                               << "1+1";
    QTest::newRow("case kept without soIgnoreCase") << "abc"
                                                    << "B" << int(soWrap) << false << "0+0"
                                                    << "!0+0";
    QTest::newRow("É does not find é") << "xé"
                                       << "É" << defaults << false << "0+0"
                                       << "!0+0";
    // Subtracting 32 from these signs as well would turn "`{" into "@[" and match at 0. The match
    // has to be at 2.
    QTest::newRow("only letters fold") << "@[`{"
                                       << "`{" << defaults << false << "0+0"
                                       << "2+2 2+2";
    // The search goes on from the end of the selection, so after 0+2 it looks from 2 and never
    // reports the match at 1.
    QTest::newRow("no overlap") << "aaaa"
                                << "aa" << defaults << false << "0+0"
                                << "0+2 2+2 0+2";
    QTest::newRow("caret after the match") << "abcabc"
                                           << "b" << defaults << true << "0+0"
                                           << "2+0 5+0 2+0";
    QTest::newRow("empty text") << ""
                                << "a" << defaults << false << "0+0"
                                << "!0+0";
    QTest::newRow("empty needle") << "abc"
                                  << "" << defaults << false << "1+1"
                                  << "!1+1";
    QTest::newRow("needle longer than the text") << "ab"
                                                 << "abc" << defaults << false << "1+0"
                                                 << "!1+0";
    QTest::newRow("across a line break") << "ab\r\ncd"
                                         << "B\r\nC" << defaults << false << "0+0"
                                         << "1+4 1+4";
    QTest::newRow("LF alone takes the whole break") << "a\r\nb\r\nc"
                                                    << "\n"
                                                    << defaults << false << "0+0"
                                                    << "1+2 4+2 1+2";
    QTest::newRow("CR alone takes the whole break") << "a\r\nb\r\nc"
                                                    << "\r" << defaults << true << "0+0"
                                                    << "3+0 6+0 3+0";
    // The lengths are given because a NUL in the literal would otherwise end the string.
    QTest::newRow("nul") << QString::fromUtf16(u"a\0b\0b", 5) << QString::fromUtf16(u"\0B", 2)
                         << defaults << false << "0+0"
                         << "1+2 3+2 1+2";
    QTest::newRow("astral needle")
        << "x" + Emoji + "y" + Emoji << Emoji << defaults << false << "0+0"
        << "1+2 4+2 1+2";
    // The needle matches the first half of a pair at 2 and ends at 3, inside it, so the selection
    // grows to 2+2.
    QTest::newRow("lone high surrogate: the whole pair")
        << "ab" + Emoji + Emoji << Units({0xD83D}) << defaults << false << "0+0"
        << "2+2 4+2 2+2";
    QTest::newRow("lone high surrogate, caret after")
        << "ab" + Emoji + Emoji << Units({0xD83D}) << defaults << true << "0+0"
        << "4+0 6+0 4+0";
    // Here the match begins inside the pair, at 1, so the selection starts one unit earlier, at 0,
    // and covers three units.
    QTest::newRow("lone low surrogate first")
        << Emoji + "x" + Emoji + "x" << Units({0xDE00, u'X'}) << defaults << false << "0+0"
        << "0+3 3+3 0+3";
    // In the text the low half stands between the high half and b, so the three units are never
    // adjacent.
    QTest::newRow("lone surrogate inside: never")
        << "a" + Emoji + "b" << Units({u'a', 0xD83D, u'b'}) << defaults << false << "0+0"
        << "!0+0";
    // From 2 on there is just "ab". The match at 1 starts inside the old selection and ends beyond
    // it, so it is found only if the wrapped pass reads the whole text.
    QTest::newRow("wrapping finds a match across the selection's end")
        << "xaab"
        << "aab" << defaults << false << "0+2"
        << "1+3";
    QTest::newRow("wrapping finds a match before the caret") << "abcabc"
                                                             << "b" << defaults << false << "5+0"
                                                             << "1+1";
}

void tst_MemoSearch::steps() {
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(int, options);
    QFETCH(bool, cursorAfter);
    QFETCH(QString, initial);
    QFETCH(QString, steps);
    memo->SetText(text);
    memo->SearchOptions = TSearchOptions(options);
    memo->SetCursorAfterSearch(cursorAfter);
    // The initial selection uses the same notation, as a single step whose found flag is ignored.
    const TSelection start = ParseSteps(initial).front().second;
    memo->SetSelStart(start.start);
    memo->SetSelLength(start.length);
    int call = 0;
    for (const auto &[found, after] : ParseSteps(steps)) {
        QVERIFY2(memo->Search(needle) == found, qPrintable(QString("call %1").arg(++call)));
        QCOMPARE(selection(), after);
    }
}

void tst_MemoSearch::centresTheCaretsLineAfterEveryCall() {
    SetTextAreaHeight(*shown, 533);
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    memo->SetText(text);
    // 48 rows: the caret's line goes to row 23.
    memo->SetSelStart(memo->LineToCharNo(500));
    QVERIFY(!memo->Search("nowhere"));
    QCOMPARE(memo->FirstVisibleLine(), 477);
    // This line lies above the caret and differs in case, so the memo's own options have to fold
    // letters and go back to the top.
    QVERIFY(memo->Search("LINE 100"));
    QCOMPARE(memo->SelStart(), memo->LineToCharNo(100));
    QCOMPARE(memo->FirstVisibleLine(), 77);
}

void tst_MemoSearch::agreesWithTheLiteralSearch() {
    // Short texts of few characters, so that matches, near misses, line breaks and surrogate
    // pairs meet often; needles may hold half a line break or half a pair.
    const QStringList textPieces = {
        "a", "A", "b", "\r\n", "é", Emoji, QString::fromUcs4(U"\U0001F601")};
    // The two emoji of the texts share their high half and differ in the low one, so half a pair
    // as needle matches both or just one of them.
    const QStringList needlePieces =
        textPieces + QStringList{"\r", "\n", "B", Units({0xD83D}), Units({0xDE00})};
    // A fixed seed, with % in place of a library distribution, gives the same cases on each run,
    // so a reported round can be repeated.
    std::mt19937 random(23);
    const auto join = [&](const QStringList &pieces, int most) {
        QString text;
        // Takes 0 to most pieces, so empty texts and empty needles occur as well.
        for (int i = int(random() % (most + 1)); i > 0; --i)
            text += pieces[int(random() % pieces.size())];
        return text;
    };
    const TSearchOptions optionSets[] = {
        {}, soIgnoreCase, soWrap, soFromStart, soIgnoreCase | soWrap, soIgnoreCase | soFromStart};
    for (int round = 0; round < 1500; ++round) {
        memo->SetText(join(textPieces, 24));
        const QString text = memo->Text();
        const QString needle = join(needlePieces, 3);
        const TSearchOptions options = optionSets[random() % std::size(optionSets)];
        const bool cursorAfter = random() % 4 == 0;
        memo->SearchOptions = options;
        memo->SetCursorAfterSearch(cursorAfter);
        // Ranges from 0 to one past the end of the text, and may fall inside a pair or a line
        // break.
        memo->SetSelStart(int(random() % (text.size() + 2)));
        memo->SetSelLength(int(random() % 4));
        // Read back from the memo, because the selection it settled on may differ from the one
        // asked for; the model has to start from the same place.
        TSelection expected = selection();
        for (int call = 0; call < 3; ++call) {
            const bool found = LiteralSearch(text, expected, needle, options, cursorAfter);
            const QString where = QStringLiteral("round %1 call %2").arg(round).arg(call);
            QVERIFY2(memo->Search(needle) == found, qPrintable(where));
            QCOMPARE(selection(), expected);
        }
    }
}

void tst_MemoSearch::positionsAgreeOnBytesThatAreNotUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("needle");
    // A file marked as UTF-8 keeps the bytes it holds that are not: each is one U+FFFD.
    QTest::newRow("stray continuation bytes") << QByteArray("\x80\x80\x80x") << "x";
    QTest::newRow("leads F0 to FF") << QByteArray("\xF0\xF5\xFF\r\nzx") << "x";
    QTest::newRow("overlong, surrogate, truncated")
        << QByteArray("\xE0\x80\x80\xED\xA0\x80\xE2\x82-\xF0\x9F\x98\x80x") << "x";
}

// Every count of positions agrees on such bytes: the text the list gives, SelStart at its end,
// a position set and read back, and a match the search selects.
void tst_MemoSearch::positionsAgreeOnBytesThatAreNotUtf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, needle);
    // The bytes go in directly, since a QString, which SetText() takes, could not carry them.
    memo->Lines().ReplaceUtf8(View(bytes));
    const QString text = memo->Text();
    QCOMPARE(text, QString::fromUtf8(bytes));
    memo->ScrollAtEnd();
    QCOMPARE(memo->SelStart(), int(text.size()));
    for (int at = 0; at <= text.size(); ++at) {
        // Positions inside a pair or a line break are left out, as the caret is not expected to
        // stay there.
        if (InsideCharacter(text, at))
            continue;
        memo->SetSelStart(at);
        QCOMPARE(memo->SelStart(), at);
    }
    memo->SetSelStart(0);
    QVERIFY(memo->Search(needle));
    // The needle occurs once in each row, so the last index is also the first. In the first row
    // three U+FFFD precede x and the selection is 3+1. The extra parentheses keep the macro from
    // splitting at the commas in the braces.
    QCOMPARE(selection(), (TSelection{int(text.lastIndexOf(needle)), int(needle.size())}));
    QCOMPARE(memo->selectedText(), needle);
}

QTEST_MAIN(tst_MemoSearch)
#include "tst_memosearch.moc"
