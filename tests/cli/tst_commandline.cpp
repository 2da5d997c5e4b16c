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
};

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
    QTest::newRow("long options with values after =")
        << QStringList{"subtract",           "left.txt", "--ignore-case", "--output=out.txt",
                       "--removed=gone.txt", "--quiet",  "right.txt"}
        << subtract << leftRight << "out.txt"
        << "gone.txt" << true << true;
    QTest::newRow("short option with its value attached")
        << QStringList{"subtract", "-oout.txt", "left.txt", "right.txt"} << subtract << leftRight
        << "out.txt"
        << "" << false << false;
    QTest::newRow("standard input for one list, removed items to standard output")
        << QStringList{"subtract", "-", "right.txt", "-o", "out.txt", "--removed", "-"} << subtract
        << QStringList{"-", "right.txt"} << "out.txt"
        << "-" << false << false;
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
    QTest::newRow("--help anywhere wins over the rest")
        << QStringList{"subtract", "left.txt", "--help", "--frob"} << int(TCliCommand::Help)
        << QStringList() << "-"
        << "" << false << false;
    QTest::newRow("-h alone") << QStringList{"-h"} << int(TCliCommand::Help) << QStringList() << "-"
                              << "" << false << false;
    QTest::newRow("--version") << QStringList{"--version"} << int(TCliCommand::Version)
                               << QStringList() << "-"
                               << "" << false << false;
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

void tst_CommandLine::unmatchedAndExplain_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("unmatched");
    QTest::addColumn<bool>("explain");
    QTest::newRow("neither") << QStringList{"subtract", "l", "r"} << "" << false;
    QTest::newRow("both") << QStringList{"subtract", "--unmatched", "nf.txt", "l", "--explain", "r"}
                          << "nf.txt" << true;
    QTest::newRow("value after =")
        << QStringList{"subtract", "l", "r", "--unmatched=nf.txt"} << "nf.txt" << false;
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
    QTest::newRow("empty output name")
        << QStringList{"trim", "a", "--output="} << "Option \"--output\" needs a file name";
    QTest::newRow("--removed without its file") << QStringList{"subtract", "a", "b", "--removed"}
                                                << "Option \"--removed\" needs a file name";
    QTest::newRow("flag with a value") << QStringList{"subtract", "--ignore-case=yes", "a", "b"}
                                       << "Option \"--ignore-case\" takes no value";
    QTest::newRow("--ignore-case is for subtract")
        << QStringList{"dedupe", "--ignore-case", "a"}
        << "Option \"--ignore-case\" is for subtract only";
    QTest::newRow("--removed is for subtract") << QStringList{"sort", "a", "--removed", "b"}
                                               << "Option \"--removed\" is for subtract only";
    QTest::newRow("standard input twice")
        << QStringList{"subtract", "-", "-"}
        << "Standard input is named twice; it can be read only once";
    QTest::newRow("standard output twice")
        << QStringList{"subtract", "a", "b", "--removed", "-"} << "Standard output is named twice";
    QTest::newRow("standard output twice, with the items not found")
        << QStringList{"subtract", "a", "b", "-o", "x", "--removed", "-", "--unmatched", "-"}
        << "Standard output is named twice";
    QTest::newRow("--unmatched without its file")
        << QStringList{"subtract", "a", "b", "--unmatched"}
        << "Option \"--unmatched\" needs a file name";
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

    QString message;
    try {
        ParseCommandLine(arguments);
    } catch (const UsageError &usage) {
        message = usage.Message();
    }
    QCOMPARE(message, error);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
