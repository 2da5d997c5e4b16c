/*
 * Feeds argument lists, without a program name, to ParseCommandLine and checks what comes back:
 * the fields of a request, or the exact message of a UsageError. Each test reads its rows from the
 * function of the same name ending in _data. Sizes are checked twice, by ParseSize alone and
 * through --memory, and both must agree.
 */
#include "cli/CommandLine.h"

#include <QtTest>

// The command line of twinsift-cli: which request arguments make, and which usage errors.
class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void unmatchedAndExplain_data();
    void unmatchedAndExplain();
    void usageErrors_data();
    void usageErrors();
    void memorySizes_data();
    void memorySizes();
};

// Each row gives the complete expected request, so an option that is not named is checked for its
// default as well: "-" for the output, an empty name for the removed items, false for the flags.
void tst_CommandLine::requests_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("quiet");

    const auto subtract = int(TCliCommand::Subtract);
    const QStringList leftRight{"left.txt", "right.txt"};
    QTest::newRow("subtract to standard output")
        << QStringList{"subtract", "left.txt", "right.txt"} << subtract << leftRight << "-"
        << "" << false << false;
    QTest::newRow("every option of subtract, options first")
        << QStringList{"subtract",  "-i",       "-q",       "-o",       "out.txt",
                       "--removed", "gone.txt", "left.txt", "right.txt"}
        << subtract << leftRight << "out.txt"
        << "gone.txt" << true << true;
    // The two files keep their order as LEFT and RIGHT even with options standing between them.
    QTest::newRow("long options with values after =")
        << QStringList{"subtract",           "left.txt", "--ignore-case", "--output=out.txt",
                       "--removed=gone.txt", "--quiet",  "right.txt"}
        << subtract << leftRight << "out.txt"
        << "gone.txt" << true << true;
    // Everything after the letter is the value: "-oout.txt" means -o with "out.txt".
    QTest::newRow("short option with its value attached")
        << QStringList{"subtract", "-oout.txt", "left.txt", "right.txt"} << subtract << leftRight
        << "out.txt"
        << "" << false << false;
    // "-" means standard input among the files and standard output after --removed, so the two do
    // not clash. The result needs -o here, since it would otherwise go to standard output as well.
    QTest::newRow("standard input for one list, removed items to standard output")
        << QStringList{"subtract", "-", "right.txt", "-o", "out.txt", "--removed", "-"} << subtract
        << QStringList{"-", "right.txt"} << "out.txt"
        << "-" << false << false;
    // Neither name acts as an option any more: ignoreCase stays false and the command stays
    // subtract instead of turning into help.
    QTest::newRow("after --, names that look like options are files")
        << QStringList{"subtract", "--", "-i", "--help"} << subtract << QStringList{"-i", "--help"}
        << "-"
        << "" << false << false;
    QTest::newRow("dedupe") << QStringList{"dedupe", "list.txt"} << int(TCliCommand::Dedupe)
                            << QStringList{"list.txt"} << "-"
                            << "" << false << false;
    QTest::newRow("sort, options after the file")
        << QStringList{"sort", "list.txt", "--output", "sorted.txt", "-q"} << int(TCliCommand::Sort)
        << QStringList{"list.txt"} << "sorted.txt"
        << "" << false << true;
    QTest::newRow("trim standard input")
        << QStringList{"trim", "-"} << int(TCliCommand::Trim) << QStringList{"-"} << "-"
        << "" << false << false;
    // Neither the missing second file nor the unknown --frob is reported, and the file already
    // read does not show up in the inputs.
    QTest::newRow("--help anywhere wins over the rest")
        << QStringList{"subtract", "left.txt", "--help", "--frob"} << int(TCliCommand::Help)
        << QStringList() << "-"
        << "" << false << false;
    QTest::newRow("-h alone") << QStringList{"-h"} << int(TCliCommand::Help) << QStringList() << "-"
                              << "" << false << false;
    QTest::newRow("--version") << QStringList{"--version"} << int(TCliCommand::Version)
                               << QStringList() << "-"
                               << "" << false << false;
    QTest::newRow("sql, ignoring case")
        << QStringList{"sql", "-i"} << int(TCliCommand::Sql) << QStringList() << "-"
        << "" << true << false;
}

void tst_CommandLine::requests() {
    QFETCH(QStringList, arguments);
    QFETCH(int, command);
    QFETCH(QStringList, inputs);
    QFETCH(QString, output);
    QFETCH(QString, removed);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, quiet);

    const TCliRequest request = ParseCommandLine(arguments);
    QCOMPARE(int(request.Command), command);
    QCOMPARE(request.Inputs, inputs);
    QCOMPARE(request.Output, output);
    QCOMPARE(request.Removed, removed);
    QCOMPARE(request.IgnoreCase, ignoreCase);
    QCOMPARE(request.Quiet, quiet);
}

// An empty name means that the items not found were not asked for. The files are the same in all
// rows, so the test checks them without a column.
void tst_CommandLine::unmatchedAndExplain_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("unmatched");
    QTest::addColumn<bool>("explain");
    QTest::newRow("neither") << QStringList{"subtract", "l", "r"} << "" << false;
    QTest::newRow("both") << QStringList{"subtract", "--unmatched", "nf.txt", "l", "--explain", "r"}
                          << "nf.txt" << true;
    QTest::newRow("value after =")
        << QStringList{"subtract", "l", "r", "--unmatched=nf.txt"} << "nf.txt" << false;
    // Works only because -o moves the result away from standard output, its default.
    QTest::newRow("to standard output, the result to a file")
        << QStringList{"subtract", "l", "r", "-o", "out.txt", "--unmatched", "-"} << "-" << false;
}

void tst_CommandLine::unmatchedAndExplain() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, unmatched);
    QFETCH(bool, explain);
    const TCliRequest request = ParseCommandLine(arguments);
    QCOMPARE(request.Inputs, (QStringList{"l", "r"}));
    QCOMPARE(request.Unmatched, unmatched);
    QCOMPARE(request.Explain, explain);
}

// Messages are compared whole, so a change of wording in the parser must be made here too. Where a
// row could break more than one rule, the expected text also fixes which error is reported.
void tst_CommandLine::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing") << QStringList() << "No command given";
    QTest::newRow("options only") << QStringList{"-q"} << "No command given";
    QTest::newRow("unknown command")
        << QStringList{"subtrakt", "a", "b"} << "Unknown command \"subtrakt\"";
    QTest::newRow("unknown option")
        << QStringList{"sort", "--reverse", "a"} << "Unknown option \"--reverse\"";
    QTest::newRow("unknown short option")
        << QStringList{"sort", "-r", "a"} << "Unknown option \"-r\"";
    // The rest of a short option is read as its value, as in "-oout.txt". So "-iq" is -i with the
    // value "q", and -i is a flag that refuses one.
    QTest::newRow("options are not bundled")
        << QStringList{"subtract", "-iq", "a", "b"} << "Option \"-i\" takes no value";
    QTest::newRow("subtract with one file")
        << QStringList{"subtract", "a"} << "subtract takes two files, LEFT and RIGHT";
    QTest::newRow("subtract with three files")
        << QStringList{"subtract", "a", "b", "c"} << "subtract takes two files, LEFT and RIGHT";
    QTest::newRow("sort without a file") << QStringList{"sort"} << "sort takes one file";
    QTest::newRow("dedupe with two files")
        << QStringList{"dedupe", "a", "b"} << "dedupe takes one file";
    QTest::newRow("-o without its file")
        << QStringList{"trim", "a", "-o"} << "Option \"-o\" needs a file name";
    // An empty value counts as none, and the message names the option without its "=".
    QTest::newRow("empty output name")
        << QStringList{"trim", "a", "--output="} << "Option \"--output\" needs a file name";
    QTest::newRow("--removed without its file") << QStringList{"subtract", "a", "b", "--removed"}
                                                << "Option \"--removed\" needs a file name";
    QTest::newRow("flag with a value") << QStringList{"subtract", "--ignore-case=yes", "a", "b"}
                                       << "Option \"--ignore-case\" takes no value";
    QTest::newRow("--ignore-case is for subtract and sql")
        << QStringList{"dedupe", "--ignore-case", "a"}
        << "Option \"--ignore-case\" is for subtract and sql only";
    QTest::newRow("sql with a file") << QStringList{"sql", "a"} << "sql takes no file";
    // The size is valid, so what is refused is the option itself, for this command.
    QTest::newRow("--memory is for subtract")
        << QStringList{"sql", "--memory", "1G"} << "Option \"--memory\" is for subtract only";
    QTest::newRow("--memory without its size")
        << QStringList{"subtract", "a", "b", "--memory"} << "Option \"--memory\" needs a size";
    // A unit is a single letter, so the "B" after "2G" spoils the size. The message quotes the
    // text as given.
    QTest::newRow("--memory with a size it cannot read")
        << QStringList{"subtract", "a", "b", "--memory=2GB"}
        << "Option \"--memory\" needs a size, such as 500M or 4G, not \"2GB\"";
    QTest::newRow("--removed is for subtract") << QStringList{"sort", "a", "--removed", "b"}
                                               << "Option \"--removed\" is for subtract only";
    QTest::newRow("standard input twice")
        << QStringList{"subtract", "-", "-"}
        << "Standard input is named twice; it can be read only once";
    // One of the two is the default: without -o the result already goes to standard output.
    QTest::newRow("standard output twice")
        << QStringList{"subtract", "a", "b", "--removed", "-"} << "Standard output is named twice";
    // Here -o sends the result to a file, and the clash is between the two extra lists.
    QTest::newRow("standard output twice, with the items not found")
        << QStringList{"subtract", "a", "b", "-o", "x", "--removed", "-", "--unmatched", "-"}
        << "Standard output is named twice";
    QTest::newRow("--unmatched without its file")
        << QStringList{"subtract", "a", "b", "--unmatched"}
        << "Option \"--unmatched\" needs a file name";
    // "b" is taken as the option's value, which leaves dedupe its one file; only the option is
    // wrong.
    QTest::newRow("--unmatched is for subtract") << QStringList{"dedupe", "a", "--unmatched", "b"}
                                                 << "Option \"--unmatched\" is for subtract only";
    QTest::newRow("--explain is for subtract")
        << QStringList{"trim", "--explain", "a"} << "Option \"--explain\" is for subtract only";
    QTest::newRow("--explain takes no value") << QStringList{"subtract", "--explain=all", "a", "b"}
                                              << "Option \"--explain\" takes no value";
}

void tst_CommandLine::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    // Stays empty if nothing is thrown, and then the comparison fails, as no row expects an empty
    // message.
    QString message;
    try {
        ParseCommandLine(arguments);
    } catch (const UsageError &usage) {
        message = usage.Message();
    }
    QCOMPARE(message, error);
}

// The shifts are done in qint64 because 4 << 30 is 4294967296, more than a 32-bit int holds.
void tst_CommandLine::memorySizes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes"); // 0: not a size

    QTest::newRow("bytes") << "65536" << qint64(65536);
    QTest::newRow("kilobytes") << "64K" << qint64(64) * 1024;
    QTest::newRow("megabytes, small letter") << "500m" << (qint64(500) << 20);
    QTest::newRow("gigabytes") << "4G" << (qint64(4) << 30);
    QTest::newRow("terabytes") << "1T" << (qint64(1) << 40);
    // Zero is refused like malformed text, which lets 0 in the bytes column stand for both.
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("a unit alone") << "G" << qint64(0);
    QTest::newRow("a fraction") << "1.5G" << qint64(0);
    QTest::newRow("a sign") << "-1" << qint64(0);
    QTest::newRow("an unknown unit") << "3P" << qint64(0);
    // The digits alone exceed the largest 64-bit number, about 1.8 * 10^19, before any unit comes
    // in.
    QTest::newRow("too large") << "99999999999999999999" << qint64(0);
    // The number itself fits, but 16777216 is 2^24 and T multiplies by 2^40. The product 2^64
    // would wrap to 0 in 64 bits, so the overflow has to be noticed when multiplying.
    QTest::newRow("too large once multiplied") << "16777216T" << qint64(0);
}

void tst_CommandLine::memorySizes() {
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    const std::optional<std::size_t> size = ParseSize(text);
    // A row with 0 bytes expects no value at all, not a size of zero; the value is read only after
    // this check.
    QCOMPARE(size.has_value(), bytes > 0);
    if (size)
        QCOMPARE(qint64(*size), bytes);

    // The same text given to --memory must be refused exactly when ParseSize finds no size. On a
    // throw the assignment never happens, so parsed stays empty and equals the empty size;
    // otherwise both hold the same number of bytes.
    std::optional<std::size_t> parsed;
    bool refused = false;
    try {
        parsed = ParseCommandLine({"subtract", "l", "r", "--memory", text}).Memory;
    } catch (const UsageError &) {
        refused = true;
    }
    QCOMPARE(refused, !size.has_value());
    QCOMPARE(parsed, size);
}

// Parsing needs no window, so the tests run with a QCoreApplication and need no display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
