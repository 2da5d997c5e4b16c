/*
 * Exercises the log view TRichLog from outside, through its own calls and through raw Scintilla
 * messages. Each test starts with a fresh log in a shown window, adds lines in one of several
 * ways, and then compares the line texts and the colour and weight of each line's characters with
 * what was asked for. Message box requests are collected in a list, so the file tests can count
 * them. A temporary folder is shared by the tests, and RTF output is read back through the
 * external program unrtf and compared line by line.
 */
#include "controls/log/VexilLog.h"
#include "core/Exception.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"
#include "tests/UnrtfReader.h"
#include "util/DateTimeText.h"
#include "util/FileHelpers.h"
#include "util/MessageBoxes.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <array>
#include <climits>
#include <optional>
#include <utility>

namespace {

// A log whose indentation a test can set, as a derived log would.
class TTestLog : public TRichLog {
public:
    using TRichLog::TRichLog;
    // Writes the inherited Indent as it is given, with no range check, so that timeAndIndent can
    // set -3 and see how the log itself treats a negative value.
    void SetIndent(int value) { Indent = value; }
    int GetIndent() const { return Indent; }
};

using TAddOperation = void (TRichLog::*)(const QString &);

// Levels 1 to 6.
constexpr std::array<TAddOperation, 6> LevelOperations = {&TRichLog::AddVerb, &TRichLog::AddHint,
                                                          &TRichLog::AddInfo, &TRichLog::AddPath,
                                                          &TRichLog::AddWarn, &TRichLog::AddError};
// Indexed by level - 1, in step with LevelOperations: level 5 reads index 4 in both, AddWarn and
// clOrange. A change to the order of one array must be made in the other.
constexpr std::array<TColor, 6> LevelColors = {clGray, clGray, clBlack, clBlue, clOrange, clRed};

// Calls one of the always-shown operations by name.
void AddAlways(TRichLog &log, const QString &operation, const QString &message) {
    // AddDateStamp and AddEmptyRow take no message, so message is ignored for them. A name that
    // matches no branch adds nothing, which the callers notice as a missing line.
    if (operation == QLatin1String("AddMsg"))
        log.AddMsg(message);
    else if (operation == QLatin1String("AddBold"))
        log.AddBold(message);
    else if (operation == QLatin1String("AddColorMsg"))
        log.AddColorMsg(message, clBlue);
    else if (operation == QLatin1String("AddDateStamp"))
        log.AddDateStamp();
    else if (operation == QLatin1String("AddEmptyRow"))
        log.AddEmptyRow();
}

// Compares the colour value and the weight, the two things that the tests give for a line.
// LineLooks rests on it.
bool operator==(const TTextAttributes &a, const TTextAttributes &b) {
    return a.Color == b.Color && a.Bold == b.Bold;
}

} // namespace

// The log view: kinds, colours and weights, filters, time and indentation, scrolling, the
// maximum length and both file operations.
class tst_RichLog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the tests, and init and cleanup around each test
    // function, or around each data row where a test has a table.
    void initTestCase();
    void init();
    void cleanup();

    // A slot whose name ends in _data fills the table for the slot of the same name without that
    // ending, which then runs once for each row.
    void defaults();
    void levelledKinds_data();
    void levelledKinds();
    void verbosityIsReadOnEachCall();
    void emptyMessages_data();
    void emptyMessages();
    void alwaysShownKinds_data();
    void alwaysShownKinds();
    void addMsgLvl_data();
    void addMsgLvl();
    void addInteger_data();
    void addInteger();
    void messageBecomesOneLine_data();
    void messageBecomesOneLine();
    void addFormatedKeepsLineBreaks();
    void timeAndIndent_data();
    void timeAndIndent();
    void dateStampAndEmptyRowCarryNoTime();
    void boldCoversTheWholeLineOnly();
    void linesKeepTheirLook();
    void firstBoldLineKeepsEverythingBefore();
    void screenReadersReadTheLogsDocument_data();
    void screenReadersReadTheLogsDocument();
    void everyLineKeepsItsOwnColour();
    void colourIsNotTakenOnByWhatFollows();
    void copyOffersTheColoursAsRtf();
    void bulkLinesTakeTheDefaultStyle();
    void ownColourFollowsThePalette();
    void autoScrollIsQueued();
    void noScrollWithoutAutoScroll();
    void addingDropsTheSelection();
    void undoLeavesTheLines();
    void copyAllSelectsEverything();
    void notifications();
    void maxLength();
    void maxLengthCountsLineBreaksAsStored();
    void saveAsRtfReadByUnrtf();
    void saveAsRtfIgnoresTheExtension();
    void fileOperationsWithoutWriteAccess_data();
    void fileOperationsWithoutWriteAccess();
    void failedSaveAsRtfKeepsTheOldFile();
    void appendToFileCreatesANewFile();
    void appendToFileLeavesAnExistingFile();
    void failedAppendToFileIsSilent();

private:
    // Gives the line texts without their line breaks, read from the log afresh on each call, so a
    // list taken earlier does not change when lines are added.
    QStringList Lines() const { return log->Lines().Items(); }
    // Whether every character of line, and its line break, looks like this.
    bool LineLooks(int line, const TTextAttributes &look) const;
    bool LastLineVisible() const;
    // Adds count lines, every blackEvery-th black (bold with blackBold), the others in random
    // colours; gives the look of each.
    QList<TTextAttributes> AddColouredLines(int count, quint32 seed, int blackEvery,
                                            bool blackBold);

    // Owns the log, which is its child. Resetting the window therefore deletes the log too.
    std::unique_ptr<QWidget> window;
    // Not owned: points to a new log after each init and is not valid between cleanup and the next
    // init.
    TTestLog *log = nullptr;
    // Lives as long as the test object, so files written by one test are still there for the next.
    // Tests that need a file to be absent or alone must pick a name of their own or a folder of
    // their own.
    QTemporaryDir folder;
    // Filled by the callback that init gives to recorder, and emptied by init, so its size counts
    // the requests of the current test or row only.
    QList<TMessageBoxRequest> boxes;
    // Optional so that init can build it anew for each test and cleanup can end its life at a set
    // point. Its callback holds this and writes to boxes.
    std::optional<TScopedMessageBoxPresenter> recorder;
};

// A failed check here keeps the test functions from running, so none of them has to ask again
// whether the folder exists.
void tst_RichLog::initTestCase() {
    QVERIFY(folder.isValid());
}

// Builds the fixture in order: the list is emptied and the recorder put in place before the log
// exists, so requests made from its construction on are recorded.
void tst_RichLog::init() {
    boxes.clear();
    recorder.emplace([this](const TMessageBoxRequest &request) { boxes.append(request); });
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    log = new TTestLog(window.get());
    layout->addWidget(log);
    // Kept small on purpose of the scrolling tests: 300 lines cannot fit in a height of 200
    // pixels, so there is something to scroll.
    window->resize(300, 200);
    window->show();
    // The tests send mouse clicks and keys and ask for visible lines, which needs a window that is
    // really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// The window goes first, and the log with it, so the recorder is still in place while they are
// destroyed.
void tst_RichLog::cleanup() {
    window.reset();
    recorder.reset();
}

QList<TTextAttributes> tst_RichLog::AddColouredLines(int count, quint32 seed, int blackEvery,
                                                     bool blackBold) {
    QRandomGenerator random(seed);
    QList<TTextAttributes> looks;
    for (int i = 0; i < count; ++i) {
        if (i % blackEvery == 0) {
            if (blackBold)
                log->AddBold(QStringLiteral("black %1").arg(i));
            else
                log->AddMsg(QStringLiteral("black %1").arg(i));
            looks.append({clBlack, blackBold});
        } else {
            // The generator gives 32 bits; the mask keeps the lower 24, so the colour lies between
            // 0 and 0xFFFFFF.
            const TColor color = random.generate() & 0xFFFFFF;
            log->AddColorMsg(QStringLiteral("colour %1").arg(i), color);
            looks.append({color, false});
        }
    }
    return looks;
}

// Asks twice, by different routes: first the log's own LineAttributes, then Scintilla's stored
// style and indicator value, byte by byte. The second pass finds a line that is coloured only in
// part, which a single answer for the whole line would hide.
bool tst_RichLog::LineLooks(int line, const TTextAttributes &look) const {
    if (!(log->LineAttributes(line) == look))
        return false;
    // Every character of the line looks the same: one style (the weight) and one colour value.
    const auto lookAt = [this](long position) {
        return std::pair{log->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position),
                         log->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                            TRichEditLooks::ColorIndicator, position)};
    };
    // Scintilla positions count UTF-8 bytes, so a letter such as é is looked at twice. On an empty
    // line start equals end, the loop does not run, and the answer of LineAttributes alone
    // decides.
    const long start = log->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = log->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    for (long position = start; position < end; ++position) {
        if (lookAt(position) != lookAt(start))
            return false;
    }
    return true;
}

bool tst_RichLog::LastLineVisible() const {
    const long first = log->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = log->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    const long lines = log->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    return first > 0 && first + onScreen >= lines - 1;
}

void tst_RichLog::defaults() {
    QCOMPARE(log->AutoScroll(), true);
    QCOMPARE(log->Verbosity(), 2);
    QCOMPARE(log->InsertTime(), false);
    QCOMPARE(log->GetIndent(), 0);
    // This is INT_MAX - 15, so the default limit stays a little below what an int can hold.
    QCOMPARE(log->MaxLength(), 2147483632);
    QCOMPARE(log->wrapMode(), QsciScintilla::WrapNone);
    // Asks by name as well. For an unknown name property() gives an invalid QVariant, which
    // converts to false and 0, so the values true and 2 show that these names really reach the
    // settings.
    QCOMPARE(log->property("AutoScroll").toBool(), true);
    QCOMPARE(log->property("Verbosity").toInt(), 2);
    QCOMPARE(log->property("InsertTime").toBool(), false);
    QVERIFY(Lines().isEmpty());
}

// Crosses the 6 levels with 11 verbosities, 66 rows. Besides the values around each level, the
// ends of the int range are there to catch a comparison that overflows, such as one made by
// subtracting.
void tst_RichLog::levelledKinds_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("verbosity");

    static const char *const names[] = {"AddVerb", "AddHint", "AddInfo",
                                        "AddPath", "AddWarn", "AddError"};
    for (int level = 1; level <= 6; ++level) {
        for (const int verbosity : {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, INT_MAX})
            QTest::addRow("%s, Verbosity %d", names[level - 1], verbosity) << level << verbosity;
    }
}

void tst_RichLog::levelledKinds() {
    QFETCH(int, level);
    QFETCH(int, verbosity);
    log->SetVerbosity(verbosity);
    (log->*LevelOperations[size_t(level - 1)])(QStringLiteral("message"));
    // A levelled message is dropped only when the verbosity is greater than its level. AddInfo,
    // level 3, still shows at 3 and is gone at 4; at 7 and above even AddError, level 6, is
    // dropped.
    if (verbosity > level) {
        QVERIFY(Lines().isEmpty());
        return;
    }
    QCOMPARE(Lines(), QStringList{"message"});
    QVERIFY(LineLooks(0, {LevelColors[size_t(level - 1)], false}));
}

// A message is judged by the verbosity in force when it is added. AddInfo is level 3, so it is
// dropped at 4 while AddPath, level 4, passes. Going back to 3 does not bring the dropped line
// back, and raising the value does not remove lines already shown.
void tst_RichLog::verbosityIsReadOnEachCall() {
    log->AddInfo(QStringLiteral("shown"));
    log->SetVerbosity(4);
    log->AddInfo(QStringLiteral("dropped"));
    log->AddPath(QStringLiteral("path"));
    log->SetVerbosity(3);
    log->AddInfo(QStringLiteral("shown again"));
    QCOMPARE(Lines(), (QStringList{"shown", "path", "shown again"}));
}

// The table holds the operations that do add a line for an empty message, with the look of that
// line. AddDateStamp is left out because its line is not empty.
void tst_RichLog::emptyMessages_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("lines");
    QTest::addColumn<TColor>("color");
    QTest::addColumn<bool>("bold");

    QTest::newRow("AddMsg") << "AddMsg" << 1 << clBlack << false;
    QTest::newRow("AddBold") << "AddBold" << 1 << clBlack << true;
    QTest::newRow("AddColorMsg") << "AddColorMsg" << 1 << clBlue << false;
    QTest::newRow("AddEmptyRow") << "AddEmptyRow" << 1 << clBlack << false;
}

void tst_RichLog::emptyMessages() {
    QFETCH(QString, operation);
    QFETCH(int, lines);
    QFETCH(TColor, color);
    QFETCH(bool, bold);
    // At verbosity 1 no level is filtered out, so if the levelled calls add nothing, the empty
    // message is the reason.
    log->SetVerbosity(1);
    // The levelled kinds add nothing for an empty message, at any verbosity.
    for (const TAddOperation add : LevelOperations)
        (log->*add)(QString());
    log->AddMsgLvl(QString(), 5);
    QVERIFY(Lines().isEmpty());

    AddAlways(*log, operation, QString());
    // One empty line and no line at all are different results: QStringList(1, QString()) is a list
    // with one empty item, not an empty list.
    QCOMPARE(Lines(), QStringList(lines, QString()));
    QVERIFY(LineLooks(0, {color, bold}));
}

// 7 is the lowest verbosity at which the highest level, 6, is dropped.
void tst_RichLog::alwaysShownKinds_data() {
    QTest::addColumn<int>("verbosity");
    QTest::newRow("7") << 7;
    QTest::newRow("huge") << INT_MAX;
}

void tst_RichLog::alwaysShownKinds() {
    QFETCH(int, verbosity);
    log->SetVerbosity(verbosity);
    // Shows that the filter is at work at this verbosity; otherwise the lines added below would
    // prove nothing about being exempt from it.
    log->AddError(QStringLiteral("error"));
    QVERIFY(Lines().isEmpty());
    // The order matters: the checks below expect the date stamp at index 3 and the empty row at
    // index 4.
    const QStringList always{"AddMsg", "AddBold", "AddColorMsg", "AddDateStamp", "AddEmptyRow"};
    const QString before = DateToText(QDate::currentDate());
    for (const QString &operation : always)
        AddAlways(*log, operation, QStringLiteral("m"));
    const QString after = DateToText(QDate::currentDate());
    const QStringList lines = Lines();
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.mid(0, 3), (QStringList{"m", "m", "m"}));
    // The date may change between the two readings.
    QVERIFY2(lines[3] == before || lines[3] == after, qPrintable(lines[3]));
    QCOMPARE(lines[4], QString());
}

// Types outside 1 to 6 are tried at verbosity INT_MIN, where the filter holds nothing back, so
// only the type can be the reason that no line appears. Their colour column is not read.
void tst_RichLog::addMsgLvl_data() {
    QTest::addColumn<int>("msgType");
    QTest::addColumn<int>("verbosity");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<TColor>("color");

    for (const int outside : {0, 7, -1, INT_MIN, INT_MAX})
        QTest::addRow("type %d", outside) << outside << INT_MIN << false << clBlack;
    for (int type = 1; type <= 6; ++type)
        QTest::addRow("type %d", type) << type << 1 << true << LevelColors[size_t(type - 1)];
    // The two sides of the limit for a warning, level 5: 5 > 5 is false and the line shows, 6 > 5
    // is true and it is dropped.
    QTest::newRow("warning at Verbosity 5") << 5 << 5 << true << clOrange;
    QTest::newRow("warning at Verbosity 6") << 5 << 6 << false << clOrange;
}

void tst_RichLog::addMsgLvl() {
    QFETCH(int, msgType);
    QFETCH(int, verbosity);
    QFETCH(bool, shown);
    QFETCH(TColor, color);
    log->SetVerbosity(verbosity);
    log->AddMsgLvl(QStringLiteral("message"), msgType);
    QCOMPARE(Lines(), shown ? QStringList{"message"} : QStringList{});
    if (shown)
        QVERIFY(LineLooks(0, {color, false}));
}

// An integer is filtered like an information line, level 3: it shows at verbosity 3 and is dropped
// at 4. The text is plain digits with a minus sign and no thousands separator, down to INT_MIN.
void tst_RichLog::addInteger_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("verbosity");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("-12") << -12 << 2 << QStringList{"-12"};
    QTest::newRow("0") << 0 << 3 << QStringList{"0"};
    QTest::newRow("no grouping") << 1234567 << 2 << QStringList{"1234567"};
    QTest::newRow("smallest") << INT_MIN << 2 << QStringList{"-2147483648"};
    QTest::newRow("Verbosity 4") << -12 << 4 << QStringList{};
}

void tst_RichLog::addInteger() {
    QFETCH(int, value);
    QFETCH(int, verbosity);
    QFETCH(QStringList, lines);
    log->SetVerbosity(verbosity);
    log->AddInteger(value);
    QCOMPARE(Lines(), lines);
    if (!lines.isEmpty())
        QVERIFY(LineLooks(0, {clBlack, false}));
}

// Each CR, LF and NUL turns into one space of its own, so CR LF gives two spaces and nothing is
// trimmed at the end. A surrogate without its partner becomes U+FFFD, while a proper pair stays as
// it is.
void tst_RichLog::messageBecomesOneLine_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");

    QTest::newRow("CR LF") << "a\r\nb"
                           << "a  b";
    QTest::newRow("CR") << "a\rb"
                        << "a b";
    QTest::newRow("LF") << "a\nb"
                        << "a b";
    QTest::newRow("LF CR") << "a\n\rb"
                           << "a  b";
    QTest::newRow("only a break") << "\r\n"
                                  << "  ";
    QTest::newRow("trailing break") << "end\n"
                                    << "end ";
    // The NUL is joined on as a QChar because a C string would end at it and the test would see
    // only "a".
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + "b"
                         << "a b";
    QTest::newRow("lone surrogate") << Units({u'a', 0xDC00, u'b'}) << "a\uFFFDb";
    QTest::newRow("surrogate pair") << "a😀b"
                                    << "a😀b";
    // 1 << 20 is 1,048,576 characters; the row uses them twice, with a break in the middle, so a
    // long message must be handled in one piece as well.
    const QString megabyte(1 << 20, u'm');
    QTest::newRow("1 MB") << megabyte + "\r\n" + megabyte << megabyte + "  " + megabyte;
}

void tst_RichLog::messageBecomesOneLine() {
    QFETCH(QString, message);
    QFETCH(QString, line);
    log->AddInfo(message);
    log->AddWarn(message);
    QCOMPARE(Lines(), (QStringList{line, line}));
    QVERIFY(LineLooks(1, {clOrange, false}));
}

// AddFormated breaks at CR LF and at a lone CR alike, so the first call gives three lines, but it
// still turns NUL into a space. Add, called on the same log, folds CR LF into two spaces instead.
void tst_RichLog::addFormatedKeepsLineBreaks() {
    log->AddFormated(QStringLiteral("a\r\nb\rc"));
    log->AddFormated(QStringLiteral("x") + QChar(0) + "y");
    QCOMPARE(Lines(), (QStringList{"a", "b", "c", "x y"}));
    log->Add(QStringLiteral("d\r\ne"));
    QCOMPARE(Lines().last(), QStringLiteral("d  e"));
}

// prefix is what the indentation should put before the line: one space for each step, and nothing
// for 0 or a negative value.
void tst_RichLog::timeAndIndent_data() {
    QTest::addColumn<int>("indent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("indent 2") << 2 << "M"
                              << "  ";
    QTest::newRow("no indent") << 0 << "M" << QString();
    QTest::newRow("negative indent") << -3 << "M" << QString();
    QTest::newRow("empty message") << 1 << QString() << " ";
}

void tst_RichLog::timeAndIndent() {
    QFETCH(int, indent);
    QFETCH(QString, message);
    QFETCH(QString, prefix);
    log->SetIndent(indent);
    log->SetInsertTime(true);
    const QString before = TimeToText(QTime::currentTime());
    // An empty message has to go through AddMsg, since AddInfo would drop it and leave no line to
    // look at.
    if (message.isEmpty())
        log->AddMsg(message);
    else
        log->AddInfo(message);
    const QString after = TimeToText(QTime::currentTime());
    const QStringList lines = Lines();
    QCOMPARE(lines.size(), 1);
    // The clock may tick between the two readings.
    const QString line = lines[0];
    // A line is built as indentation, time, one space, message. With indent 2 and message M that
    // is two spaces, the time, a space and M; with an empty message the space after the time
    // remains.
    QVERIFY2(line == prefix + before + u' ' + message || line == prefix + after + u' ' + message,
             qPrintable(line));
    QVERIFY(LineLooks(0, {clBlack, false}));

    // Turning the time off affects the next line only and leaves the indentation in place.
    log->SetInsertTime(false);
    log->AddInfo(QStringLiteral("N"));
    QCOMPARE(Lines().last(), prefix + QStringLiteral("N"));
}

// The date stamp and the empty row leave out the time although InsertTime is on, yet they keep the
// indentation, so the empty row is two spaces and not an empty string. InsertTime must read true
// afterwards: leaving out the time may not change the setting for later lines.
void tst_RichLog::dateStampAndEmptyRowCarryNoTime() {
    log->SetIndent(2);
    log->SetInsertTime(true);
    const QString before = DateToText(QDate::currentDate());
    log->AddDateStamp();
    const QString after = DateToText(QDate::currentDate());
    log->AddEmptyRow();
    QCOMPARE(log->InsertTime(), true);
    const QStringList lines = Lines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0] == QStringLiteral("  ") + before || lines[0] == QStringLiteral("  ") + after);
    QCOMPARE(lines[1], QStringLiteral("  "));
    QVERIFY(LineLooks(0, {clBlack, false}));
    QVERIFY(LineLooks(1, {clBlack, false}));
}

void tst_RichLog::boldCoversTheWholeLineOnly() {
    log->SetIndent(2);
    log->SetInsertTime(true);
    log->AddBold(QStringLiteral("B"));
    log->AddMsg(QStringLiteral("M"));
    log->AddBold(QString());
    log->AddInfo(QStringLiteral("I"));
    // Time and indentation are bold too: the whole line has one look.
    QVERIFY(LineLooks(0, {clBlack, true}));
    QVERIFY(LineLooks(1, {clBlack, false}));
    QVERIFY(LineLooks(2, {clBlack, true}));
    QVERIFY(LineLooks(3, {clBlack, false}));
    QCOMPARE(log->InsertBold(), false);
}

void tst_RichLog::linesKeepTheirLook() {
    const QList<TTextAttributes> looks = AddColouredLines(200, 7, 7, true);
    // Another font restyles every style, and changes no colour.
    QFont font = log->font();
    // The font is set after the lines are in, because setting it restyles the existing text, which
    // is where a line could lose its weight or colour.
    font.setPointSize(font.pointSize() + 3);
    log->setFont(font);
    for (int i = 0; i < looks.size(); ++i)
        QVERIFY2(LineLooks(i, looks[i]), qPrintable(QString::number(i)));
    const long size0 = log->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, 0UL);
    const long style = log->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL);
    QVERIFY(style != 0);
    QCOMPARE(log->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style), size0);
}

// A log holds no style bytes until its first bold line, which copies the text and its colours
// into a document that has them; the view stays where it was. Emptied, the log has none again.
void tst_RichLog::firstBoldLineKeepsEverythingBefore() {
    // Asks Scintilla anew on each call, since the log may have changed its document in between.
    // The flag set means that the document stores no style bytes.
    const auto styled = [this] {
        return (log->SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) &
                QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE) == 0;
    };
    QList<TTextAttributes> looks = AddColouredLines(300, 9, 3, false);
    log->Lines().AddUtf8("bulk 1\r\nbulk 2");
    looks.append({clBlack, false});
    looks.append({clBlack, false});
    QVERIFY(!styled());
    // A copy of its own, because the log moves to another document below and the old text must
    // still be there to compare with.
    const std::string before(log->Lines().Utf8());
    log->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 100UL);

    log->AddBold(QStringLiteral("bold"));
    looks.append({clBlack, true});
    QVERIFY(styled());
    // The bold line is added at the end, so the whole earlier text must be found again, byte for
    // byte, at the front.
    QCOMPARE(log->Lines().Utf8().substr(0, before.size()), before);
    for (int i = 0; i < looks.size(); ++i)
        QVERIFY2(LineLooks(i, looks[i]), qPrintable(QString::number(i)));
    QCOMPARE(log->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 100L);
    log->AddColorMsg(QStringLiteral("after"), 0x123456);
    QVERIFY(LineLooks(looks.size(), {0x123456, false}));

    log->Clear();
    QVERIFY(!styled());
    QCOMPARE(log->Lines().Count(), 0);
    log->AddColorMsg(QStringLiteral("again"), 0x654321);
    QVERIFY(LineLooks(0, {0x654321, false}));
}

void tst_RichLog::screenReadersReadTheLogsDocument_data() {
    QTest::addColumn<QString>("steps");
    // p: a plain line, c: a coloured one, b: a bold one, x: the log emptied.
    QTest::newRow("plain lines") << "ppc";
    QTest::newRow("a first bold line after others") << "pcpb";
    QTest::newRow("emptied after bold, then plain and bold") << "pbxpcb";
}

// The log changes its document at its first bold line and when emptied: screen readers read the
// one shown.
void tst_RichLog::screenReadersReadTheLogsDocument() {
    QFETCH(QString, steps);
    // Fetched once, before any step, and kept: the same reader must go on giving the right text
    // after the log has changed its document.
    QAccessibleTextInterface *reader = QAccessible::queryAccessibleInterface(log)->textInterface();
    QVERIFY(reader);
    int line = 0;
    for (const QChar step : steps) {
        const QString text = QStringLiteral("line %1").arg(++line);
        if (step == u'p')
            log->AddInfo(text);
        else if (step == u'c')
            log->AddColorMsg(text, 0x3366CC);
        else if (step == u'b')
            log->AddBold(text);
        else
            log->Clear();
        // The text is turned into a QString first, because the reader counts characters as QString
        // does and not as UTF-8 bytes.
        const QString shown = QString::fromUtf8(log->Lines().Utf8());
        QCOMPARE(reader->characterCount(), shown.size());
        QCOMPARE(reader->text(0, reader->characterCount()), shown);
    }
    QVERIFY(reader->text(0, reader->characterCount())
                .endsWith(QStringLiteral("line %1\r\n").arg(line)));
}

// Any number of colours: each line shows, and saves, the very colour it was given, also long
// after the 247 that Scintilla's styles could hold.
void tst_RichLog::everyLineKeepsItsOwnColour() {
    // A missing unrtf fails the test rather than skipping it, so the RTF check cannot drop out
    // unnoticed.
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        QFAIL("unrtf is missing: run tools/setup.sh");
    QRandomGenerator random(8);
    QList<TTextAttributes> looks;
    for (int i = 0; i < 1000; ++i) {
        const TColor color = i == 299 ? 0x412BE7 : TColor(random.generate() & 0xFFFFFF);
        const bool bold = i % 5 == 0;
        // AddColorMsg has no argument for the weight, so InsertBold is switched on for this one
        // call and off again after it. Every fifth line is bold, 200 of the 1000.
        if (bold)
            log->SetInsertBold(true);
        log->AddColorMsg(QStringLiteral("line %1").arg(i), color);
        log->SetInsertBold(false);
        looks.append({color, bold});
    }
    for (int i = 0; i < looks.size(); ++i)
        QVERIFY2(LineLooks(i, looks[i]), qPrintable(QString::number(i)));

    const QString path = folder.filePath(QStringLiteral("colours.rtf"));
    log->SaveAsRtf(path);
    const auto lines = ReadWithUnrtf(path);
    QVERIFY(lines);
    // Compared before the loop, as the loop reads lines by the index of looks and would otherwise
    // run past the end of a shorter list.
    QCOMPARE(lines->size(), looks.size());
    for (qsizetype i = 0; i < looks.size(); ++i) {
        QCOMPARE(lines->at(i).Text(), QStringLiteral("line %1").arg(i));
        QVERIFY2(lines->at(i).Looks(looks[i].Color, looks[i].Bold), qPrintable(QString::number(i)));
    }
}

// Text added after a line in a colour of its own does not take that colour, whether it comes in
// bulk through the line list or after the log's last line break was deleted.
void tst_RichLog::colourIsNotTakenOnByWhatFollows() {
    // Taken while the log is still empty, so it is the look of text that was given no colour.
    const TTextAttributes plain = log->LineAttributes(0);
    // Past the styles there are: these lines are coloured through the indicator.
    for (int i = 0; i < 300; ++i)
        log->AddColorMsg(QStringLiteral("x"), TColor(0x010101 * (i % 200) + i));
    log->Lines().AddUtf8("bulk");
    QVERIFY(LineLooks(300, plain));
    log->AddColorMsg(QStringLiteral("last"), 0x123456);
    // The length is in bytes and the last line ends in CR LF, two bytes. Deleting 2 from length -
    // 2 removes just that break and leaves "last" as the open end of the text.
    const long length = log->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    log->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(length - 2),
                       2L);
    log->AddMsg(QStringLiteral("plain"));
    // "plain" must stand on a line of its own: the log has to put back the missing break before it
    // adds, or the list would end in "lastplain".
    QCOMPARE(Lines().mid(300), (QStringList{"bulk", "last", "plain"}));
    QVERIFY(LineLooks(301, {0x123456, false}));
    QVERIFY(LineLooks(302, {clBlack, false}));
}

// What is copied from the log keeps its colours and weights for the programs that take RTF.
void tst_RichLog::copyOffersTheColoursAsRtf() {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        QFAIL("unrtf is missing: run tools/setup.sh");
    log->AddInfo(QStringLiteral("first"));
    log->AddError(QStringLiteral("second Привет"));
    log->AddBold(QStringLiteral("third"));
    log->AddColorMsg(QStringLiteral("fourth"), 0x412BE7);
    // Writes the clipboard's RTF to a file and reads it back, comparing text and look line by
    // line. A failed check returns from this lambda only; the test is marked as failed but goes on
    // with the next step.
    const auto copied = [this](const QStringList &texts, const QList<TTextAttributes> &looks) {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(QStringLiteral("text/rtf")));
        const QString path = folder.filePath(QStringLiteral("copied.rtf"));
        QVERIFY(Write(path, data->data(QStringLiteral("text/rtf"))));
        const auto lines = ReadWithUnrtf(path);
        QVERIFY(lines);
        QCOMPARE(lines->size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(lines->at(i).Text(), texts[i]);
            QVERIFY2(lines->at(i).Looks(looks[i].Color, looks[i].Bold), qPrintable(texts[i]));
        }
    };
    // From inside the second line to inside the fourth.
    const long start = log->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1UL) + 7;
    // The offsets are bytes from the start of a line: 7 passes "second " and begins at "Привет",
    // and 3 ends after "fou". All letters before the two cuts are ASCII, so byte and character
    // counts agree.
    const long end = log->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 3UL) + 3;
    log->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
    log->copy();
    copied({QStringLiteral("Привет"), QStringLiteral("third"), QStringLiteral("fou")},
           {{clRed, false}, {clBlack, true}, {0x412BE7, false}});
    // The same selection must also be there as plain text, with CR LF between the lines and none
    // after the cut last one.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Привет\r\nthird\r\nfou"));

    log->CopyAll();
    copied({QStringLiteral("first"), QStringLiteral("second Привет"), QStringLiteral("third"),
            QStringLiteral("fourth")},
           {{clBlack, false}, {clRed, false}, {clBlack, true}, {0x412BE7, false}});
}

// Bulk lines stand between a red and an orange one, to show that they neither take the colour
// before them nor change the one after. Both ways into the line list are used, AddUtf8 for two
// lines at once and Add for one.
void tst_RichLog::bulkLinesTakeTheDefaultStyle() {
    const TTextAttributes plain = log->LineAttributes(0);
    log->AddError(QStringLiteral("error"));
    log->Lines().AddUtf8("removed 1\r\nremoved 2");
    log->Lines().Add(QStringLiteral("Time: 0.01s"));
    log->AddWarn(QStringLiteral("warning"));
    QCOMPARE(Lines(), (QStringList{"error", "removed 1", "removed 2", "Time: 0.01s", "warning"}));
    QVERIFY(LineLooks(0, {clRed, false}));
    QVERIFY(LineLooks(1, plain));
    QVERIFY(LineLooks(3, plain));
    QVERIFY(LineLooks(4, {clOrange, false}));
}

// The log's own colour is the palette's window-text colour, light on a dark palette, also once
// the palette changes; a colour a message names keeps its value.
void tst_RichLog::ownColourFollowsThePalette() {
    log->Lines().Add(QStringLiteral("plain"));
    log->AddInfo(QStringLiteral("information"));
    log->AddError(QStringLiteral("error"));
    QPalette dark = log->palette();
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xDD, 0xCC));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    log->setPalette(dark);
    log->Lines().Add(QStringLiteral("plain after"));
    QVERIFY(LineLooks(0, {0xCCDDEE, false}));
    QVERIFY(LineLooks(3, {0xCCDDEE, false}));
    // AddInfo names its colour, clBlack, so this line stays black on the dark background instead
    // of following the palette.
    QVERIFY(LineLooks(1, {clBlack, false}));
    QVERIFY(LineLooks(2, {clRed, false}));
    // Written as 0UL because a plain 0 could also turn into a null pointer and make the choice
    // between the overloads of SendScintilla ambiguous.
    QCOMPARE(log->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0UL), 0x202020L);
}

void tst_RichLog::autoScrollIsQueued() {
    for (int i = 0; i < 300; ++i)
        log->AddInfo(QStringLiteral("line %1").arg(i));
    // The scroll waits for the event loop.
    QCOMPARE(log->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0L);
    // Runs the event loop and asks again until the condition holds or the time is up, which lets
    // the waiting scroll take place.
    QTRY_VERIFY(LastLineVisible());
}

void tst_RichLog::noScrollWithoutAutoScroll() {
    log->SetAutoScroll(false);
    for (int i = 0; i < 300; ++i)
        log->AddInfo(QStringLiteral("line %1").arg(i));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(log->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0L);
    // The scroll bar shows up for the lines that no longer fit.
    QTRY_VERIFY(log->verticalScrollBar()->isVisible());
    QVERIFY(log->verticalScrollBar()->maximum() > 0);
    // An explicit ScrollDown must work with AutoScroll off: the setting governs only what adding a
    // line does.
    log->ScrollDown();
    QTRY_VERIFY(LastLineVisible());
}

void tst_RichLog::addingDropsTheSelection() {
    log->AddMsg(QStringLiteral("one"));
    log->AddMsg(QStringLiteral("two"));
    // Selects "one". If the next line were put in by replacing the selection, that text would be
    // lost, and the list below would show it.
    log->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 3L);
    log->AddMsg(QStringLiteral("three"));
    QCOMPARE(Lines(), (QStringList{"one", "two", "three"}));
    QVERIFY(!log->hasSelectedText());
}

void tst_RichLog::undoLeavesTheLines() {
    // A log keeps no undo history: neither undo nor its key takes a line back.
    log->AddInfo(QStringLiteral("first"));
    log->AddError(QStringLiteral("second"));
    QVERIFY(!log->isUndoAvailable());
    log->undo();
    // The key takes its own way through the widget's key handling, so it is tried besides the
    // direct call.
    QTest::keyClick(log, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Lines(), (QStringList{"first", "second"}));
    QVERIFY(LineLooks(1, {clRed, false}));
}

void tst_RichLog::copyAllSelectsEverything() {
    log->AddInfo(QStringLiteral("first"));
    log->AddError(QStringLiteral("second Привет"));
    log->CopyAll();
    // The copy ends with the last line's CR LF, so the selection covers the text to its very end
    // and not just to the last letter.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first\r\nsecond Привет\r\n"));
    QCOMPARE(log->selectedText(), log->Lines().Text());
}

void tst_RichLog::notifications() {
    QList<QObject *> clicks;
    QList<QObject *> doubleClicks;
    QList<QObject *> resizes;
    log->OnClick = [&clicks](QObject *sender) { clicks.append(sender); };
    log->OnDblClick = [&doubleClicks](QObject *sender) { doubleClicks.append(sender); };
    log->OnResize = [&resizes](QObject *sender) { resizes.append(sender); };

    // Mouse events of a scroll area arrive at its viewport, so the click is sent there, while the
    // callback must still name the log as the sender.
    QTest::mouseClick(log->viewport(), Qt::LeftButton);
    QCOMPARE(clicks, QList<QObject *>{log});
    QTest::mouseClick(log->viewport(), Qt::RightButton);
    // The count stays at 1: a right click does not reach OnClick.
    QCOMPARE(clicks.size(), 1);
    QTest::mouseDClick(log->viewport(), Qt::LeftButton);
    QCOMPARE(doubleClicks, QList<QObject *>{log});
    window->resize(400, 260);
    // The layout passes the new window size on through the event loop, so the callback may come
    // later than the call to resize.
    QTRY_VERIFY(!resizes.isEmpty());
    QCOMPARE(resizes.front(), log);
}

// The limit counts characters, with CR LF as two. Each line here is 5 + 2 = 7, so two lines make
// 14 characters though they take 24 bytes. A third would make 21 and is refused; the short "a"
// brings the total to 17 and fits.
void tst_RichLog::maxLength() {
    log->SetMaxLength(20);
    log->AddMsg(QStringLiteral("ééééé"));
    // More bytes than the limit, but not more characters.
    log->AddMsg(QStringLiteral("ééééé"));
    const QString before = log->Lines().Text();
    const QString error = ErrorOf([this] { log->AddMsg(QStringLiteral("ééééé")); });
    QCOMPARE(error,
             QStringLiteral("The log cannot take this line: it holds at most 20 characters"));
    // A refused line may leave nothing behind, not even a part of itself or a line break.
    QCOMPARE(log->Lines().Text(), before);
    // A shorter line still fits.
    QCOMPARE(ErrorOf([this] { log->AddMsg(QStringLiteral("a")); }), QString());
    QCOMPARE(Lines(), (QStringList{"ééééé", "ééééé", "a"}));
}

void tst_RichLog::maxLengthCountsLineBreaksAsStored() {
    log->SetMaxLength(20);
    // Twelve units as given, eighteen once each lone CR and LF is stored as CR LF.
    const QString sixBreaks = QStringLiteral("a\rb\nc\rd\ne\rf\n");
    const QString error = ErrorOf([&] { log->AddFormated(sixBreaks); });
    QCOMPARE(error,
             QStringLiteral("The log cannot take this line: it holds at most 20 characters"));
    // The length is checked before anything is stored, or at least nothing stays: the log is as
    // empty as before.
    QCOMPARE(log->Lines().Text(), QString());
    // As many units with CR LF pairs already in place fit.
    QCOMPARE(ErrorOf([&] { log->AddFormated(QStringLiteral("ab\r\ncd\r\nef\r\n")); }), QString());
    QVERIFY(log->Lines().Text().size() <= 20);
}

void tst_RichLog::saveAsRtfReadByUnrtf() {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        QFAIL("unrtf is missing: run tools/setup.sh");
    // Read from the empty log, for the bulk line in the table, whose colour is the log's own and
    // not one named by a message.
    const TColor plain = log->LineAttributes(0).Color;
    struct TExpected {
        QString Text;
        TColor Color;
        bool Bold;
    };
    // Line i of the log, and of the file, must match entry i. Several texts hold braces,
    // backslashes and "\par", which mean something in RTF, or tags and entities; they must come
    // back as plain text. The emoji needs two UTF-16 units, so it checks that a pair is written
    // whole.
    const QList<TExpected> expected = {
        {"plain info", clBlack, false},
        {"hint", clGray, false},
        {"/tmp/a b", clBlue, false},
        {"warn {x} }{", clOrange, false},
        {"error C:\\dir\\ \\par", clRed, false},
        {"Bold Привет", clBlack, true},
        {"custom 漢字 😀 Ελληνικά", 0x00123456, false},
        {"", clBlack, false},
        {"bulk line", plain, false},
        {"tags <b>&amp;</b> \"q\"", clBlack, false},
    };
    // The order of the calls must follow the table. The default verbosity of 2 is just low enough
    // for AddHint, level 2, to appear.
    log->AddInfo(expected[0].Text);
    log->AddHint(expected[1].Text);
    log->AddPath(expected[2].Text);
    log->AddWarn(expected[3].Text);
    log->AddError(expected[4].Text);
    log->AddBold(expected[5].Text);
    log->AddColorMsg(expected[6].Text, expected[6].Color);
    log->AddEmptyRow();
    log->Lines().Add(expected[8].Text);
    log->AddMsg(expected[9].Text);

    const QString path = folder.filePath(QStringLiteral("log.rtf"));
    log->SaveAsRtf(path);
    QVERIFY(boxes.isEmpty());
    const auto lines = ReadWithUnrtf(path);
    QVERIFY(lines);
    QCOMPARE(lines->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(lines->at(i).Text(), expected[i].Text);
        QVERIFY2(lines->at(i).Looks(expected[i].Color, expected[i].Bold),
                 qPrintable(expected[i].Text));
    }
}

// The content is RTF whatever the name says, and a second save to the same path writes the log as
// it then stands.
void tst_RichLog::saveAsRtfIgnoresTheExtension() {
    log->AddInfo(QStringLiteral("text"));
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    log->SaveAsRtf(path);
    QVERIFY(ReadAll(path).startsWith("{\\rtf1"));
    // Saving again replaces the file.
    log->AddInfo(QStringLiteral("more"));
    log->SaveAsRtf(path);
    QVERIFY(ReadAll(path).contains("more"));
}

// Two paths that cannot be written: one whose folder does not exist, and the root, which is a
// folder itself. Each is tried with both operations, four rows in all.
void tst_RichLog::fileOperationsWithoutWriteAccess_data() {
    QTest::addColumn<bool>("rtf");
    QTest::addColumn<QString>("path");

    for (const bool rtf : {true, false}) {
        const char *name = rtf ? "SaveAsRtf" : "AppendToFile";
        QTest::addRow("%s, missing folder", name) << rtf << folder.filePath("missing/log.txt");
        QTest::addRow("%s, the root", name) << rtf << QStringLiteral("/");
    }
}

void tst_RichLog::fileOperationsWithoutWriteAccess() {
    QFETCH(bool, rtf);
    QFETCH(QString, path);
    log->AddInfo(QStringLiteral("text"));
    if (rtf)
        log->SaveAsRtf(path);
    else
        log->AppendToFile(path);
    // Exactly one request is expected, naming the path, and the call returns normally instead of
    // throwing.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].Text, CannotWriteMessage(path));
    // Asks for a file rather than for existence, because the root does exist.
    QVERIFY(!QFileInfo(path).isFile());
}

void tst_RichLog::failedSaveAsRtfKeepsTheOldFile() {
    // A folder of its own, since the last check lists the files in it, and the shared folder holds
    // what other tests left there.
    const QTemporaryDir own;
    QVERIFY(own.isValid());
    const QString path = own.filePath(QStringLiteral("keep.rtf"));
    {
        // The block closes the file, which writes out its content, before the log saves to the
        // same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    for (int i = 0; i < 100; ++i)
        log->AddInfo(QStringLiteral("a line long enough to pass the limit %1").arg(i));
    QString error;
    {
        // The 100 lines hold more than 3,700 characters, so writing must fail part of the way at
        // 512 bytes. The limit object lives for this block only, so the checks below run after it
        // is gone.
        const TFileSizeLimit limit(512);
        QVERIFY(limit.Active());
        error = ErrorOf([&] { log->SaveAsRtf(path); });
    }
    QVERIFY2(error.startsWith(QStringLiteral("Cannot create file")), qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("old content"));
    // Nothing but the old file may remain: a half-written file under another name would show up in
    // this list.
    QCOMPARE(QDir(own.path()).entryList(QDir::Files), QStringList{"keep.rtf"});
}

void tst_RichLog::appendToFileCreatesANewFile() {
    log->AddInfo(QStringLiteral("one"));
    log->AddBold(QStringLiteral("два"));
    log->AddEmptyRow();
    const QString path = folder.filePath(QStringLiteral("new.txt"));
    log->AppendToFile(path);
    // The new file is UTF-8 with CR LF after each line, and the empty row adds a CR LF of its own
    // at the end.
    QCOMPARE(ReadAll(path), QStringLiteral("one\r\nдва\r\n\r\n").toUtf8());

    // A last line without a line break gets one.
    log->Lines().SetText(QStringLiteral("a\r\nb"));
    const QString second = folder.filePath(QStringLiteral("second.txt"));
    log->AppendToFile(second);
    QCOMPARE(ReadAll(second), QByteArray("a\r\nb\r\n"));
    QVERIFY(boxes.isEmpty());
}

// Despite its name, AppendToFile adds nothing to a file that already exists: the content stays the
// same to the last byte.
void tst_RichLog::appendToFileLeavesAnExistingFile() {
    const QString path = folder.filePath(QStringLiteral("existing.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The byte FF cannot occur in UTF-8, so a version that decoded the file and wrote it back
        // would change it and be noticed.
        file.write("kept\xff as it was");
    }
    log->AddInfo(QStringLiteral("new line"));
    log->AppendToFile(path);
    QCOMPARE(ReadAll(path), QByteArray("kept\xff as it was"));
}

void tst_RichLog::failedAppendToFileIsSilent() {
    // A folder passes the write test (its probe file can be made) but cannot be written as a
    // file.
    const QString path = folder.filePath(QStringLiteral("a folder"));
    QVERIFY(QDir().mkpath(path));
    log->AddInfo(QStringLiteral("text"));
    log->AppendToFile(path);
    // The failed write gives no message box, in contrast to a path that fails the write test, and
    // the log keeps its line.
    QVERIFY(boxes.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(Lines(), QStringList{"text"});
}

// A class with Q_OBJECT that is defined in a .cpp file needs its moc output included in that same
// file, after the class.
QTEST_MAIN(tst_RichLog)
#include "tst_richlog.moc"
