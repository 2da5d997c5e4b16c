/*
 * Qt Test cases that drive an in-memory log and compare three things: its raw store, where a
 * marked line reads "#kind#text", what it reads back by kind, and what an attached view shows.
 * init() gives each test a new log and a new view that are not connected; a test joins them by
 * setting RichLog. Log and view each keep their own Verbosity and indentation, so tests often give
 * them different values to tell the two paths apart. Table-driven tests take their rows from the
 * function of the same name ending in _data.
 */
#include "controls/log/RamLog.h"
#include "core/Exception.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <optional>

namespace {

// An in-memory log whose indentation a test can read.
class TTestRamLog : public TRamLog {
public:
    int GetIndent() const { return Indent; }
};

// A view whose indentation a test can set.
class TTestView : public TRichLog {
public:
    void SetIndent(int value) { Indent = value; }
};

using TRamAdd = void (TRamLog::*)(const QString &);

// Expected behaviour of one Add method: Kind is the character written between the two # signs, and
// Level is the highest Verbosity at which the message is still stored.
struct TKind {
    const char *Name;
    TRamAdd Add;
    char16_t Kind;
    int Level; // 0: stored at any Verbosity
};

// Rows are addressed by index from kindsAndVerbosity_data(), so the test and its data function
// must use the same table.
const TKind Kinds[] = {
    {"AddVerb", &TRamLog::AddVerb, u'1', 1}, {"AddHint", &TRamLog::AddHint, u'2', 2},
    {"AddInfo", &TRamLog::AddInfo, u'3', 3}, {"AddPath", &TRamLog::AddPath, u'4', 4},
    {"AddWarn", &TRamLog::AddWarn, u'5', 5}, {"AddError", &TRamLog::AddError, u'6', 6},
    {"AddMsg", &TRamLog::AddMsg, u'7', 0},   {"AddBold", &TRamLog::AddBold, u'b', 0},
};

} // namespace

// The in-memory log: storing by kind and verbosity, reading back, taking text in, merging and
// showing in a view.
class tst_RamLog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newLogIsEmpty();
    void kindsAndVerbosity_data();
    void kindsAndVerbosity();
    void infoThenWarning();
    void messagesBecomeOneLine();
    void messagesGoToTheViewAsGiven();
    void verbosityPassesToTheView();
    void textWriteAddsAPlainLine();
    void assignString_data();
    void assignString();
    void assignDataTakesLinesAsTheyAre();
    void emptyLineShowsInEveryKind();
    void assignCopiesOnlyTheLines();
    void appendIndents();
    void appendToItselfVisitsOnlyItsOldLines();
    void appendUsesThisLogsVerbosityAndView();
    void appendSkipsUnknownKinds();
    void getLineContent_data();
    void getLineContent();
    void dataWriteReplaysIntoTheView();
    void clearEmptiesLogAndView();
    void viewShowsAnInMemoryLog();
    void viewRefusesWhatIsNoInMemoryLog();
    void destroyedViewIsDetached();
    void copyToClipboard();
    void saveToFile();
    void saveToFileFailsSilently();

private:
    std::unique_ptr<TTestRamLog> ram;
    std::unique_ptr<TTestView> view;
    // Filled by the recorder's callback, so it is declared before the recorder and is destroyed
    // after it.
    QList<TMessageBoxRequest> boxes;
    // Optional, so that init() can construct it and cleanup() destroy it, which limits it to one
    // test instead of the life of the test object.
    std::optional<TScopedMessageBoxPresenter> recorder;
};

// Qt Test calls this before each test function and again for each data row, so no line,
// indentation or Verbosity carries over.
void tst_RamLog::init() {
    boxes.clear();
    recorder.emplace([this](const TMessageBoxRequest &request) { boxes.append(request); });
    ram = std::make_unique<TTestRamLog>();
    view = std::make_unique<TTestView>();
}

// Runs even when a comparison has ended the test early. The log goes before its view here; the
// opposite order is the subject of destroyedViewIsDetached().
void tst_RamLog::cleanup() {
    ram.reset();
    view.reset();
    recorder.reset();
}

void tst_RamLog::newLogIsEmpty() {
    QCOMPARE(ram->Count(), 0);
    QCOMPARE(ram->Text(), QString());
    QCOMPARE(ram->Data(), QString());
    // At 1 each kind in the table is stored, since the lowest limit is 1. Many tests below rely on
    // this and add messages without setting Verbosity.
    QCOMPARE(ram->Verbosity(), 1);
    QCOMPARE(ram->GetIndent(), 0);
    QVERIFY(!ram->RichLog);
    QCOMPARE(ram->GetErrors(), QString());
}

void tst_RamLog::kindsAndVerbosity_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("verbosity");

    // Eight kinds at ten values give 80 rows. The values cover both sides of each Level from 1 to
    // 6, plus the extremes of int.
    for (int k = 0; k < int(std::size(Kinds)); ++k) {
        for (const int verbosity : {INT_MIN, 0, 1, 2, 3, 4, 5, 6, 7, INT_MAX})
            QTest::addRow("%s, Verbosity %d", Kinds[k].Name, verbosity) << k << verbosity;
    }
}

void tst_RamLog::kindsAndVerbosity() {
    QFETCH(int, kind);
    QFETCH(int, verbosity);
    const TKind &k = Kinds[kind];
    ram->SetVerbosity(verbosity);
    (ram.get()->*k.Add)(QStringLiteral("M"));
    // A higher Verbosity stores less: AddWarn, with Level 5, leaves "#5#M" at Verbosity 5 and
    // nothing at 6. Level 0 is tested first, because otherwise AddMsg would be expected to vanish
    // at 1.
    const bool stored = k.Level == 0 || verbosity <= k.Level;
    QCOMPARE(ram->Data(),
             stored ? QStringLiteral("#") + QChar(k.Kind) + QStringLiteral("#M\r\n") : QString());
}

void tst_RamLog::infoThenWarning() {
    ram->AddInfo(QStringLiteral("A"));
    ram->AddWarn(QStringLiteral("B"));
    QCOMPARE(ram->Data(), QStringLiteral("#3#A\r\n#5#B\r\n"));
    // Text() puts CR LF only between lines, while Data() also ends the last line with it.
    QCOMPARE(ram->Text(), QStringLiteral("A\r\nB"));
    QCOMPARE(ram->GetWarnings(), QStringLiteral("B"));
    QCOMPARE(ram->GetInfo(), QStringLiteral("A"));
    QCOMPARE(ram->GetErrors(), QString());
    QCOMPARE(ram->Count(), 2);
}

void tst_RamLog::messagesBecomeOneLine() {
    const QString megabyte(1 << 20, u'm');
    ram->AddWarn(megabyte + QStringLiteral("\n") + megabyte);
    QCOMPARE(ram->GetWarnings(), megabyte + u' ' + megabyte);
    ram->Clear();
    // Each CR and each LF turns into its own space, so CR LF leaves two spaces and a lone CR or LF
    // leaves one.
    ram->AddError(QStringLiteral("X\r\nY"));
    ram->AddMsg(QStringLiteral("a\rb\nc"));
    // A null string still adds a line, one that holds just the marker.
    ram->AddInfo(QString());
    QCOMPARE(ram->Data(), QStringLiteral("#6#X  Y\r\n#7#a b c\r\n#3#\r\n"));
    QCOMPARE(ram->GetErrors(), QStringLiteral("X  Y"));
}

void tst_RamLog::messagesGoToTheViewAsGiven() {
    // Set before the view is attached, because SetVerbosity() also writes to an attached view and
    // would move it from 2 to 4.
    ram->SetVerbosity(4);
    ram->RichLog = view.get();
    ram->AddInfo(QStringLiteral("A"));
    // Not stored at Verbosity 4, yet shown by the view at its own Verbosity 2.
    QCOMPARE(ram->Count(), 0);
    QCOMPARE(view->Verbosity(), 2);
    QCOMPARE(view->Lines().Items(), QStringList{"A"});

    // The view applies its own rules to the message as given.
    view->SetIndent(1);
    ram->Append(TRamLog(), 3); // appends nothing; sets the indentation
    ram->AddError(QStringLiteral("X\r\nY"));
    // The store indents by its own 3 spaces and the view by its own 1. The view's line has one
    // leading space, not four, so it received the message before the store's indentation was
    // added.
    QCOMPARE(ram->Data(), QStringLiteral("#6#   X  Y\r\n"));
    QCOMPARE(view->Lines().Items(), (QStringList{"A", " X  Y"}));
    QCOMPARE(view->LineAttributes(1).Color, clRed);
}

void tst_RamLog::verbosityPassesToTheView() {
    ram->RichLog = view.get();
    ram->SetVerbosity(5);
    QCOMPARE(view->Verbosity(), 5);
    // Attaching later copies nothing.
    TRichLog other;
    ram->RichLog = &other;
    // Only a call to SetVerbosity() passes the value on; the log is at 5 here and the newly
    // attached view keeps its 2.
    QCOMPARE(other.Verbosity(), 2);
    ram->RichLog = nullptr;
}

void tst_RamLog::textWriteAddsAPlainLine() {
    ram->AddInfo(QStringLiteral("A"));
    // Despite its name the call adds to the log: the earlier line stays and the text follows as
    // kind 7, the one AddMsg uses.
    ram->SetText(QStringLiteral("Z"));
    QCOMPARE(ram->Data(), QStringLiteral("#3#A\r\n#7#Z\r\n"));
}

void tst_RamLog::assignString_data() {
    QTest::addColumn<int>("verbosity");
    QTest::addColumn<QString>("data");
    QTest::newRow("Verbosity 1") << 1 << "#3#S\r\n";
    QTest::newRow("Verbosity 5") << 5 << QString();
}

void tst_RamLog::assignString() {
    QFETCH(int, verbosity);
    QFETCH(QString, data);
    ram->RichLog = view.get();
    ram->AddMsg(QStringLiteral("old"));
    ram->SetVerbosity(verbosity);
    // Must follow the log's SetVerbosity(), which has just overwritten the view's value. Left at
    // 5, the view would drop an information message, and the second row could not show that store
    // and view filter separately.
    view->SetVerbosity(2);
    // The old lines are replaced by one message of kind 3, which is still subject to Verbosity: at
    // 5 the store ends up empty.
    ram->AssignString(QStringLiteral("S"));
    QCOMPARE(ram->Data(), data);
    // The view keeps what it had and still receives the message.
    QCOMPARE(view->Lines().Items(), (QStringList{"old", "S"}));
}

void tst_RamLog::assignDataTakesLinesAsTheyAre() {
    ram->RichLog = view.get();
    ram->Append(TRamLog(), 2);
    ram->AssignData(QStringLiteral("#5#W\r\nword"));
    QCOMPARE(ram->Count(), 2);
    QCOMPARE(ram->Data(), QStringLiteral("#5#W\r\nword\r\n"));
    QCOMPARE(ram->GetWarnings(), QStringLiteral("W"));
    // Text() cuts three characters from each line without checking that they form a marker, so
    // "word" reads back as "d".
    QCOMPARE(ram->Text(), QStringLiteral("W\r\nd"));
    // Nothing reached the view and the indentation stays.
    QVERIFY(view->Lines().Items().isEmpty());
    QCOMPARE(ram->GetIndent(), 2);

    // CR, LF and CR LF each end one line, so the two LF in a row give an empty line. The zero
    // character ends the input, and what follows it is dropped.
    ram->AssignData(QStringLiteral("a\rb\n\nc") + QChar(0) + QStringLiteral("#3#lost"));
    QCOMPARE(ram->Data(), QStringLiteral("a\r\nb\r\n\r\nc\r\n"));
}

void tst_RamLog::emptyLineShowsInEveryKind() {
    ram->AssignData(QStringLiteral("#5#W\r\n\r\n#6#E\r\n"));
    QCOMPARE(ram->GetWarnings(), QStringLiteral("W\r\n"));
    QCOMPARE(ram->GetErrors(), QStringLiteral("\r\nE"));
    for (const QString &result :
         {ram->GetMsg(), ram->GetVerbose(), ram->GetHints(), ram->GetInfo(), ram->GetPath()})
        QCOMPARE(result, QString());
    // With a single empty line the joined result is an empty string, the same as for no line at
    // all. Two empty lines leave one visible separator, which proves that each kind includes them.
    ram->AssignData(QStringLiteral("\r\n\r\n"));
    for (const QString &result : {ram->GetMsg(), ram->GetVerbose(), ram->GetHints(), ram->GetInfo(),
                                  ram->GetPath(), ram->GetWarnings(), ram->GetErrors()})
        QCOMPARE(result, QStringLiteral("\r\n"));
}

void tst_RamLog::assignCopiesOnlyTheLines() {
    TRamLog other;
    other.AddHint(QStringLiteral("h"));
    other.AddBold(QStringLiteral("b"));
    ram->RichLog = view.get();
    ram->SetVerbosity(6);
    ram->Append(other, 4);
    // Append() has just stored only the bold line, as Verbosity 6 rejects the hint. Assign()
    // replaces that and copies both lines unfiltered and without the indentation of 4.
    ram->Assign(other);
    QCOMPARE(ram->Data(), other.Data());
    QCOMPARE(ram->Verbosity(), 6);
    QCOMPARE(ram->GetIndent(), 4);
    QCOMPARE(ram->RichLog.data(), view.get());
    // The copy is independent of the original.
    other.AddMsg(QStringLiteral("later"));
    QCOMPARE(ram->Count(), 2);
}

void tst_RamLog::appendIndents() {
    TRamLog other;
    other.AddInfo(QStringLiteral("A"));
    ram->Append(other, 2);
    // The indentation given to Append() stays in force after the call, so this later message is
    // indented by 2 as well.
    ram->AddMsg(QStringLiteral("M"));
    QCOMPARE(ram->Data(), QStringLiteral("#3#  A\r\n#7#  M\r\n"));
    QCOMPARE(ram->GetIndent(), 2);

    // Nested logs indent step by step.
    TRamLog outer;
    // The inner text already holds its 2 spaces, and the outer log puts 1 more in front, making 3.
    outer.Append(*ram, 1);
    QCOMPARE(outer.Data(), QStringLiteral("#3#   A\r\n#7#   M\r\n"));

    ram->Clear();
    QCOMPARE(ram->GetIndent(), 0);
    ram->AddMsg(QStringLiteral("N"));
    QCOMPARE(ram->Data(), QStringLiteral("#7#N\r\n"));
}

void tst_RamLog::appendToItselfVisitsOnlyItsOldLines() {
    ram->AddInfo(QStringLiteral("A"));
    ram->AddWarn(QStringLiteral("B"));
    // The walk has to stop at the line count from before the call. Each visited line adds another,
    // so a walk up to the current count would never end.
    ram->Append(*ram, 1);
    QCOMPARE(ram->Data(), QStringLiteral("#3#A\r\n#5#B\r\n#3# A\r\n#5# B\r\n"));
}

void tst_RamLog::appendUsesThisLogsVerbosityAndView() {
    TRamLog other;
    other.AddVerb(QStringLiteral("v"));
    other.AddInfo(QStringLiteral("i"));
    other.AddBold(QStringLiteral("b"));
    ram->RichLog = view.get();
    ram->SetVerbosity(3);
    ram->Append(other, 0);
    // Lines are filtered again by the receiving log: at 3 the verbose line (Level 1) is dropped,
    // the information line (Level 3) just passes, and bold has no limit.
    QCOMPARE(ram->Data(), QStringLiteral("#3#i\r\n#b#b\r\n"));
    QCOMPARE(view->Lines().Items(), (QStringList{"i", "b"}));
    QVERIFY(view->LineAttributes(1).Bold);
}

void tst_RamLog::appendSkipsUnknownKinds() {
    TRamLog other;
    // Kinds are case-sensitive, so "#B#" is unknown although "#b#" is bold.
    other.AssignData(QStringLiteral("#9#nine\r\n#B#upper\r\nx\r\n\r\n#6#E"));
    ram->Append(other, 0);
    // Lines too short for a kind come as plain messages; unknown kinds are skipped.
    QCOMPARE(ram->Data(), QStringLiteral("#7#x\r\n#7#\r\n#6#E\r\n"));
}

void tst_RamLog::getLineContent_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");

    QTest::newRow("first") << 0 << "A" << QString();
    QTest::newRow("no marker") << 1 << "d" << QString();
    // "ab" is shorter than a marker, which gives empty content and no error.
    QTest::newRow("short") << 2 << QString() << QString();
    QTest::newRow("-1") << -1 << QString()
                        << "Line index -1 is out of range: the log holds 3 lines";
    QTest::newRow("Count") << 3 << QString()
                           << "Line index 3 is out of range: the log holds 3 lines";
    QTest::newRow("huge") << INT_MAX << QString()
                          << "Line index 2147483647 is out of range: the log holds 3 lines";
}

void tst_RamLog::getLineContent() {
    QFETCH(int, line);
    QFETCH(QString, content);
    QFETCH(QString, error);
    ram->AssignData(QStringLiteral("#3#A\r\nword\r\nab"));
    QString got;
    // When the call throws, got is never assigned, so the out-of-range rows expect empty content.
    QCOMPARE(ErrorOf([&] { got = ram->GetLineContent(line); }), error);
    QCOMPARE(got, content);
}

void tst_RamLog::dataWriteReplaysIntoTheView() {
    ram->RichLog = view.get();
    view->AddMsg(QStringLiteral("old view line"));
    ram->AddMsg(QStringLiteral("old store line"));
    const QString data = QStringLiteral("#3#info\r\n#1#verbose\r\n#b#bold\r\nx\r\n#9#skip\r\n"
                                        "#6#error");
    ram->SetData(data);
    // The store holds the lines taken in, once.
    QCOMPARE(ram->Data(),
             QStringLiteral("#3#info\r\n#1#verbose\r\n#b#bold\r\nx\r\n#9#skip\r\n#6#error\r\n"));
    // The view was emptied and shows each line once, by its own Verbosity (2: no verbose).
    QCOMPARE(view->Lines().Items(), (QStringList{"info", "bold", "x", "error"}));
    QVERIFY(view->LineAttributes(1).Bold);
    // Index 3, because the verbose line and the unknown kind take up no line in the view, though
    // both remain in the store.
    QCOMPARE(view->LineAttributes(3).Color, clRed);

    // Without a view the lines are only taken in.
    ram->RichLog = nullptr;
    ram->SetData(QStringLiteral("#7#m"));
    QCOMPARE(ram->Data(), QStringLiteral("#7#m\r\n"));
}

void tst_RamLog::clearEmptiesLogAndView() {
    ram->RichLog = view.get();
    ram->AddError(QStringLiteral("e"));
    ram->Clear();
    QCOMPARE(ram->Count(), 0);
    QVERIFY(view->Lines().Items().isEmpty());
    // Clearing empties the view but leaves it attached.
    QCOMPARE(ram->RichLog.data(), view.get());
}

void tst_RamLog::viewShowsAnInMemoryLog() {
    ram->AssignData(QStringLiteral("#b#bold\r\n#3#info\r\n#9#skipped\r\nx\r\n#2#hint\r\n#1#verb"));
    view->SetIndent(2);
    view->SetInsertTime(true);
    view->AddMsg(QStringLiteral("kept"));
    // Read back instead of spelled out, because the line was added with time insertion on and its
    // text depends on the clock.
    const QString kept = view->Lines().Items().front();
    view->Append(ram.get());
    // The appended lines carry no time, yet the setting must be on again once the call returns.
    QCOMPARE(view->InsertTime(), true);
    // No time; the view's indentation and Verbosity apply; it was not emptied first.
    QCOMPARE(view->Lines().Items(), (QStringList{kept, "  bold", "  info", "  x", "  hint"}));
    QVERIFY(view->LineAttributes(1).Bold);
    QVERIFY(!view->LineAttributes(2).Bold);
    QCOMPARE(view->LineAttributes(4).Color, clGray);
}

void tst_RamLog::viewRefusesWhatIsNoInMemoryLog() {
    QWidget notALog;
    QCOMPARE(ErrorOf([&] { view->Append(&notALog); }),
             QStringLiteral("Cannot show a QWidget as an in-memory log"));
    QCOMPARE(ErrorOf([&] { view->Append(nullptr); }), QStringLiteral("No in-memory log to show"));
    QVERIFY(view->Lines().Items().isEmpty());
}

void tst_RamLog::destroyedViewIsDetached() {
    ram->RichLog = view.get();
    // RichLog must turn null by itself when the view dies; the calls below would otherwise reach a
    // destroyed object.
    view.reset();
    QVERIFY(!ram->RichLog);
    ram->AddInfo(QStringLiteral("still works"));
    ram->SetVerbosity(3);
    ram->Clear();
    QCOMPARE(ram->Count(), 0);
}

void tst_RamLog::copyToClipboard() {
    ram->AddInfo(QStringLiteral("A"));
    ram->AddWarn(QStringLiteral("Привет"));
    ram->CopyToClipboard();
    // The clipboard gets the text without markers, in the same form as Text().
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A\r\nПривет"));
}

void tst_RamLog::saveToFile() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Longer than the 8 bytes written later, so a save that did not truncate the file would leave
    // a tail behind.
    file.write("a much longer old content that must go");
    file.close();
    ram->AddInfo(QStringLiteral("A"));
    // A lone surrogate has no UTF-8 form and is written as U+FFFD, the bytes EF BF BD. The
    // expected bytes also show that the file has no byte order mark and no final line break.
    ram->AddError(QStringLiteral("é") + Units({0xD800}));
    ram->SaveToFile(path);
    QCOMPARE(ReadAll(path), QByteArray("A\r\n\xC3\xA9\xEF\xBF\xBD"));
}

// Covers a missing folder and an empty path. An escaping exception would fail the test, and a
// message box would appear in the recorded list.
void tst_RamLog::saveToFileFailsSilently() {
    ram->AddInfo(QStringLiteral("A"));
    ram->SaveToFile(QStringLiteral("/nonexistent-folder/log.txt"));
    ram->SaveToFile(QString());
    QVERIFY(boxes.isEmpty());
}

QTEST_MAIN(tst_RamLog)
#include "tst_ramlog.moc"
