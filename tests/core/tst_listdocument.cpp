#include "core/ListDocument.h"
#include "tests/LineMarkEdits.h"
#include "tests/TestHelpers.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>

using TDocumentAction = std::function<void(TListDocument &)>;
Q_DECLARE_METATYPE(TDocumentAction)

namespace {

std::string TextOf(const TListDocument &document) {
    return std::string(document.Text().Text());
}

TListDocument &WithText(TListDocument &document, const std::string &text) {
    document.ReplaceAll(text);
    return document;
}

// "line:value" of every mark, blank between them.
QString MarksOf(const TListDocument &document) {
    QStringList marks;
    for (const TLineMark &mark : document.LineMarks())
        marks += QStringLiteral("%1:%2").arg(mark.Line).arg(mark.Value);
    return marks.join(u' ');
}

const TTextFileFormat Utf16{TTextEncoding::Utf16LE, TLineBreakStyle::CrLf};
const TTextFileFormat MarkedUtf8{TTextEncoding::Utf8WithMark, TLineBreakStyle::Lf};

// Everything undo and redo bring back.
struct TSnapshot {
    std::string Text;
    TSelectionState Selection;
    QString Marks;
    TFileName Name;
    TTextFileFormat Format;
    bool Modified = false;

    explicit TSnapshot(const TListDocument &document)
        : Text(TextOf(document))
        , Selection(document.Selection())
        , Marks(MarksOf(document))
        , Name(document.FileName())
        , Format(document.FileFormat())
        , Modified(document.Modified()) {}
    bool operator==(const TSnapshot &) const = default;
};

char *toString(const TSnapshot &s) {
    return qstrdup(QStringLiteral("text \"%1\", selection %2-%3, marks \"%4\", file %5 %6%7")
                       .arg(QString::fromStdString(s.Text).toHtmlEscaped(),
                            QString::number(s.Selection.Anchor), QString::number(s.Selection.Caret),
                            s.Marks, s.Name.Shown(),
                            QString::fromLatin1(EncodingName(s.Format.Encoding)),
                            s.Modified ? QStringLiteral(", modified") : QString())
                       .toUtf8()
                       .constData());
}

} // namespace

// The document of a list: every change a step of history, taken back and put back whole with the
// selection, the marks and the file, in memory that grows with the change and within the list's
// capacity.
class tst_ListDocument : public QObject {
    Q_OBJECT

private slots:
    void everyKindOfStepGoesBackAndForth_data();
    void everyKindOfStepGoesBackAndForth();
    void everyStepIsKept();
    void typingJoinsOneStep();
    void backspaceAndDeleteJoinTheirSteps();
    void somethingElseBetweenEndsTheTyping();
    void aNewEditDropsTheRedo();
    void modifiedFollowsTheSavedState();
    void theFileTravelsWithTheText();
    void savingElsewhereLeavesTheOtherTextOfThatFileModified();
    void aTextReadUnderTheListsNameIsNotSaved();
    void capacityRefusesEveryChange_data();
    void capacityRefusesEveryChange();
    void stepsHoldNoMoreThanTheirChange();
    void historyStaysWithinItsLimit();
    void marksComeBackWithUndo_data();
    void marksComeBackWithUndo();
    void typingAcrossMarkedLinesComesBackExactly();
    void wholeChangesTakeTheMarksAway();
    void newMarksLeaveTheKeptOnesBehind();
    void aChangeAppliesOnlyToTheTextItWasMadeOf();
    void everyLineBreakIsCrLf_data();
    void everyLineBreakIsCrLf();
    void randomHistoriesAgainstAModel_data();
    void randomHistoriesAgainstAModel();
};

void tst_ListDocument::everyKindOfStepGoesBackAndForth_data() {
    QTest::addColumn<TDocumentAction>("action");
    QTest::addColumn<QByteArray>("after");
    // On "ab\r\n cd \r\nab\r\nx", with 1 to 3 selected.
    const auto row = [](const char *name, TDocumentAction action, const char *after) {
        QTest::newRow(name) << action << QByteArray(after);
    };
    row(
        "typing", [](TListDocument &d) { d.Replace(4, 4, "t", TEditKind::Typing); },
        "ab\r\nt cd \r\nab\r\nx");
    row(
        "a range of lines",
        [](TListDocument &d) { d.Replace(2, 10, "\r\nnew\r\n", TEditKind::Programmatic); },
        "ab\r\nnew\r\nab\r\nx");
    row(
        "a whole new text", [](TListDocument &d) { d.ReplaceAll("other\r\n"); }, "other\r\n");
    row(
        "a paste over everything",
        [](TListDocument &d) { d.Replace(0, d.Text().Size(), "p\r\nq", TEditKind::Insertion); },
        "p\r\nq");
    row(
        "a file read", [](TListDocument &d) { d.Load("file\r\n", Utf16); }, "file\r\n");
    row(
        "items deleted",
        [](TListDocument &d) {
            d.Apply(d.Deletion({0, 3}, false));
        },
        " cd \r\nab\r\n");
    row(
        "duplicates removed", [](TListDocument &d) { d.Apply(d.Deletion({2}, true)); },
        "ab\r\n cd \r\nx\r\n");
    row(
        "items sorted",
        [](TListDocument &d) {
            d.Apply(d.Reordering({1, 0, 3, 2}));
        },
        " cd \r\nab\r\nx\r\nab\r\n");
    row(
        "items trimmed",
        [](TListDocument &d) {
            d.Apply(d.Cutting({{1, 1, 1}}));
        },
        "ab\r\ncd\r\nab\r\nx");
}

void tst_ListDocument::everyKindOfStepGoesBackAndForth() {
    QFETCH(TDocumentAction, action);
    QFETCH(QByteArray, after);
    TListDocument document;
    WithText(document, "ab\r\n cd \r\nab\r\nx");
    document.SetSelection({1, 3});
    const TSnapshot before(document);
    action(document);
    QCOMPARE(Bytes(TextOf(document)), after);
    const TSnapshot done(document);
    QCOMPARE(document.UndoCount(), std::size_t(2));
    for (int round = 0; round < 2; ++round) {
        document.Undo();
        QCOMPARE(TSnapshot(document), before);
        document.Redo();
        QCOMPARE(TSnapshot(document), done);
    }
    QCOMPARE(document.Text().LineCount(), int(after.count('\n')) + 1);
}

// Trim, Sort and Rem dupes one after another, after typing: undo walks back through each.
void tst_ListDocument::everyStepIsKept() {
    TListDocument document;
    for (const char *typed : {"b", "\r\n", " ", "a", "\r\n", "b"})
        document.Replace(document.Text().Size(), document.Text().Size(), typed, TEditKind::Typing);
    const std::string typed = TextOf(document);
    document.Apply(document.Cutting({{1, 1, 0}}));
    const std::string trimmed = TextOf(document);
    document.Apply(document.Reordering({1, 0, 2}));
    const std::string sorted = TextOf(document);
    document.Apply(document.Deletion({2}, true));
    const std::string deduplicated = TextOf(document);
    QCOMPARE(trimmed, std::string("b\r\na\r\nb"));
    QCOMPARE(sorted, std::string("a\r\nb\r\nb\r\n"));
    QCOMPARE(deduplicated, std::string("a\r\nb\r\n"));

    for (const std::string &text : {sorted, trimmed, typed, std::string()}) {
        document.Undo();
        QCOMPARE(TextOf(document), text);
    }
    QVERIFY(!document.CanUndo());
    for (const std::string &text : {typed, trimmed, sorted, deduplicated}) {
        document.Redo();
        QCOMPARE(TextOf(document), text);
    }
    QVERIFY(!document.CanRedo());
}

void tst_ListDocument::typingJoinsOneStep() {
    TListDocument document;
    WithText(document, "ab");
    for (std::size_t i = 0; i < 3; ++i)
        document.Replace(1 + i, 1 + i, std::string(1, "xyz"[i]), TEditKind::Typing);
    QCOMPARE(TextOf(document), std::string("axyzb"));
    QCOMPARE(document.Selection(), (TSelectionState{4, 4}));
    document.Undo();
    QCOMPARE(TextOf(document), std::string("ab"));
    QCOMPARE(document.UndoCount(), std::size_t(1));
    document.Redo();
    QCOMPARE(TextOf(document), std::string("axyzb"));
}

void tst_ListDocument::backspaceAndDeleteJoinTheirSteps() {
    TListDocument document;
    WithText(document, "abcdef");
    // Backspace three times from after "d", then Delete twice at "a".
    for (std::size_t at = 4; at > 1; --at)
        document.Replace(at - 1, at, {}, TEditKind::Typing);
    QCOMPARE(TextOf(document), std::string("aef"));
    document.EndTypingGroup();
    document.Replace(1, 2, {}, TEditKind::Typing);
    document.Replace(1, 2, {}, TEditKind::Typing);
    QCOMPARE(TextOf(document), std::string("a"));
    document.Undo();
    QCOMPARE(TextOf(document), std::string("aef"));
    document.Undo();
    QCOMPARE(TextOf(document), std::string("abcdef"));
}

void tst_ListDocument::somethingElseBetweenEndsTheTyping() {
    TListDocument document;
    document.Replace(0, 0, "a", TEditKind::Typing);
    document.Replace(1, 1, "b", TEditKind::Typing);
    document.EndTypingGroup();
    document.Replace(2, 2, "c", TEditKind::Typing);
    // Typing somewhere else, and an insertion that is no typing, start steps of their own.
    document.Replace(0, 0, "x", TEditKind::Typing);
    document.Replace(1, 1, "p", TEditKind::Insertion);
    document.Replace(2, 2, "y", TEditKind::Typing);
    QCOMPARE(TextOf(document), std::string("xpyabc"));
    for (const char *text : {"xpabc", "xabc", "abc", "ab", ""}) {
        document.Undo();
        QCOMPARE(TextOf(document), std::string(text));
    }
}

void tst_ListDocument::aNewEditDropsTheRedo() {
    TListDocument document;
    WithText(document, "b\r\na\r\n");
    document.Apply(document.Reordering({1, 0}));
    document.Undo();
    QVERIFY(document.CanRedo());
    document.Replace(0, 0, "!", TEditKind::Typing);
    QVERIFY(!document.CanRedo());
    document.Redo();
    QCOMPARE(TextOf(document), std::string("!b\r\na\r\n"));
}

void tst_ListDocument::modifiedFollowsTheSavedState() {
    TListDocument document;
    QList<bool> changes;
    document.OnModifiedChange = [&changes](bool modified) { changes += modified; };
    QVERIFY(!document.Modified());
    document.Replace(0, 0, "ab", TEditKind::Typing);
    document.SetModified(false);
    // Typing after the save is a step of its own, so undo leads back to the saved text.
    document.Replace(2, 2, "c", TEditKind::Typing);
    QVERIFY(document.Modified());
    document.Undo();
    QCOMPARE(TextOf(document), std::string("ab"));
    QVERIFY(!document.Modified());
    document.Undo();
    QVERIFY(document.Modified());
    document.Redo();
    QVERIFY(!document.Modified());
    // A text saved, then left by undo and replaced by a new edit, is reached no more.
    document.Undo();
    document.Replace(0, 0, "z", TEditKind::Typing);
    document.Undo();
    QCOMPARE(TextOf(document), std::string(""));
    QVERIFY(document.Modified());
    document.SetModified(false);
    document.SetModified(true);
    QVERIFY(document.Modified());
    QCOMPARE(changes, (QList<bool>{true, false, true, false, true, false, true, false, true}));
}

// Undoing a read of a file gives back the file the list belonged to before, in its format, and
// whether the list held that file's text.
void tst_ListDocument::theFileTravelsWithTheText() {
    const TFileName a(QByteArray("a.txt"));
    const TFileName b(QByteArray("b.txt"));
    TListDocument document;
    const TSnapshot start(document);
    document.Load("one\r\n", Utf16);
    document.SetFileName(a);
    document.SetModified(false);
    const TSnapshot loadedA(document);
    document.Replace(5, 5, "x", TEditKind::Typing);
    const TSnapshot typed(document);
    document.Load("two\n", MarkedUtf8);
    document.SetFileName(b);
    document.SetModified(false);
    const TSnapshot loadedB(document);
    QCOMPARE(loadedB.Format, MarkedUtf8);
    QVERIFY(!loadedB.Modified);

    for (const TSnapshot &state : {typed, loadedA, start}) {
        document.Undo();
        QCOMPARE(TSnapshot(document), state);
    }
    QVERIFY(typed.Modified);
    QCOMPARE(start.Format, TTextFileFormat());
    for (const TSnapshot &state : {loadedA, typed, loadedB}) {
        document.Redo();
        QCOMPARE(TSnapshot(document), state);
    }
}

void tst_ListDocument::savingElsewhereLeavesTheOtherTextOfThatFileModified() {
    const TFileName a(QByteArray("a.txt"));
    TListDocument document;
    document.Load("a\r\n", {});
    document.SetFileName(a);
    document.SetModified(false);
    document.Load("b\r\n", {});
    document.SetFileName(TFileName(QByteArray("b.txt")));
    document.SetModified(false);
    // "Save as" a.txt: that file now holds the text read from b.txt.
    document.SetFileName(a);
    document.SetModified(false);
    document.Undo();
    QCOMPARE(TextOf(document), std::string("a\r\n"));
    QCOMPARE(document.FileName(), a);
    QVERIFY(document.Modified());
    document.Redo();
    QVERIFY(!document.Modified());
}

// The test files go into a list without taking its name: the text is not what that file holds.
void tst_ListDocument::aTextReadUnderTheListsNameIsNotSaved() {
    TListDocument document;
    WithText(document, "typed");
    document.SetFileName(TFileName(QByteArray("list.txt")));
    document.SetModified(false);
    document.Load("test\r\n", Utf16);
    QCOMPARE(document.FileName(), TFileName(QByteArray("list.txt")));
    QVERIFY(document.Modified());
    document.Undo();
    QVERIFY(!document.Modified());
    QCOMPARE(document.FileFormat(), TTextFileFormat());
}

void tst_ListDocument::capacityRefusesEveryChange_data() {
    QTest::addColumn<TDocumentAction>("setUp");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<TDocumentAction>("refused");
    const auto text = [](const char *t) {
        return TDocumentAction([t](TListDocument &d) { WithText(d, t); });
    };
    QTest::newRow("typing") << text("abc") << 3 << TDocumentAction([](TListDocument &d) {
        d.Replace(3, 3, "d", TEditKind::Typing);
    });
    QTest::newRow("a range") << text("abc") << 4 << TDocumentAction([](TListDocument &d) {
        d.Replace(1, 2, "xyz", TEditKind::Programmatic);
    });
    QTest::newRow("a paste over everything")
        << text("abc") << 3
        << TDocumentAction([](TListDocument &d) { d.Replace(0, 3, "abcd", TEditKind::Insertion); });
    QTest::newRow("a whole new text")
        << text("abc") << 3 << TDocumentAction([](TListDocument &d) { d.ReplaceAll("abcd"); });
    QTest::newRow("a file read") << text("abc") << 3 << TDocumentAction([](TListDocument &d) {
        d.Load("abcd", Utf16);
    });
    QTest::newRow("a command that ends the text in a line break")
        << text("b\r\na") << 5 << TDocumentAction([](TListDocument &d) {
               d.Apply(d.Reordering({1, 0}));
           });
    QTest::newRow("undo") << TDocumentAction([](TListDocument &d) {
        WithText(d, "a\r\nb\r\n");
        d.Apply(d.Deletion({0}, false));
    }) << 4 << TDocumentAction([](TListDocument &d) { d.Undo(); });
    QTest::newRow("undo of typing") << TDocumentAction([](TListDocument &d) {
        WithText(d, "abcdef");
        d.Replace(0, 6, {}, TEditKind::Typing);
    }) << 5 << TDocumentAction([](TListDocument &d) { d.Undo(); });
    QTest::newRow("redo") << TDocumentAction([](TListDocument &d) {
        WithText(d, "a");
        d.Apply(d.Deletion({}, true));
        d.Undo();
    }) << 2 << TDocumentAction([](TListDocument &d) { d.Redo(); });
    QTest::newRow("undo of a whole new text") << TDocumentAction([](TListDocument &d) {
        WithText(d, "abcdef");
        d.ReplaceAll("a");
    }) << 5 << TDocumentAction([](TListDocument &d) { d.Undo(); });
}

// Past the list's capacity every change is refused with the capacity message, and nothing
// changes: not the text, the selection, the history nor whether the text is saved.
void tst_ListDocument::capacityRefusesEveryChange() {
    QFETCH(TDocumentAction, setUp);
    QFETCH(int, capacity);
    QFETCH(TDocumentAction, refused);
    TListDocument document;
    setUp(document);
    document.SetSelection({1, 1});
    document.SetCapacity(std::size_t(capacity));
    const TSnapshot before(document);
    const std::size_t undo = document.UndoCount();
    const std::size_t redo = document.RedoCount();
    QCOMPARE(ErrorOf([&] { refused(document); }), QStringLiteral("Text exceeds memo capacity"));
    QCOMPARE(TSnapshot(document), before);
    QCOMPARE(document.UndoCount(), undo);
    QCOMPARE(document.RedoCount(), redo);
    // With room again, the same change goes through.
    document.SetCapacity(ListCapacity);
    refused(document);
    QVERIFY(TSnapshot(document) != before);
}

// A command keeps what it changed, not the list: the order of the items, the items deleted and
// their text, the bytes cut; a whole new text keeps the text it replaced.
void tst_ListDocument::stepsHoldNoMoreThanTheirChange() {
    std::string text;
    for (int i = 0; i < 20'000; ++i)
        text += "  item number " + std::to_string(i) + "\r\n";
    TListDocument document;
    WithText(document, text);
    const std::size_t items = 20'000;
    const std::size_t overhead = 1024;
    std::size_t held = document.HistoryBytes();

    std::vector<std::uint32_t> reversed(items);
    std::iota(reversed.rbegin(), reversed.rend(), 0U);
    document.Apply(document.Reordering(reversed));
    QVERIFY(document.HistoryBytes() - held <= 4 * items + overhead);
    held = document.HistoryBytes();

    document.Apply(document.Deletion({3, 500, 19'999}, false));
    QVERIFY(document.HistoryBytes() - held <= 3 * 32 + overhead);
    held = document.HistoryBytes();

    document.Apply(document.Cutting({{0, 2, 0}, {7, 2, 0}}));
    QVERIFY(document.HistoryBytes() - held <= overhead);
    held = document.HistoryBytes();

    const std::size_t size = document.Text().Size();
    document.ReplaceAll("short");
    QVERIFY(document.HistoryBytes() - held >= size);
    QVERIFY(document.HistoryBytes() - held <= size + size / 8 + overhead);
}

// Pastes over a whole list of 200 kB keep the text each replaced: past the limit the oldest go,
// and undoing all that is left leads back to the text before the oldest kept.
void tst_ListDocument::historyStaysWithinItsLimit() {
    const auto list = [](int n) {
        std::string text;
        for (int i = 0; i < 20'000; ++i)
            text += std::to_string(n) + " item " + std::to_string(i) + "\r\n";
        return text;
    };
    TListDocument document;
    document.SetHistoryLimit(2 << 20);
    WithText(document, list(0));
    for (int n = 1; n <= 30; ++n) {
        document.SetSelection({0, document.Text().Size()});
        document.Replace(0, document.Text().Size(), list(n), TEditKind::Insertion);
        QVERIFY(document.HistoryBytes() <= std::max<std::size_t>(2 << 20, document.Text().Size()));
    }
    const std::size_t kept = document.UndoCount();
    QVERIFY(kept > 1 && kept < 30);
    while (document.CanUndo())
        document.Undo();
    QCOMPARE(TextOf(document), list(30 - int(kept)));
}

void tst_ListDocument::marksComeBackWithUndo_data() {
    AddLineMarkEditRows();
}

// Marks follow an edit; its undo puts back every mark the edit took, on its line, and redo the
// marks the edit left.
void tst_ListDocument::marksComeBackWithUndo() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, marks);
    TListDocument document;
    WithText(document, "a\r\nb\r\nc\r\nd\r\ne\r\n");
    document.SetLineMarks({{1, 10}, {3, 30}});
    document.Replace(std::size_t(start), std::size_t(end), View(bytes), TEditKind::Programmatic);
    QCOMPARE(MarksOf(document), marks);
    document.Undo();
    QCOMPARE(MarksOf(document), QStringLiteral("1:10 3:30"));
    document.Redo();
    QCOMPARE(MarksOf(document), marks);
}

// Typing that joins one step across marked lines: Enter at the start of a marked line moves its
// mark down, Backspace runs join lines; undo gives every mark back where it was.
void tst_ListDocument::typingAcrossMarkedLinesComesBackExactly() {
    TListDocument document;
    WithText(document, "a\r\nb\r\nc\r\nd\r\n");
    document.SetLineMarks({{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    for (const char *typed : {"x", "\r\n", "y"}) {
        const std::size_t at = document.Selection().Caret + (std::string(typed) == "x" ? 3 : 0);
        document.Replace(at, at, typed, TEditKind::Typing);
    }
    const QString afterTyping = MarksOf(document);
    QCOMPARE(document.UndoCount(), std::size_t(2));
    document.Undo();
    QCOMPARE(MarksOf(document), QStringLiteral("0:1 1:2 2:3 3:4"));
    document.Redo();
    QCOMPARE(MarksOf(document), afterTyping);

    // Backspace from the start of d back across the start of c and b.
    const std::size_t from = document.Text().LineStart(document.Text().LineCount() - 2);
    document.EndTypingGroup();
    const TSnapshot beforeBackspace(document);
    std::size_t at = from;
    for (int i = 0; i < 7; ++i) {
        const std::size_t previous =
            at >= 2 && document.Text().At(at - 1) == '\n' ? at - 2 : at - 1;
        document.Replace(previous, at, {}, TEditKind::Typing);
        at = previous;
    }
    const TSnapshot afterBackspace(document);
    QCOMPARE(document.UndoCount(), std::size_t(3));
    document.Undo();
    QCOMPARE(TSnapshot(document), beforeBackspace);
    document.Redo();
    QCOMPARE(TSnapshot(document), afterBackspace);

    // Delete from the end of the first line on across the starts of the lines after it.
    WithText(document, "a\r\nb\r\nc\r\nd\r\ne\r\n");
    document.SetLineMarks({{1, 2}, {2, 3}, {3, 4}, {4, 5}});
    const TSnapshot beforeDelete(document);
    for (int i = 0; i < 5; ++i) {
        const std::size_t next = document.Text().At(1) == '\r' ? 3 : 2;
        document.Replace(1, next, {}, TEditKind::Typing);
    }
    QCOMPARE(TextOf(document), std::string("ad\r\ne\r\n"));
    const TSnapshot afterDelete(document);
    document.Undo();
    QCOMPARE(TSnapshot(document), beforeDelete);
    document.Redo();
    QCOMPARE(TSnapshot(document), afterDelete);
}

void tst_ListDocument::wholeChangesTakeTheMarksAway() {
    TListDocument document;
    WithText(document, "a\r\nb\r\nc\r\n");
    document.SetLineMarks({{1, 10}});
    document.Replace(0, 0, "new\r\n", TEditKind::Programmatic);
    QCOMPARE(MarksOf(document), QStringLiteral("2:10"));
    document.Apply(document.Reordering({3, 2, 1, 0}));
    QCOMPARE(MarksOf(document), QString());
    document.Undo();
    QCOMPARE(MarksOf(document), QString());
    // The edit before the command had marks that are gone for good.
    document.Undo();
    QCOMPARE(MarksOf(document), QString());
    QCOMPARE(TextOf(document), std::string("a\r\nb\r\nc\r\n"));
}

// Marks of another run take the place of the old ones: undo does not bring old ones back among
// them, but still moves the new ones with the lines.
void tst_ListDocument::newMarksLeaveTheKeptOnesBehind() {
    TListDocument document;
    WithText(document, "a\r\nb\r\nc\r\n");
    document.SetLineMarks({{0, 1}, {1, 2}});
    document.Replace(0, 3, {}, TEditKind::Programmatic);
    QCOMPARE(MarksOf(document), QStringLiteral("0:2"));
    document.SetLineMarks({{0, 7}, {1, 8}});
    document.Undo();
    QCOMPARE(MarksOf(document), QStringLiteral("1:7 2:8"));
}

void tst_ListDocument::aChangeAppliesOnlyToTheTextItWasMadeOf() {
    TListDocument document;
    WithText(document, "a\r\nb\r\n");
    TListChange change = document.Deletion({0}, false);
    document.Replace(0, 0, "x", TEditKind::Typing);
    bool thrown = false;
    try {
        document.Apply(std::move(change));
    } catch (const std::logic_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(TextOf(document), std::string("xa\r\nb\r\n"));
    TListDocument other;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, other.Apply(document.Deletion({0}, false)));
}

void tst_ListDocument::everyLineBreakIsCrLf_data() {
    QTest::addColumn<TDocumentAction>("action");
    QTest::addColumn<QByteArray>("after");
    // On "ab\r\ncd".
    QTest::newRow("a whole text of lone breaks")
        << TDocumentAction([](TListDocument &d) { d.ReplaceAll("a\rb\nc\n\rd\r"); })
        << QByteArray("a\r\nb\r\nc\r\n\r\nd\r\n");
    QTest::newRow("typed lone breaks") << TDocumentAction([](TListDocument &d) {
        d.Replace(0, 0, "\r", TEditKind::Typing);
        d.Replace(2, 2, "\n", TEditKind::Typing);
    }) << QByteArray("\r\n\r\nab\r\ncd");
    QTest::newRow("an insertion between CR and LF goes before them")
        << TDocumentAction([](TListDocument &d) { d.Replace(3, 3, "x", TEditKind::Programmatic); })
        << QByteArray("abx\r\ncd");
    QTest::newRow("a range ending between CR and LF takes the LF")
        << TDocumentAction([](TListDocument &d) { d.Replace(1, 3, {}, TEditKind::Programmatic); })
        << QByteArray("acd");
    QTest::newRow("a range starting between CR and LF takes the CR")
        << TDocumentAction([](TListDocument &d) { d.Replace(3, 5, "-", TEditKind::Programmatic); })
        << QByteArray("ab-d");
}

// A line break is CR LF, whatever comes in: the lines the view shows, those the commands work on
// and those undo puts back are the same.
void tst_ListDocument::everyLineBreakIsCrLf() {
    QFETCH(TDocumentAction, action);
    QFETCH(QByteArray, after);
    TListDocument document;
    WithText(document, "ab\r\ncd");
    action(document);
    QCOMPARE(Bytes(TextOf(document)), after);
    QCOMPARE(document.Text().LineCount(), int(after.count("\r\n")) + 1);
}

// Random histories of edits, typing, whole texts, files and commands, checked after every step,
// undo and redo against a model that keeps every text: the text, the selection, the marks, the
// file and whether it is saved. Set TWINSIFT_HISTORY_SEEDS for a longer run.
namespace {

struct TModelState {
    std::string Text;
    TSelectionState Selection;
    TLineMarks Marks;
    TFileName Name;
    TTextFileFormat Format;
    std::uint64_t Id = 0;
};

struct TModelStep {
    TModelState Before;
    TModelState After;
    // A change of the whole list, whose undo and redo take every mark away.
    bool Whole = false;
};

class TModel {
public:
    TModelState Now;
    std::vector<TModelStep> Steps;
    std::size_t Done = 0;
    // The state each file holds, by name.
    std::map<QByteArray, std::uint64_t> Saved{{QByteArray(), 0}};
    // The marks set at the start live until a change of the whole list or its undo or redo.
    bool MarksAlive = true;
    std::uint64_t NextId = 1;
    // Typing joins the last step while it goes on where the last typing stopped: a character
    // typed where the last one went in, a Backspace or Delete next to the last removal; anything
    // else between ends that.
    bool GroupOpen = false;
    bool Inserting = false;
    std::size_t Position = 0;
    std::size_t End = 0;

    bool Joins(bool inserting, std::size_t start, std::size_t end) const {
        if (!GroupOpen || Inserting != inserting || Done != Steps.size() || !Modified())
            return false;
        return inserting ? start == End : end == Position || start == Position;
    }

    void Step(TModelState after, bool whole) {
        GroupOpen = false;
        Steps.resize(Done);
        after.Id = NextId++;
        Steps.push_back({Now, after, whole});
        Now = std::move(after);
        Done = Steps.size();
        MarksAlive = MarksAlive && !whole;
    }
    // The typing went into the last step: its state after is a new one.
    void Joined(TModelState after) {
        after.Id = NextId++;
        Steps[Done - 1].After = after;
        Now = std::move(after);
    }
    void Undo() {
        GroupOpen = false;
        const TModelStep &step = Steps[--Done];
        Now = step.Before;
        MarksAlive = MarksAlive && !step.Whole;
    }
    void Redo() {
        GroupOpen = false;
        const TModelStep &step = Steps[Done++];
        Now = step.After;
        MarksAlive = MarksAlive && !step.Whole;
    }
    bool Modified() const {
        const auto saved = Saved.find(Now.Name.Bytes());
        return saved == Saved.end() || saved->second != Now.Id;
    }
};

std::string RandomList(std::mt19937 &rng, int maxLines) {
    return RandomLines(rng, maxLines, {"a", "A", "b", "é", " ", "\t", "x y", "ab"});
}

// The model's items: each line with its break, the final empty line left out.
std::vector<std::string> LinesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::string ItemOf(const std::string &line) {
    return line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0
               ? line.substr(0, line.size() - 2)
               : line;
}

TSelectionState Followed(TSelectionState s, std::size_t start, std::size_t end, std::size_t n) {
    const auto follow = [&](std::size_t p) {
        return p <= start ? p : (p >= end ? p - (end - start) + n : start);
    };
    return {follow(s.Anchor), follow(s.Caret)};
}

} // namespace

void tst_ListDocument::randomHistoriesAgainstAModel_data() {
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("commands");
    const int seeds = qEnvironmentVariableIsSet("TWINSIFT_HISTORY_SEEDS")
                          ? qEnvironmentVariableIntValue("TWINSIFT_HISTORY_SEEDS")
                          : 24;
    for (int seed = 1; seed <= seeds; ++seed)
        // Every fourth with a history of a few kilobytes, whose oldest steps go; every other
        // one with edits only, so that the marks live on through long histories.
        QTest::addRow("seed %d", seed)
            << unsigned(seed) << (seed % 4 == 0 ? 4096 : 0) << (seed % 2 == 1);
}

void tst_ListDocument::randomHistoriesAgainstAModel() {
    QFETCH(unsigned, seed);
    QFETCH(int, limit);
    QFETCH(bool, commands);
    std::mt19937 rng(seed);
    TListDocument document;
    if (limit > 0)
        document.SetHistoryLimit(std::size_t(limit));
    TModel model;
    const TFileName names[] = {TFileName(QByteArray("a.txt")), TFileName(QByteArray("b.txt"))};
    const TTextFileFormat formats[] = {TTextFileFormat(), Utf16, MarkedUtf8};

    // What a view shows that follows only the changes it is told of: each must tell the bytes
    // it took from there.
    std::string shown;
    bool toldRight = true;
    document.OnTextChange = [&](const TTextChange &change) {
        toldRight = toldRight &&
                    shown.compare(change.Position, change.OldLength,
                                  change.RemovedBytes(0, change.OldLength)) == 0 &&
                    (!change.Whole || change.OldLength == shown.size());
        shown.replace(change.Position, change.OldLength,
                      TextOf(document).substr(change.Position, change.NewLength));
    };

    // Starts with a text and marks on some of its lines.
    {
        const std::string text = RandomList(rng, 8);
        document.ReplaceAll(text);
        model.Step({text, {}, {}, {}, {}}, true);
        model.MarksAlive = true;
        TLineMarks marks;
        for (int line = 0; line < document.Text().LineCount(); ++line)
            if (rng() % 2 && document.Text().LineStart(line) != document.Text().LineEnd(line))
                marks.push_back({line, line * 10});
        document.SetLineMarks(marks);
        model.Now.Marks = marks;
        model.Steps.back().After.Marks = marks;
    }
    std::uint64_t idBefore = 0;
    const auto check = [&](int step, const char *what) {
        const TModelState &now = model.Now;
        const QByteArray where = QStringLiteral("step %1, %2").arg(step).arg(what).toUtf8();
        QVERIFY2(TextOf(document) == now.Text, where);
        QVERIFY2(toldRight && shown == now.Text, where);
        QVERIFY2(document.Selection() == now.Selection, where);
        QVERIFY2(document.LineMarks() == (model.MarksAlive ? now.Marks : TLineMarks()), where);
        QVERIFY2(document.FileName() == now.Name, where);
        QVERIFY2(document.FileFormat() == now.Format, where);
        QVERIFY2(document.Modified() == model.Modified(), where);
        QVERIFY2(document.UndoCount() <= model.Done, where);
        QVERIFY2(document.UndoCount() + document.RedoCount() <= model.Steps.size(), where);
        // Undo and redo exchange the text with what a step keeps: the limit holds after a step.
        const bool stepped = model.NextId != idBefore;
        QVERIFY2(!stepped ||
                     document.HistoryBytes() <=
                         std::max<std::size_t>(document.HistoryLimit(), document.Text().Size()) ||
                     document.UndoCount() + document.RedoCount() == 1,
                 where);
    };
    // Steps the history let go past its limit go from the model too.
    const auto forgetDropped = [&] {
        if (document.UndoCount() >= model.Done)
            return;
        const std::size_t dropped = model.Done - document.UndoCount();
        model.Steps.erase(model.Steps.begin(), model.Steps.begin() + std::ptrdiff_t(dropped));
        model.Done -= dropped;
    };

    for (int step = 0; step < 150 && !QTest::currentTestFailed(); ++step) {
        idBefore = model.NextId;
        const std::string text = model.Now.Text;
        TModelState next = model.Now;
        const char *what = "";
        bool whole = false;
        const unsigned edits[] = {0, 1, 2, 3, 9, 10, 11, 12, 13};
        switch (commands ? rng() % 14 : edits[rng() % std::size(edits)]) {
        case 0:
        case 1: { // typing a few characters, or Backspace a few times
            what = "typing";
            std::size_t at = RandomBoundary(rng, text);
            document.SetSelection({at, at});
            model.Now.Selection = {at, at};
            const bool backspace = rng() % 3 == 0;
            for (unsigned k = 1 + rng() % 3; k > 0 && !(backspace && at == 0); --k) {
                TModelState typed = model.Now;
                std::size_t start = at;
                std::string inserted;
                if (backspace) {
                    for (--start; !IsCharacterStart(typed.Text, start);)
                        --start;
                    typed.Text.erase(start, at - start);
                } else {
                    inserted = rng() % 4 ? std::string(1, "xy "[rng() % 3]) : "\r\n";
                    typed.Text.insert(at, inserted);
                }
                const bool joins = model.Joins(!backspace, start, at);
                document.Replace(start, at, inserted, TEditKind::Typing);
                at = start + inserted.size();
                typed.Selection = {at, at};
                typed.Marks = model.MarksAlive ? document.LineMarks() : TLineMarks();
                if (joins)
                    model.Joined(typed);
                else
                    model.Step(typed, false);
                model.GroupOpen = true;
                model.Inserting = !backspace;
                if (backspace || !joins)
                    model.Position = start;
                model.End = at;
                forgetDropped();
                check(step, what);
            }
            continue;
        }
        case 2:
        case 3: { // a range replaced
            what = "range";
            std::size_t start = RandomBoundary(rng, text);
            std::size_t end = RandomBoundary(rng, text);
            if (start > end)
                std::swap(start, end);
            const std::string inserted = RandomList(rng, 2);
            if (start == end && inserted.empty())
                continue;
            const bool caretAfter = rng() % 2;
            whole = start == 0 && end == text.size() && !text.empty();
            document.Replace(start, end, inserted,
                             caretAfter ? TEditKind::Insertion : TEditKind::Programmatic);
            next.Text.replace(start, end - start, inserted);
            next.Selection = caretAfter
                                 ? TSelectionState{start + inserted.size(), start + inserted.size()}
                                 : Followed(model.Now.Selection, start, end, inserted.size());
            break;
        }
        case 4: // a whole new text
            what = "whole text";
            next.Text = RandomList(rng, 6);
            document.ReplaceAll(next.Text);
            next.Selection = {};
            whole = true;
            break;
        case 5: // a file read into the list, as "Load..." does it
            what = "load";
            next.Text = RandomList(rng, 6);
            next.Format = formats[rng() % 3];
            next.Name = names[rng() % 2];
            next.Selection = {};
            document.Load(next.Text, next.Format);
            document.SetFileName(next.Name);
            document.SetModified(false);
            model.Step(next, true);
            model.Saved[next.Name.Bytes()] = model.Now.Id;
            forgetDropped();
            check(step, what);
            continue;
        case 6: { // items deleted
            what = "deletion";
            const std::vector<std::string> lines = LinesOf(text);
            std::vector<std::uint32_t> deleted;
            next.Text.clear();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (rng() % 3 == 0)
                    deleted.push_back(std::uint32_t(i));
                else
                    next.Text += lines[i];
            }
            const bool endInBreak = rng() % 2;
            if (endInBreak && !next.Text.empty() && next.Text.back() != '\n')
                next.Text += "\r\n";
            document.Apply(document.Deletion(deleted, endInBreak));
            next.Selection = {};
            whole = true;
            break;
        }
        case 7: { // items reordered
            what = "order";
            const std::vector<std::string> lines = LinesOf(text);
            std::vector<std::uint32_t> order(lines.size());
            std::iota(order.begin(), order.end(), 0U);
            std::shuffle(order.begin(), order.end(), rng);
            next.Text.clear();
            for (const std::uint32_t item : order)
                next.Text += ItemOf(lines[item]) + "\r\n";
            document.Apply(document.Reordering(order));
            next.Selection = {};
            whole = true;
            break;
        }
        case 8: { // blanks cut from the ends of the items
            what = "trim";
            const std::vector<std::string> lines = LinesOf(text);
            std::vector<TItemCut> cuts;
            next.Text.clear();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string item = ItemOf(lines[i]);
                const std::size_t first = item.find_first_not_of(" \t");
                const std::size_t lead = first == std::string::npos ? item.size() : first;
                const std::size_t trail =
                    first == std::string::npos ? 0 : item.size() - item.find_last_not_of(" \t") - 1;
                if (lead + trail > 0)
                    cuts.push_back({std::uint32_t(i), std::uint32_t(lead), std::uint32_t(trail)});
                next.Text +=
                    item.substr(lead, item.size() - lead - trail) + lines[i].substr(item.size());
            }
            document.Apply(document.Cutting(cuts));
            next.Selection = {};
            whole = true;
            break;
        }
        case 9: // saved to its file
            what = "save";
            document.SetModified(false);
            model.GroupOpen = false;
            model.Saved[model.Now.Name.Bytes()] = model.Now.Id;
            check(step, what);
            continue;
        case 10:
        case 11: // undo
            what = "undo";
            for (unsigned k = 1 + rng() % 3; k > 0 && model.Done > 0; --k) {
                QVERIFY(document.CanUndo());
                document.Undo();
                model.Undo();
                check(step, what);
            }
            QCOMPARE(document.CanUndo(), model.Done > 0);
            check(step, what);
            continue;
        case 12: // redo
            what = "redo";
            for (unsigned k = 1 + rng() % 3; k > 0 && model.Done < model.Steps.size(); --k) {
                QVERIFY(document.CanRedo());
                document.Redo();
                model.Redo();
                check(step, what);
            }
            QCOMPARE(document.CanRedo(), model.Done < model.Steps.size());
            check(step, what);
            continue;
        default: // an insertion beyond the capacity: refused
            what = "refused";
            document.SetCapacity(text.size() + 1);
            QCOMPARE(ErrorOf([&] { document.Replace(0, 0, "abc", TEditKind::Typing); }),
                     QStringLiteral("Text exceeds memo capacity"));
            document.SetCapacity(ListCapacity);
            check(step, what);
            continue;
        }
        // A command that changes nothing is no step.
        if (whole && next.Text == text && std::string(what) != "whole text" &&
            std::string(what) != "range") {
            check(step, what);
            continue;
        }
        next.Marks = model.MarksAlive && !whole ? document.LineMarks() : TLineMarks();
        model.Step(next, whole);
        forgetDropped();
        check(step, what);
    }
}

QTEST_APPLESS_MAIN(tst_ListDocument)
#include "tst_listdocument.moc"
