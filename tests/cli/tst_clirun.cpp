/*
 * Runs the built twinsift-cli as a child process on small lists and compares its exit status,
 * standard output, standard error and the files it leaves with exact expected values. Before a
 * test function or data row, init fills a new temporary folder with lists, links and a named pipe,
 * and cleanup removes it afterwards, so rows share no files. In arguments and expected messages
 * "@" stands for that folder. The data tables are built before init runs, when no folder exists
 * yet, so their placeholders are filled in by the test functions, through Path and Paths.
 */
#include "tests/FileTestHelpers.h"
#include "tests/cli/CliRunner.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

// Ends the messages about wrong use, which come with status 1. Messages about files that cannot be
// read or written come with status 2 and do without it.
const QString TryHelp = QStringLiteral("Try \"twinsift-cli --help\".\n");

// Every entry of a folder with the bytes of its regular files.
QMap<QString, QByteArray> Snapshot(const QString &folder) {
    // Two snapshots are equal only when they hold the same names with the same contents, so one
    // comparison shows a file added, lost or changed.
    QMap<QString, QByteArray> entries;
    // System brings in the named pipe and the links that lead nowhere, which entryList leaves out
    // otherwise; Hidden brings in a temporary file whose name starts with a dot.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                     QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        // Opening the named pipe to read it would wait for a writer, so an entry that is not a
        // regular file is recorded by its mode instead of its contents.
        entries[name] = S_ISREG(ModeOf(path)) ? ReadAll(path) : QByteArray::number(ModeOf(path));
    }
    return entries;
}

} // namespace

// twinsift-cli as scripts run it: results on standard output or in files, the summaries, the
// exit status, and what bad input gets: a clear error, and no file lost or cut short.
class tst_CliRun : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then init and cleanup around each test function or data
    // row. A slot whose name ends in _data fills the table for the slot of the same name without
    // the ending; the other private slots run as tests.
    void initTestCase();
    void init();
    void cleanup();

    void subtract_data();
    void subtract();
    void removedItemsInTheOrderOfDeletion();
    void itemsNotFound_data();
    void itemsNotFound();
    void nearMissesExplained();
    void listsFromStandardInput();
    void resultIntoAFile();
    void namedPipeIsReadToItsEnd();
    void readingWarnings_data();
    void readingWarnings();
    void oneListCommands_data();
    void oneListCommands();
    void sortFollowsTheUsersLocale_data();
    void sortFollowsTheUsersLocale();
    void helpAndVersion();
    void runsWithoutADisplay();
    void badInput_data();
    void badInput();
    void fullStandardOutput();
    void helpAndVersionIntoAFullOutput_data();
    void helpAndVersionIntoAFullOutput();
    void outputWithOtherNamesKeepsThem();
    void outputWithTheLongestName();
    void resultReadsBackAsTheList();
    void memoryFromTheEnvironment_data();
    void memoryFromTheEnvironment();
    void largeListFromStandardInput();
    void temporaryFolderThatCannotBeWritten();
    void failedItemsNotFoundLeaveTheFilesBeforeThem_data();
    void failedItemsNotFoundLeaveTheFilesBeforeThem();
    void interruptedRunLeavesNoTemporaryFile();

private:
    // Works on a copy, since replace changes the string in place. Each "@" is replaced, so
    // "\"@/fifo\" and \"@/fifo\"" gets both paths, while "-" and an empty string come back as they
    // were. List contents with an "@" of their own must not go through here.
    QString Path(const QString &relative) const {
        return QString(relative).replace(u'@', FDir->path());
    }
    QStringList Paths(const QStringList &arguments) const;

    // QTemporaryDir makes its folder when constructed and deletes it when destroyed. The optional
    // lets init and cleanup choose both moments; between tests it is empty, and Path must not be
    // called then.
    std::optional<QTemporaryDir> FDir;
};

// Keeps the order and number of the arguments, so options and file names can be mixed in one list.
QStringList tst_CliRun::Paths(const QStringList &arguments) const {
    QStringList paths;
    for (const QString &argument : arguments)
        paths += Path(argument);
    return paths;
}

// Ignoring the signal holds for the whole process, threads included. It matters to
// namedPipeIsReadToItsEnd, whose thread writes into the named pipe: if the reader has gone, the
// write returns an error and the other tests still run.
void tst_CliRun::initTestCase() {
    // A writer feeding a pipe that the program under test left early fails instead of dying.
    std::signal(SIGPIPE, SIG_IGN);
}

// Lays out the files that the tests name with "@". A failed check here returns at once, and Qt
// Test then does not run the test function for that row.
void tst_CliRun::init() {
    // The folder must exist before the first call of Path below.
    FDir.emplace();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("dir")));
    QVERIFY(Write(Path("@/left.txt"), "a\nb\nc\n"));
    QVERIFY(Write(Path("@/right.txt"), "b\n"));
    // The length is given because the bytes include a NUL: a, line feed, b, NUL, c, line feed make
    // 6. Without it the array would end after the b.
    QVERIFY(Write(Path("@/binary.bin"), QByteArray("a\nb\0c\n", 6)));
    QVERIFY(Write(Path("@/out.txt"), "old output\n"));
    QVERIFY(QFile::link(Path("@/left.txt"), Path("@/link-to-left")));
    // QFile::link makes symbolic links, so the hard link needs the system call. Both names then
    // lead to one file, with nothing in either path to show it.
    QCOMPARE(::link(QFile::encodeName(Path("@/left.txt")).constData(),
                    QFile::encodeName(Path("@/hard-link")).constData()),
             0);
    // A plain open of this pipe waits until the other end is opened too, so a test that lets the
    // program open it must supply that end.
    QCOMPARE(::mkfifo(QFile::encodeName(Path("@/fifo")).constData(), 0600), 0);
    QVERIFY(QFile::link(Path("@/dir"), Path("@/dir-link")));
    // Its target is not made here: the link leads to a file that does not exist yet, which
    // badInput needs for two outputs that meet in one new file.
    QVERIFY(QFile::link(Path("@/new.txt"), Path("@/link-to-new")));
    // The two links point at each other, so following either never reaches a file and the system
    // gives up with an error.
    QVERIFY(QFile::link(Path("@/loop-b"), Path("@/loop-a")));
    QVERIFY(QFile::link(Path("@/loop-a"), Path("@/loop-b")));
}

// Runs after a failed test as well, so the folder goes whatever the outcome.
void tst_CliRun::cleanup() {
    FDir.reset();
}

// Each row gives both lists as raw bytes, because line breaks and encodings are part of what is
// checked, and the exact summary without its line break.
void tst_CliRun::subtract_data() {
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("summary");

    // The right "b" takes the first of the two, so "b a b" becomes "a b". Taking the last one
    // would leave "b a" with the same counts.
    QTest::newRow("topmost equal item goes")
        << QByteArray("b\na\nb\n") << QByteArray("b\n") << false << QByteArray("a\nb\n")
        << "Items removed: 1. Items left: 2.";
    QTest::newRow("each right item removes one")
        << QByteArray("a\na\na\n") << QByteArray("a\na\n") << false << QByteArray("a\n")
        << "Items removed: 2. Items left: 1.";
    QTest::newRow("case matters by default")
        << QByteArray("ABC\nabc\n") << QByteArray("abc\n") << false << QByteArray("ABC\n")
        << "Items removed: 1. Items left: 1.";
    // "abc" deletes "ABC", but the bytes C3 89 and C3 A9 are a capital and a small e with acute,
    // which stay different. The capital is left, and the small one counts as not found.
    QTest::newRow("ignoring case folds a-z only")
        << QByteArray("ABC\n\xC3\x89\n") << QByteArray("abc\n\xC3\xA9\n") << true
        << QByteArray("\xC3\x89\n") << "Items removed: 1. Items left: 1. Not found: 1.";
    // The empty right item deletes the empty line between x and y. The summary still says 0
    // removed, does not report it as not found, and counts only x and y as left.
    QTest::newRow("an empty item is deleted but not counted")
        << QByteArray("x\n\ny\n") << QByteArray("\n") << false << QByteArray("x\ny\n")
        << "Items removed: 0. Items left: 2.";
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("b\r\n") << false
                                << QByteArray("a\r\nc\r\n") << "Items removed: 1. Items left: 2.";
    // With the next row this shows that a line break belongs to the item before it: "a\nb" without
    // a leaves "b" with no break, and without b leaves "a\n" with its break.
    QTest::newRow("last item without a line break kept")
        << QByteArray("a\nb") << QByteArray("a") << false << QByteArray("b")
        << "Items removed: 1. Items left: 1.";
    QTest::newRow("deleted last item leaves the break before it")
        << QByteArray("a\nb") << QByteArray("b") << false << QByteArray("a\n")
        << "Items removed: 1. Items left: 1.";
    // The "Not found" part appears in the summary only when its count is above zero, as the next
    // row has it.
    QTest::newRow("empty right list") << QByteArray("a\nb\n") << QByteArray() << false
                                      << QByteArray("a\nb\n") << "Items removed: 0. Items left: 2.";
    // A right item that deleted nothing is counted.
    QTest::newRow("empty left list") << QByteArray() << QByteArray("a\n") << false << QByteArray()
                                     << "Items removed: 0. Items left: 0. Not found: 1.";
}

// Runs the same two lists three times, plainly, with --quiet and with a tiny memory limit, and
// expects the same bytes on standard output each time.
void tst_CliRun::subtract() {
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, ignoreCase);
    QFETCH(QByteArray, result);
    QFETCH(QString, summary);

    QVERIFY(Write(Path("@/l"), left));
    QVERIFY(Write(Path("@/r"), right));
    QStringList arguments = Paths({"subtract", "@/l", "@/r"});
    if (ignoreCase)
        arguments += "--ignore-case";
    const TCliResult run = RunCli(arguments);
    // A failed comparison ends the test, so with standard error compared first, the report of a
    // run gone wrong shows the program's own message.
    QCOMPARE(run.Err, summary + u'\n');
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, result);

    arguments += "--quiet";
    const TCliResult quiet = RunCli(arguments);
    QCOMPARE(quiet.Err, QString());
    QCOMPARE(quiet.Out, result);

    // With the lists cut into pieces on disk.
    arguments.removeLast();
    // The argument just removed was --quiet, so the summary is back and its counts are checked for
    // this way of working too. An --ignore-case added earlier is still in the list.
    arguments += "--memory=1";
    const TCliResult onDisk = RunCli(arguments);
    QCOMPARE(onDisk.Err, summary + u'\n');
    QCOMPARE(onDisk.Status, 0);
    QCOMPARE(onDisk.Out, result);
}

void tst_CliRun::removedItemsInTheOrderOfDeletion() {
    // The log lists items as the right list reaches them, in the left list's letter case,
    // without the empty ones.
    QVERIFY(Write(Path("@/l"), "a\r\nB\r\n\r\nc\r\nb\r\n"));
    // Traced with -i: c takes c, the empty item takes the empty line unlogged, b takes B as the
    // topmost match, A takes a, the second b takes the last b, and z finds nothing. The log is
    // therefore c, B, a, b, and the result is empty.
    QVERIFY(Write(Path("@/r"), "c\r\n\r\nb\r\nA\r\nb\r\nz\r\n"));
    const TCliResult run =
        RunCli(Paths({"subtract", "@/l", "@/r", "-i", "--removed", "@/gone", "-o", "@/left"}));
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray());
    QCOMPARE(ReadAll(Path("@/gone")), QByteArray("c\r\nB\r\na\r\nb\r\n"));
    QCOMPARE(ReadAll(Path("@/left")), QByteArray());

    // One file serves as both lists, named in two ways, which is allowed because it is only read.
    // Each item deletes itself, so the log is the whole list in its own order without the empty
    // item, and the old text of out.txt gives way to an empty result.
    const TCliResult nothing =
        RunCli(Paths({"subtract", "@/l", "@/dir/../l", "-o", "@/out.txt", "--removed", "-"}));
    QCOMPARE(nothing.Status, 0);
    QCOMPARE(nothing.Out, QByteArray("a\r\nB\r\nc\r\nb\r\n"));
    QCOMPARE(ReadAll(Path("@/out.txt")), QByteArray());
}

// The warning column is the full text expected before the summary, line break included, or empty
// when no warning is due.
void tst_CliRun::itemsNotFound_data() {
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QByteArray>("notFound");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("summary");

    // The first b uses up the only b on the left, so the second one is listed after x and y. The
    // empty right item matches nothing, yet it is neither listed nor counted, which makes 3.
    QTest::newRow("in right order, in LEFT's line breaks")
        << QByteArray("a\nb\n") << QByteArray("x\r\nb\r\n\r\ny\r\nb\r\n") << QByteArray("x\ny\nb\n")
        << ""
        << "Items removed: 1. Items left: 1. Not found: 3.";
    // The literal is cut after \xFE because a hex escape runs on over hex digits and would swallow
    // the "a". The 8 bytes are the byte order mark and three UTF-16 units; the accented letter, C3
    // A9 in the right list, is expected as E9 00.
    QTest::newRow("in LEFT's encoding")
        << QByteArray("\xFF\xFE"
                      "a\0\r\0\n\0",
                      8)
        << QByteArray("\xC3\xA9\n") << QByteArray("\xFF\xFE\xE9\0\r\0\n\0", 8) << ""
        << "Items removed: 0. Items left: 1. Not found: 1.";
    // The lone E9 is not valid UTF-8, so LEFT counts as Windows-1252, which has no Cyrillic letter
    // for D0 96. The whole list is then written in UTF-8, the second item included, although
    // Windows-1252 could hold that one.
    QTest::newRow("in UTF-8 where LEFT's encoding cannot hold them")
        << QByteArray("caf\xE9\n") << QByteArray("\xD0\x96\nCAF\xC3\x89\n")
        << QByteArray("\xD0\x96\nCAF\xC3\x89\n")
        << "twinsift-cli: warning: \"@/nf\" was saved in UTF-8: Windows-1252 cannot hold all of "
           "the list.\n"
        << "Items removed: 0. Items left: 1. Not found: 2.";
    // The empty right item finds no match but stays out of the list, so the file ends up empty and
    // the summary has no "Not found" part.
    QTest::newRow("nothing not found")
        << QByteArray("a\nb\n") << QByteArray("b\n\n") << QByteArray() << ""
        << "Items removed: 1. Items left: 1.";
}

void tst_CliRun::itemsNotFound() {
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QByteArray, notFound);
    QFETCH(QString, warning);
    QFETCH(QString, summary);
    QVERIFY(Write(Path("@/l"), left));
    QVERIFY(Write(Path("@/r"), right));
    // The old content must be gone after the run, also in the row where no item is left to write.
    QVERIFY(Write(Path("@/nf"), "old\n"));
    const TCliResult run = RunCli(Paths({"subtract", "@/l", "@/r", "--unmatched", "@/nf"}));
    QCOMPARE(run.Status, 0);
    // Path fills in the "@/nf" inside the warning; an empty warning stays empty, and only the
    // summary is expected.
    QCOMPARE(run.Err, Path(warning) + summary + u'\n');
    QCOMPARE(ReadAll(Path("@/nf")), notFound);

    // To standard output, while the result goes to a file.
    const TCliResult out =
        RunCli(Paths({"subtract", "@/l", "@/r", "-q", "-o", "@/out", "--unmatched", "-"}));
    QCOMPARE(out.Status, 0);
    QCOMPARE(out.Out, notFound);
    // Standard output is named without quotes, so they are replaced along with the path. The -q
    // option drops the summary but not the warning. As replace changes warning itself, this has to
    // come after the comparison that uses the original text.
    QCOMPARE(out.Err, warning.replace("\"@/nf\"", "Standard output"));
}

// One line a near miss, in right order, after the warnings and before the summary; -q drops
// only the summary.
void tst_CliRun::nearMissesExplained() {
    QVERIFY(Write(Path("@/l"), "alice@example.com\nBob\ncaf\xC3\xA9\ndup\n"));
    QVERIFY(Write(Path("@/r"), "dup\n  alice@example.com\ndup\nbob\nnobody\n"
                               "cafe\xCC\x81\xE2\x80\x8B\n"));
    const QString lines = "Right line 2 nearly matches left line 1: blanks or invisible characters "
                          "at their ends\n"
                          "Right line 4 nearly matches left line 2: letter case\n"
                          "Right line 6 nearly matches left line 3: blanks or invisible characters "
                          "at their ends and Unicode normalization\n";
    const TCliResult run = RunCli(Paths({"subtract", "@/l", "@/r", "--explain", "-o", "@/out"}));
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Err, lines + "Items removed: 1. Items left: 3. Not found: 5.\n");
    const TCliResult quiet =
        RunCli(Paths({"subtract", "@/l", "@/r", "--explain", "-q", "-o", "@/out"}));
    QCOMPARE(quiet.Err, lines);
    // Folding a-z is the comparison of --ignore-case: "bob" is found there.
    const TCliResult folded =
        RunCli(Paths({"subtract", "@/l", "@/r", "--explain", "-i", "-q", "-o", "@/out"}));
    // Works on a copy of lines with the letter-case line taken out; the other two near misses must
    // still be explained, in the same order.
    QCOMPARE(folded.Err, QString(lines).remove("Right line 4 nearly matches left line 2: letter "
                                               "case\n"));
    // Without --explain, nothing is said of them.
    const TCliResult plain = RunCli(Paths({"subtract", "@/l", "@/r", "-q", "-o", "@/out"}));
    QCOMPARE(plain.Err, QString());
}

// Either list may be "-". The first two runs feed a pipe, the last one a regular file as standard
// input, as a shell's "<" does.
void tst_CliRun::listsFromStandardInput() {
    const TCliResult left = RunCli(Paths({"subtract", "-", "@/right.txt"}), "b\nx\n");
    QCOMPARE(left.Status, 0);
    QCOMPARE(left.Out, QByteArray("x\n"));

    const TCliResult right = RunCli(Paths({"subtract", "@/left.txt", "-"}), "c\na\n");
    QCOMPARE(right.Status, 0);
    QCOMPARE(right.Out, QByteArray("b\n"));

    // This form of the call is needed for InputFile. RunCli then attaches the file and writes
    // nothing to the process itself.
    TCliRun fromFile;
    fromFile.Arguments = Paths({"subtract", "-", "@/right.txt"});
    fromFile.InputFile = Path("@/left.txt");
    const TCliResult redirected = RunCli(fromFile);
    QCOMPARE(redirected.Status, 0);
    QCOMPARE(redirected.Out, QByteArray("a\nc\n"));
}

void tst_CliRun::resultIntoAFile() {
    QVERIFY(::chmod(QFile::encodeName(Path("@/out.txt")).constData(), 0640) == 0);
    // Taken before the run, with only the entry for out.txt changed afterwards. A changed input or
    // a forgotten temporary file would make the comparison below fail.
    QMap<QString, QByteArray> expected = Snapshot(Path("@"));
    expected["out.txt"] = "a\nc\n";
    const TCliResult run =
        RunCli(Paths({"subtract", "@/left.txt", "@/right.txt", "-q", "-o", "@/out.txt"}));
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray());
    // The file replaced with its mode kept, and nothing left behind beside it.
    QCOMPARE(Snapshot(Path("@")), expected);
    // The mask keeps the permission bits and drops the file type, which the mode also holds.
    QCOMPARE(ModeOf(Path("@/out.txt")) & 07777, mode_t(0640));
}

// Unlike /dev/zero in badInput, a named pipe is accepted as a list though it is not a regular
// file, and its size cannot be known beforehand.
void tst_CliRun::namedPipeIsReadToItsEnd() {
    // A writer that feeds the pipe in pieces, as a producing process would.
    std::thread writer([this] {
        // This open waits until twinsift-cli opens the pipe for reading, so it has to happen on a
        // thread of its own while RunCli waits for the program.
        QFile pipe(Path("@/fifo"));
        if (!pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        // Gives 20000 items in which each number from 0 to 999 occurs 20 times. Unbuffered, each
        // write goes to the pipe by itself.
        for (int i = 0; i < 20000; ++i)
            pipe.write(QByteArray::number(i % 1000) + '\n');
    });
    QVERIFY(Write(Path("@/r"), "5\n999\n"));
    const TCliResult run = RunCli(Paths({"subtract", "@/fifo", "@/r"}));
    // Must come before the checks on the run: a failed check returns from the function, and
    // destroying a thread that was not joined ends the whole test program.
    writer.join();
    QCOMPARE(run.Status, 0);
    // The right list takes one 5 and one 999 out of 20 of each: 20000 - 2 = 19998. The start of
    // the output then shows that the topmost 5 is the one gone.
    QCOMPARE(run.Out.count('\n'), 19998);
    QVERIFY(run.Out.startsWith("0\n1\n2\n3\n4\n6\n"));
}

void tst_CliRun::readingWarnings_data() {
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("leftFromStandardInput");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("summary");

    // "@l" and "@r" stand for the left and the right file, named as the warnings name them.
    const QByteArray oddUtf16("\xFF\xFE"
                              "a\0\n\0b",
                              7);
    // The 7 bytes are the byte order mark, a, a line feed and half of b. Without the last byte,
    // the 6 left are exactly the result expected, with one item in it.
    const QByteArray evenUtf16 = oddUtf16.chopped(1);
    const QString half = " ends in half a UTF-16 character: its last byte was dropped.";
    QTest::newRow("half a UTF-16 character, left")
        << oddUtf16 << QByteArray("x\n") << false << evenUtf16 << QStringList{"@l" + half}
        << "Items removed: 0. Items left: 1. Not found: 1.";
    // The same bytes through a pipe: the warning names the source in words instead of a quoted
    // path.
    QTest::newRow("half a UTF-16 character, standard input")
        << oddUtf16 << QByteArray("x\n") << true << evenUtf16
        << QStringList{"Standard input" + half} << "Items removed: 0. Items left: 1. Not found: 1.";
    // After the big-endian byte order mark comes D8 00, the first half of a surrogate pair, and
    // then the file ends. The item read as U+FFFD matches nothing, hence the one not found.
    QTest::newRow("unpaired surrogate, right")
        << QByteArray("a\n") << QByteArray("\xFE\xFF\xD8\x00", 4) << false << QByteArray("a\n")
        << QStringList{"@r holds UTF-16 surrogates without their partner: they were read as "
                       "U+FFFD."}
        << "Items removed: 0. Items left: 1. Not found: 1.";
    // CR LF wins although LF ends two of the three lines, so the choice does not follow the more
    // frequent style. The break after a changes, though a itself was not touched.
    QTest::newRow("mixed line breaks, left")
        << QByteArray("a\nb\r\nc\n") << QByteArray("c\n") << false << QByteArray("a\r\nb\r\n")
        << QStringList{"@l mixes line-break styles: the result has every line break as CR LF."}
        << "Items removed: 1. Items left: 2.";
    // The right list is never written: its line-break styles do not matter.
    QTest::newRow("mixed line breaks, right")
        << QByteArray("a\nb\n") << QByteArray("b\r\nz\n") << false << QByteArray("a\n")
        << QStringList{} << "Items removed: 1. Items left: 1. Not found: 1.";
}

// Takes the left list from a file or from standard input as the row says. File l is written in
// both cases but named only in the first.
void tst_CliRun::readingWarnings() {
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, leftFromStandardInput);
    QFETCH(QByteArray, result);
    QFETCH(QStringList, warnings);
    QFETCH(QString, summary);

    QVERIFY(Write(Path("@/l"), left));
    QVERIFY(Write(Path("@/r"), right));
    TCliRun run;
    run.Arguments = Paths({"subtract", leftFromStandardInput ? "-" : "@/l", "@/r"});
    if (leftFromStandardInput)
        run.Input = left;
    const TCliResult subtracted = RunCli(run);
    QCOMPARE(subtracted.Status, 0);
    QCOMPARE(subtracted.Out, result);
    QString error;
    for (QString warning : warnings) {
        // "@l" and "@r" must not go through Path, which would turn "@l" into the folder with an l
        // stuck to it. They are replaced by the quoted path of the file here; a warning about
        // standard input has neither and stays as it is.
        warning.replace("@l", u'"' + Path("@/l") + u'"').replace("@r", u'"' + Path("@/r") + u'"');
        error += "twinsift-cli: warning: " + warning + u'\n';
    }
    // Warnings come first and the summary last. A row without warnings expects the summary alone.
    QCOMPARE(subtracted.Err, error + summary + u'\n');
}

// Only dedupe reports counts on standard error; the rows for sort and trim expect nothing there.
void tst_CliRun::oneListCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("summary");

    // A is the first of its kind, so a, B and the last a go: 3 removed, with b and A left.
    QTest::newRow("dedupe keeps the topmost in its case")
        << "dedupe" << QByteArray("b\nA\na\nB\na\n") << QByteArray("b\nA\n")
        << "3 duplicate items removed.\n2 items\n";
    // The two accented letters differ only in case but both stay. Of the two empty items one goes
    // as a duplicate; the other stays in the result but is not counted among the 2 items.
    QTest::newRow("dedupe folds a-z only")
        << "dedupe" << QByteArray("\xC3\xA9\n\xC3\x89\n\n\n")
        << QByteArray("\xC3\xA9\n\xC3\x89\n\n") << "1 duplicate items removed.\n2 items\n";
    // The y had no break and gets one, LF as after x. In the next row the file has no break to
    // follow, and CR LF is used.
    QTest::newRow("dedupe ends every item with a line break of the file's style")
        << "dedupe" << QByteArray("x\ny") << QByteArray("x\ny\n")
        << "0 duplicate items removed.\n2 items\n";
    QTest::newRow("a file without line breaks takes CR LF, as the window saves it")
        << "dedupe" << QByteArray("x") << QByteArray("x\r\n")
        << "0 duplicate items removed.\n1 items\n";
    // Order by byte values would put the capital C first, before a and b.
    QTest::newRow("sort ignores case")
        << "sort" << QByteArray("b\r\na\r\nC\r\n") << QByteArray("a\r\nb\r\nC\r\n") << "";
    // The blank inside "a b" stays, and so do the no-break spaces, bytes C2 A0. The last line
    // holds only a blank and a control character: it becomes empty, but the line itself is not
    // dropped.
    QTest::newRow("trim blanks and control characters, not no-break spaces")
        << "trim" << QByteArray("\t  a b \n\xC2\xA0x\xC2\xA0\n \x01\n")
        << QByteArray("a b\n\xC2\xA0x\xC2\xA0\n\n") << "";
    QTest::newRow("trim keeps a missing final break missing")
        << "trim" << QByteArray(" a \n b ") << QByteArray("a\nb") << "";
}

// Runs the command once from file to standard output and once from standard input to a file, and
// expects the same bytes both ways.
void tst_CliRun::oneListCommands() {
    QFETCH(QString, command);
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, result);
    QFETCH(QString, summary);

    QVERIFY(Write(Path("@/list"), list));
    const TCliResult run = RunCli(Paths({command, "@/list"}));
    QCOMPARE(run.Err, summary);
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, result);
    // The command must not change the list it reads.
    QCOMPARE(ReadAll(Path("@/list")), list);

    // With -q, standard error must be empty also for dedupe, which prints counts without it.
    const TCliResult intoFile = RunCli(Paths({command, "-", "-q", "-o", "@/result"}), list);
    QCOMPARE(intoFile.Err, QString());
    QCOMPARE(intoFile.Status, 0);
    QCOMPARE(ReadAll(Path("@/result")), result);
}

// The bytes C3 A4 are the letter in question in UTF-8. One list sorted under two locales must give
// two orders.
void tst_CliRun::sortFollowsTheUsersLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("result");

    // "ä" is a kind of "a" in English and a letter after "z" in Swedish.
    QTest::newRow("English") << "en_US.UTF-8" << QByteArray("a\n\xC3\xA4\nz\n");
    QTest::newRow("Swedish") << "sv_SE.UTF-8" << QByteArray("a\nz\n\xC3\xA4\n");
}

void tst_CliRun::sortFollowsTheUsersLocale() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, result);

    TCliRun run;
    run.Arguments = QStringList{"sort", "-"};
    run.Input = "z\n\xC3\xA4\na\n";
    // LC_ALL overrides LC_COLLATE, which overrides LANG. A value of either inherited from the
    // machine running the tests would decide the order in place of the row's locale.
    run.Environment.remove("LC_ALL");
    run.Environment.remove("LC_COLLATE");
    run.Environment.insert("LANG", locale);
    const TCliResult sorted = RunCli(run);
    QCOMPARE(sorted.Status, 0);
    QCOMPARE(sorted.Out, result);
}

void tst_CliRun::helpAndVersion() {
    const TCliResult help = RunCli({"--help"});
    QCOMPARE(help.Status, 0);
    // Only the first line and the names below are checked, so the wording of the help may change.
    // QVERIFY2 reports which name is absent.
    QVERIFY(help.Out.startsWith("Usage: twinsift-cli COMMAND [OPTIONS] FILE...\n"));
    for (const char *command :
         {"subtract LEFT RIGHT", "dedupe FILE", "sort FILE", "trim FILE", "sql", "--ignore-case",
          "--removed FILE", "--output FILE", "--memory SIZE", "TWINSIFT_MEMORY"})
        QVERIFY2(help.Out.contains(command), command);
    QCOMPARE(help.Err, QString());

    const TCliResult version = RunCli({"--version"});
    QCOMPARE(version.Status, 0);
    // The compiler joins the pieces into one literal, so the build must define TWINSIFT_VERSION as
    // a quoted string.
    QCOMPARE(version.Out, QByteArray("twinsift-cli " TWINSIFT_VERSION "\n"));
}

void tst_CliRun::runsWithoutADisplay() {
    TCliRun run;
    run.Arguments = Paths({"subtract", "@/left.txt", "@/right.txt"});
    // The run's environment starts as a copy of the test's own, so what a desktop session sets
    // must be taken out. A program that needed a window system would then fail to start.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        run.Environment.remove(variable);
    const TCliResult result = RunCli(run);
    QCOMPARE(result.Status, 0);
    QCOMPARE(result.Out, QByteArray("a\nc\n"));
}

// The error column leaves out the "twinsift-cli: " in front, which badInput adds. An empty
// inputFile means that standard input is an empty pipe.
void tst_CliRun::badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("inputFile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // "%unreadable" stands for a file that cannot be read here.
    QTest::newRow("missing left list")
        << QStringList{"subtract", "@/missing.txt", "@/right.txt"} << "" << 2
        << "Cannot open file \"@/missing.txt\". No such file or directory.\n";
    QTest::newRow("missing right list")
        << QStringList{"subtract", "@/left.txt", "@/missing.txt"} << "" << 2
        << "Cannot open file \"@/missing.txt\". No such file or directory.\n";
    QTest::newRow("unreadable list") << QStringList{"sort", "%unreadable"} << "" << 2
                                     << "Cannot open file \"%unreadable\". Permission denied.\n";
    QTest::newRow("folder") << QStringList{"trim", "@/dir"} << "" << 2
                            << "Cannot open file \"@/dir\". Is a directory.\n";
    // Reading this device to its end would never finish, so it has to be refused by its kind,
    // before its contents are read.
    QTest::newRow("endless device") << QStringList{"dedupe", "/dev/zero"} << "" << 2
                                    << "Cannot open file \"/dev/zero\". Not a regular file.\n";
    QTest::newRow("binary file") << QStringList{"subtract", "@/left.txt", "@/binary.bin"} << "" << 2
                                 << "\"@/binary.bin\" is not a text file: it holds NUL "
                                    "characters.\n";
    QTest::newRow("binary standard input") << QStringList{"sort", "-"} << "@/binary.bin" << 2
                                           << "Standard input is not a text file: it holds NUL "
                                              "characters.\n";
    QTest::newRow("standard input twice") << QStringList{"subtract", "-", "-"} << "" << 1
                                          << "Standard input is named twice; it can be read only "
                                             "once.\n" +
                                                 TryHelp;
    // Both names lead to one stream: whichever list was read first would leave nothing for the
    // other.
    QTest::newRow("standard input and its other name")
        << QStringList{"subtract", "-", "/dev/stdin"} << "" << 1
        << "Standard input and \"/dev/stdin\" are one stream, which can be read only once.\n" +
               TryHelp;
    // Nobody writes to this pipe here, so a plain open for reading would wait until RunCli gives
    // up after 60 seconds. The refusal has to come before that.
    QTest::newRow("one pipe twice")
        << QStringList{"subtract", "@/fifo", "@/fifo"} << "" << 1
        << "\"@/fifo\" and \"@/fifo\" are one stream, which can be read only once.\n" + TryHelp;
    QTest::newRow("unknown option") << QStringList{"sort", "@/left.txt", "--reverse"} << "" << 1
                                    << "Unknown option \"--reverse\"\n" + TryHelp;
    QTest::newRow("no file") << QStringList{"sort"} << "" << 1
                             << "sort takes one file.\n" + TryHelp;
    QTest::newRow("output is the input")
        << QStringList{"sort", "@/left.txt", "-o", "@/left.txt"} << "" << 1
        << "\"@/left.txt\" is also read: write the result to another file.\n" + TryHelp;
    // The names differ as text, so files must be compared, not strings. The message shows the path
    // with "dir/.." worked out, while a symbolic link, as in the next row, keeps its own name.
    QTest::newRow("output is the input under another name")
        << QStringList{"sort", "@/left.txt", "-o", "@/dir/../left.txt"} << "" << 1
        << "\"@/left.txt\" is also read: write the result to another file.\n" + TryHelp;
    QTest::newRow("output is a link to the input")
        << QStringList{"trim", "@/left.txt", "-o", "@/link-to-left"} << "" << 1
        << "\"@/link-to-left\" is also read: write the result to another file.\n" + TryHelp;
    // Following links in the path does not help here, as neither name is a link to the other. Only
    // the identity of the file itself tells that they are one.
    QTest::newRow("output is a hard link of the input")
        << QStringList{"dedupe", "@/left.txt", "-o", "@/hard-link"} << "" << 1
        << "\"@/hard-link\" is also read: write the result to another file.\n" + TryHelp;
    QTest::newRow("output is the right list")
        << QStringList{"subtract", "@/left.txt", "@/right.txt", "-o", "@/right.txt"} << "" << 1
        << "\"@/right.txt\" is also read: write the result to another file.\n" + TryHelp;
    QTest::newRow("removed items into an input")
        << QStringList{"subtract", "@/left.txt", "@/right.txt", "--removed", "@/left.txt"} << ""
        << 1 << "\"@/left.txt\" is also read: write the result to another file.\n" + TryHelp;
    // The command line says only "-", so the program has to look at what its standard input is
    // open on to notice that the output is the same file.
    QTest::newRow("output is the file on standard input")
        << QStringList{"sort", "-", "-o", "@/left.txt"} << "@/left.txt" << 1
        << "\"@/left.txt\" is also read: write the result to another file.\n" + TryHelp;
    QTest::newRow("both outputs into one file")
        << QStringList{"subtract",  "@/left.txt", "@/right.txt",     "-o",
                       "@/out.txt", "--removed",  "@/dir/../out.txt"}
        << "" << 1 << "The result and the removed items would both go to \"@/out.txt\"\n" + TryHelp;
    // One file not made yet, reached through symbolic links: the second output would replace
    // the first.
    QTest::newRow("both outputs into one new file, through a linked folder")
        << QStringList{"subtract",      "@/left.txt", "@/right.txt",       "-o",
                       "@/dir/new.txt", "--removed",  "@/dir-link/new.txt"}
        << "" << 1
        << "The result and the removed items would both go to \"@/dir/new.txt\"\n" + TryHelp;
    // Neither output exists before the run, so there is no file to compare yet: the target of the
    // link must be matched with the other path.
    QTest::newRow("both outputs into one new file, through a link to it")
        << QStringList{"subtract",      "@/left.txt", "@/right.txt", "-o",
                       "@/link-to-new", "--removed",  "@/new.txt"}
        << "" << 1
        << "The result and the removed items would both go to \"@/link-to-new\"\n" + TryHelp;
    // Status 2 and no hint about help: the command line is in order, and it is the system that
    // refuses the path.
    QTest::newRow("output is a loop of links")
        << QStringList{"sort", "@/left.txt", "-o", "@/loop-a"} << "" << 2
        << "Cannot create file \"@/loop-a\". Too many levels of symbolic links.\n";
    QTest::newRow("items not found into an input")
        << QStringList{"subtract", "@/left.txt", "@/right.txt", "--unmatched", "@/right.txt"} << ""
        << 1 << "\"@/right.txt\" is also read: write the result to another file.\n" + TryHelp;
    QTest::newRow("items not found into the result")
        << QStringList{"subtract",  "@/left.txt",  "@/right.txt", "-o",
                       "@/out.txt", "--unmatched", "@/out.txt"}
        << "" << 1
        << "The result and the items not found would both go to \"@/out.txt\"\n" + TryHelp;
    // Here no -o is given, so the result goes to standard output and the clash is between the two
    // other outputs.
    QTest::newRow("items not found into the removed items")
        << QStringList{"subtract",          "@/left.txt",  "@/right.txt", "--removed",
                       "@/dir/../gone.txt", "--unmatched", "@/gone.txt"}
        << "" << 1
        << "The removed items and the items not found would both go to \"@/gone.txt\"\n" + TryHelp;
    QTest::newRow("output into a missing folder")
        << QStringList{"sort", "@/left.txt", "-o", "@/missing/out.txt"} << "" << 2
        << "Cannot create file \"@/missing/out.txt\". No such file or directory.\n";
    QTest::newRow("output onto a folder") << QStringList{"sort", "@/left.txt", "-o", "@/dir"} << ""
                                          << 2 << "Cannot create file \"@/dir\". Is a directory.\n";
}

// Beyond message and status, checks that a refused run prints nothing on standard output and
// leaves the folder as it was.
void tst_CliRun::badInput() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, inputFile);
    QFETCH(int, status);
    QFETCH(QString, error);
    // The name can be found only now that the folder exists, so the table holds a placeholder. An
    // empty answer skips the row instead of failing it.
    if (arguments.contains("%unreadable")) {
        const QString unreadable = UnreadableFile(Path("@"));
        if (unreadable.isEmpty())
            QSKIP("no file here that cannot be read");
        arguments.replaceInStrings("%unreadable", unreadable);
        error.replace("%unreadable", unreadable);
    }

    // Taken after UnreadableFile was given the folder, so that nothing it may do there is blamed
    // on the run.
    const QMap<QString, QByteArray> before = Snapshot(Path("@"));
    TCliRun run;
    run.Arguments = Paths(arguments);
    // Path leaves an empty name empty, and RunCli then uses the pipe.
    run.InputFile = Path(inputFile);
    const TCliResult result = RunCli(run);
    QCOMPARE(result.Err, "twinsift-cli: " + Path(error));
    QCOMPARE(result.Status, status);
    QCOMPARE(result.Out, QByteArray());
    // No output made, no old output emptied, no input changed and no temporary file left.
    QCOMPARE(Snapshot(Path("@")), before);
}

void tst_CliRun::fullStandardOutput() {
    TCliRun run;
    run.Arguments = Paths({"subtract", "@/left.txt", "@/right.txt", "-q"});
    // On Linux each write to this device fails as if the disk were full. The result is only four
    // bytes, so a program that buffers its output learns of the error when it flushes, and must
    // check that too.
    run.OutputFile = QStringLiteral("/dev/full");
    const TCliResult result = RunCli(run);
    QCOMPARE(
        result.Err,
        QStringLiteral("twinsift-cli: Cannot write standard output. No space left on device.\n"));
    QCOMPARE(result.Status, 2);
}

// A result that cannot be printed is a failure, whatever was asked for.
void tst_CliRun::helpAndVersionIntoAFullOutput_data() {
    QTest::addColumn<QString>("option");

    QTest::newRow("help") << "--help";
    QTest::newRow("version") << "--version";
}

// These texts also go through standard output, so they get the same message and status as a result
// that cannot be written.
void tst_CliRun::helpAndVersionIntoAFullOutput() {
    QFETCH(QString, option);
    TCliRun run;
    run.Arguments = QStringList{option};
    run.OutputFile = QStringLiteral("/dev/full");
    const TCliResult result = RunCli(run);
    QCOMPARE(
        result.Err,
        QStringLiteral("twinsift-cli: Cannot write standard output. No space left on device.\n"));
    QCOMPARE(result.Status, 2);
}

// A file with other names (hard links) stays one file: each name sees the result.
void tst_CliRun::outputWithOtherNamesKeepsThem() {
    const QByteArray out = QFile::encodeName(Path("@/out.txt"));
    // Gives out.txt a second name in another folder. Renaming a new file over out.txt would part
    // the two, and the other name would still show "old output".
    QCOMPARE(::link(out.constData(), QFile::encodeName(Path("@/dir/other name")).constData()), 0);
    const TCliResult result = RunCli(Paths({"sort", "@/left.txt", "-o", "@/out.txt"}));
    QCOMPARE(result.Status, 0);
    QCOMPARE(ReadAll(Path("@/out.txt")), QByteArray("a\nb\nc\n"));
    QCOMPARE(ReadAll(Path("@/dir/other name")), QByteArray("a\nb\nc\n"));
}

// The longest name the system allows takes a result like any other.
void tst_CliRun::outputWithTheLongestName() {
    // 255 bytes is the longest file name on the usual Linux file systems. A temporary file named
    // by adding to this name would be refused as too long.
    const QString name = "@/dir/" + QString(255, u'n');
    QVERIFY(Write(Path(name), "old\n"));
    const TCliResult result = RunCli(Paths({"sort", "@/left.txt", "-o", name}));
    QCOMPARE(result.Err, QString());
    QCOMPARE(result.Status, 0);
    QCOMPARE(ReadAll(Path(name)), QByteArray("a\nb\nc\n"));
    // The folder was empty before, so a count of one means that nothing was left beside the
    // result, hidden files included.
    QCOMPARE(QDir(Path("@/dir")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A Windows-1252 result whose bytes would read back as another list is written in UTF-8, and a
// warning says so.
void tst_CliRun::resultReadsBackAsTheList() {
    // FF FE stands after x here, not at the start, so the file reads as Windows-1252 with two
    // letters before the a. Once x is deleted these bytes would open the result, where they are
    // the byte order mark of UTF-16.
    QVERIFY(Write(Path("@/latin.txt"), "x\r\n\xFF\xFE"
                                       "a\r\n"));
    QVERIFY(Write(Path("@/x.txt"), "x\r\n"));
    const TCliResult result =
        RunCli(Paths({"subtract", "@/latin.txt", "@/x.txt", "-o", "@/out.txt", "-q"}));
    QCOMPARE(result.Status, 0);
    // The same two letters in UTF-8 take two bytes each, C3 BF and C3 BE, so the result no longer
    // starts with that mark.
    QCOMPARE(ReadAll(Path("@/out.txt")), QByteArray("\xC3\xBF\xC3\xBE"
                                                    "a\r\n"));
    QCOMPARE(result.Err, Path("twinsift-cli: warning: \"@/out.txt\" was saved in UTF-8: saved "
                              "in Windows-1252, it would read back as another list.\n"));
}

void tst_CliRun::memoryFromTheEnvironment_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("a size") << "64K"
                            << "" << 0 << "";
    QTest::newRow("a size that cuts the lists") << "1"
                                                << "" << 0 << "";
    QTest::newRow("not a size") << "lots"
                                << "" << 1
                                << "twinsift-cli: TWINSIFT_MEMORY needs a size, such as 500M or "
                                   "4G, not \"lots\"\n" +
                                       TryHelp;
    // With the option given, the bad value in the environment is not even reported.
    QTest::newRow("the option wins") << "lots"
                                     << "--memory=1G" << 0 << "";
}

void tst_CliRun::memoryFromTheEnvironment() {
    QFETCH(QString, value);
    QFETCH(QString, option);
    QFETCH(int, status);
    QFETCH(QString, error);
    TCliRun run;
    run.Arguments = Paths({"subtract", "@/left.txt", "@/right.txt", "-q"});
    // An empty string in the list would still reach the program as an argument of its own.
    if (!option.isEmpty())
        run.Arguments += option;
    run.Environment.insert("TWINSIFT_MEMORY", value);
    const TCliResult result = RunCli(run);
    QCOMPARE(result.Err, error);
    QCOMPARE(result.Status, status);
    // With a size it cannot use, the program must stop before it prints part of a result.
    QCOMPARE(result.Out, status == 0 ? QByteArray("a\nc\n") : QByteArray());
}

// Standard input larger than memory keeps of it is copied to TMPDIR, read again from there, and
// nothing of it stays in TMPDIR.
void tst_CliRun::largeListFromStandardInput() {
    QByteArray left, expected;
    // The right list holds the multiples of 3 below 300000, which are 100000 items. The other
    // 200000 stay in their order and make up the expected result.
    for (int i = 0; i < 300000; ++i) {
        const QByteArray item = "item " + QByteArray::number(i) + '\n';
        left += item;
        if (i % 3 != 0)
            expected += item;
    }
    QByteArray right;
    for (int i = 0; i < 300000; i += 3)
        right += "item " + QByteArray::number(i) + '\n';
    QVERIFY(Write(Path("@/r"), right));
    QVERIFY(QDir(Path("@")).mkdir("tmp"));
    // The two limits lie far apart, one above the size of the lists and one below, and must not
    // differ in the result, the counts or what is left in the folder.
    for (const char *memory : {"--memory=1G", "--memory=100K"}) {
        TCliRun run;
        run.Arguments = Paths({"subtract", "-", "@/r", QString::fromLatin1(memory)});
        run.Input = left;
        // A folder of the test's own: a file left there can only come from this run.
        run.Environment.insert("TMPDIR", Path("@/tmp"));
        const TCliResult result = RunCli(run);
        QCOMPARE(result.Err, QStringLiteral("Items removed: 100000. Items left: 200000.\n"));
        QCOMPARE(result.Status, 0);
        // QVERIFY, unlike QCOMPARE, prints no values on failure; these are a few megabytes long.
        QVERIFY(result.Out == expected);
        QCOMPARE(
            QDir(Path("@/tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
}

void tst_CliRun::temporaryFolderThatCannotBeWritten() {
    TCliRun run;
    run.Arguments = Paths({"subtract", "-", "@/right.txt"});
    // Two bytes repeated 1048576 times make 2 MiB, enough that the run turns to TMPDIR, which
    // names a folder that does not exist. The failure must end the run with no output instead of a
    // partial result.
    run.Input = QByteArray("x\n").repeated(1 << 20);
    run.Environment.insert("TMPDIR", Path("@/missing"));
    const TCliResult result = RunCli(run);
    QCOMPARE(result.Err, Path("twinsift-cli: Cannot create a temporary file in \"@/missing\". No "
                              "such file or directory.\n"));
    QCOMPARE(result.Status, 2);
    QCOMPARE(result.Out, QByteArray());
}

// One row fails when the file is made, the other only when bytes are written to it. Both messages
// say that the file cannot be created.
void tst_CliRun::failedItemsNotFoundLeaveTheFilesBeforeThem_data() {
    QTest::addColumn<QString>("unmatched");
    QTest::addColumn<QString>("error");

    QTest::newRow("cannot be made") << "@/missing/nf"
                                    << "Cannot create file \"@/missing/nf\". No such file or "
                                       "directory.";
    QTest::newRow("fails while written")
        << "/dev/full"
        << "Cannot create file \"/dev/full\". No space left on device.";
}

// The result and the removed items are written, as they were before the items not found; the
// failure of those is told.
void tst_CliRun::failedItemsNotFoundLeaveTheFilesBeforeThem() {
    QFETCH(QString, unmatched);
    QFETCH(QString, error);
    // None of these 200000 items is in the left list, so each one is written to the failing
    // output. Only the plain b put before them deletes something, which gives the result a, c and
    // the removed item b.
    QByteArray right;
    for (int i = 0; i < 200000; ++i)
        right += "b " + QByteArray::number(i) + '\n';
    QVERIFY(Write(Path("@/r"), "b\n" + right));
    const TCliResult result =
        RunCli(Paths({"subtract", "@/left.txt", "@/r", "-q", "-o", "@/out.txt", "--removed",
                      "@/gone", "--unmatched", unmatched}));
    QCOMPARE(result.Err, "twinsift-cli: " + Path(error) + u'\n');
    QCOMPARE(result.Status, 2);
    // Status 2 does not mean that nothing was written: both earlier outputs must be complete.
    QCOMPARE(ReadAll(Path("@/out.txt")), QByteArray("a\nc\n"));
    QCOMPARE(ReadAll(Path("@/gone")), QByteArray("b\n"));
}

// A run ended by a signal while it writes leaves the files it was to replace as they were, and
// no temporary file beside them: the items not found go to a pipe that nobody reads, so the run
// waits there, with the removed items half written.
void tst_CliRun::interruptedRunLeavesNoTemporaryFile() {
    // The right list holds even numbers up to 599998. Those below 300000 are found, so 150000
    // items are removed and 150000 are not found, far more than a pipe holds.
    QByteArray left, right;
    for (int i = 0; i < 300000; ++i) {
        left += "item " + QByteArray::number(i) + '\n';
        right += "item " + QByteArray::number(2 * i) + '\n';
    }
    QVERIFY(Write(Path("@/l"), left));
    QVERIFY(Write(Path("@/r"), right));
    QVERIFY(Write(Path("@/dir/gone"), "old\n"));
    // A reader that never reads: writing waits once the pipe is full.
    const int reader = ::open(QFile::encodeName(Path("@/fifo")).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // Closes the descriptor on each way out, also when a check below fails and returns early.
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });

    QProcess process;
    // RunCli waits for the end of the program, so the process is started directly here to be
    // stopped halfway.
    process.start(QStringLiteral(TWINSIFT_CLI),
                  Paths({"subtract", "@/l", "@/r", "-q", "-o", "@/dir/out", "--removed",
                         "@/dir/gone", "--unmatched", "@/fifo"}));
    QVERIFY(process.waitForStarted());
    // Hidden files count as well. The three entries awaited below are the finished out, the old
    // gone and the temporary file that is to replace it.
    const auto entries = [this] {
        return QDir(Path("@/dir")).entryList(QDir::Files | QDir::Hidden);
    };
    // The result is in place, and the removed items are being written beside theirs.
    QTRY_COMPARE_WITH_TIMEOUT(entries().size(), 3, 20000);
    // Had the run ended already, the signal below would interrupt nothing and the test would prove
    // nothing.
    QCOMPARE(process.state(), QProcess::Running);
    // Sends SIGTERM, which a program can handle, unlike kill, so it has the chance to delete its
    // temporary file.
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    // QProcess reports a process ended by a signal as CrashExit. The program must therefore still
    // die of the signal after tidying up, not exit with a status of its own.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    // entryList sorts by name, hence gone before out. The result stays, as it was already in
    // place.
    QCOMPARE(entries(), (QStringList{"gone", "out"}));
    // The removed items reach this name only once they are complete, so the half-written list
    // never replaces the old text.
    QCOMPARE(ReadAll(Path("@/dir/gone")), QByteArray("old\n"));
}

// Makes a main with a QCoreApplication, so the tests themselves need no display either. The class
// is declared in a source file, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(tst_CliRun)
#include "tst_clirun.moc"
