/*
 * Turns the arguments of a run into a request, or throws UsageError with a message that tells what
 * is wrong. The parser walks the arguments once: options fill the request as they come, the first
 * other argument picks the command from a table, and the rest become input files. Rules that need
 * the whole line, such as the number of files or which command an option belongs to, wait for a
 * check after the walk. Size parsing stands apart, as it reports a bad size by an empty result and
 * leaves the message to its caller.
 */
#include "cli/CommandLine.h"

#include <optional>

namespace {

// Files is the exact number of input files the command takes, neither a minimum nor a maximum.
struct TCommandName {
    QStringView Name;
    TCliCommand Command;
    qsizetype Files;
};

// Help and Version have no entry, as they are asked for by options. The table lives as long as the
// program, so the parser can keep a pointer to an entry.
constexpr TCommandName Commands[] = {
    {u"subtract", TCliCommand::Subtract, 2}, {u"dedupe", TCliCommand::Dedupe, 1},
    {u"sort", TCliCommand::Sort, 1},         {u"trim", TCliCommand::Trim, 1},
    {u"sql", TCliCommand::Sql, 0},
};

QString Quoted(QStringView text) {
    return u'"' + text.toString() + u'"';
}

// Being [[noreturn]], it lets CommandNamed end in a refusal without returning a value.
[[noreturn]] void Refuse(const QString &message) {
    throw UsageError(message);
}

// Walks the arguments: options may stand anywhere, "--" ends them, "-" is a file name.
class TParser final {
public:
    // Keeps a reference to the list, not a copy, so the list must outlive the parser.
    explicit TParser(const QStringList &arguments)
        : FArguments(arguments) {}

    TCliRequest Parse() {
        // The loop header has no step because the body moves FNext, and ValueOf moves it once more
        // when an option's value is the next argument.
        for (FNext = 0; FNext < FArguments.size();) {
            const QString &argument = FArguments[FNext++];
            if (!FOptionsEnded && argument == u"--") {
                // Only the first "--" is dropped; a second one is taken as a command or file name.
                FOptionsEnded = true;
            } else if (!FOptionsEnded && argument.size() > 1 && argument.startsWith(u'-')) {
                if (TakeOption(argument))
                    return FRequest; // --help or --version: nothing else counts
            } else if (!FCommand) {
                // Options may come before the command, so whether they suit it cannot be judged
                // here and is left to Check.
                FCommand = CommandNamed(argument);
                FRequest.Command = FCommand->Command;
            } else {
                FRequest.Inputs += argument;
            }
        }
        Check();
        return FRequest;
    }

private:
    // Gives a pointer into Commands, never null: an unknown name throws. Names match exactly,
    // letter case included.
    static const TCommandName *CommandNamed(const QString &name) {
        for (const TCommandName &command : Commands) {
            if (command.Name == name)
                return &command;
        }
        Refuse(QStringLiteral("Unknown command ") + Quoted(name));
    }

    // The value of an option: after "=" or attached to a short option, else the next argument.
    QString ValueOf(const QString &option, std::optional<QString> attached) {
        const QString needs = option == u"--memory" ? QStringLiteral(" needs a size")
                                                    : QStringLiteral(" needs a file name");
        // The next argument is taken whatever it looks like: "-o --quiet" writes to a file named
        // "--quiet", and "-o -" names standard output.
        if (!attached && FNext < FArguments.size())
            attached = FArguments[FNext++];
        // An attached but empty value, as in "--output=", is refused here; it does not fall back
        // on the next argument.
        if (!attached || attached->isEmpty())
            Refuse(QStringLiteral("Option ") + Quoted(option) + needs);
        return *attached;
    }

    // True for an option that makes the request on its own.
    bool TakeOption(const QString &argument) {
        QString option = argument;
        std::optional<QString> attached;
        if (argument.startsWith(u"--")) {
            // Splits at the first "=", so "--output=a=b" gives the option "--output" and the value
            // "a=b".
            if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
                option = argument.left(equals);
                attached = argument.mid(equals + 1);
            }
        } else if (argument.size() > 2) {
            // "-oout.txt" becomes "-o" with the value "out.txt". Short flags cannot be bundled for
            // the same reason: "-qi" is "-q" with the value "i", which flag refuses.
            option = argument.left(2);
            attached = argument.mid(2);
        }
        const auto flag = [&](bool &value) {
            if (attached)
                Refuse(QStringLiteral("Option ") + Quoted(option) +
                       QStringLiteral(" takes no value"));
            value = true;
        };
        if (option == u"--help" || option == u"-h") {
            // Drops what earlier options and files have set. Those arguments were parsed already,
            // though, so an unknown command or option before "--help" is still refused.
            FRequest = {};
            FRequest.Command = TCliCommand::Help;
            return true;
        }
        if (option == u"--version" || option == u"-V") {
            FRequest = {};
            FRequest.Command = TCliCommand::Version;
            return true;
        }
        if (option == u"--ignore-case" || option == u"-i") {
            flag(FRequest.IgnoreCase);
            // Kept as typed, "-i" or "--ignore-case", so that the message in Check names what the
            // user wrote.
            FForSubtractAndSql = option;
        } else if (option == u"--memory") {
            const QString value = ValueOf(option, attached);
            FRequest.Memory = ParseSize(value);
            if (!FRequest.Memory)
                Refuse(QStringLiteral("Option \"--memory\" needs a size, such as 500M or 4G, "
                                      "not ") +
                       Quoted(value));
            FSubtractOnly = option;
        } else if (option == u"--quiet" || option == u"-q") {
            flag(FRequest.Quiet);
        } else if (option == u"--output" || option == u"-o") {
            FRequest.Output = ValueOf(option, attached);
        } else if (option == u"--removed") {
            FRequest.Removed = ValueOf(option, attached);
            FSubtractOnly = option;
        } else if (option == u"--unmatched") {
            FRequest.Unmatched = ValueOf(option, attached);
            FSubtractOnly = option;
        } else if (option == u"--explain") {
            flag(FRequest.Explain);
            FSubtractOnly = option;
        } else {
            Refuse(QStringLiteral("Unknown option ") + Quoted(argument));
        }
        return false;
    }

    // Runs once every argument is taken. The first broken rule throws, so the order of the tests
    // decides which message the user sees; the missing command must come first, as the later tests
    // use FCommand.
    void Check() const {
        if (!FCommand)
            Refuse(QStringLiteral("No command given"));
        const QString name = FCommand->Name.toString();
        if (FRequest.Inputs.size() != FCommand->Files) {
            Refuse(name + (FCommand->Files == 2 ? QStringLiteral(" takes two files, LEFT and RIGHT")
                           : FCommand->Files == 1 ? QStringLiteral(" takes one file")
                                                  : QStringLiteral(" takes no file")));
        }
        const bool subtract = FRequest.Command == TCliCommand::Subtract;
        if (!FSubtractOnly.isEmpty() && !subtract)
            Refuse(QStringLiteral("Option ") + Quoted(FSubtractOnly) +
                   QStringLiteral(" is for subtract only"));
        if (!FForSubtractAndSql.isEmpty() && !subtract && FRequest.Command != TCliCommand::Sql)
            Refuse(QStringLiteral("Option ") + Quoted(FForSubtractAndSql) +
                   QStringLiteral(" is for subtract and sql only"));
        if (FRequest.Inputs.count(StandardStream.toString()) > 1)
            Refuse(QStringLiteral("Standard input is named twice; it can be read only once"));
        // Removed and Unmatched are empty unless asked for, so they count here only when given as
        // "-". Two results on one stream could not be told apart.
        const QStringList outputs{FRequest.Output, FRequest.Removed, FRequest.Unmatched};
        if (outputs.count(StandardStream.toString()) > 1)
            Refuse(QStringLiteral("Standard output is named twice"));
    }

    const QStringList &FArguments;
    // Index of the first argument not yet taken, shared by Parse and ValueOf.
    qsizetype FNext = 0;
    bool FOptionsEnded = false;
    // Null until the first argument that is not an option.
    const TCommandName *FCommand = nullptr;
    // The last option given that only subtract takes, and one that sql takes as well.
    QString FSubtractOnly;
    QString FForSubtractAndSql;
    TCliRequest FRequest;
};

} // namespace

TCliRequest ParseCommandLine(const QStringList &arguments) {
    return TParser(arguments).Parse();
}

// Gives no value for text that is not a whole number above zero with at most one unit letter, in
// either case. "4G" sets shift to 30 and leaves "4", so the result is 4 << 30 = 4294967296.
std::optional<std::size_t> ParseSize(QStringView text) {
    static constexpr char16_t Units[] = u"KMGT";
    int shift = 0;
    if (!text.isEmpty()) {
        const char16_t last = QChar::toUpper(text.back().unicode());
        // The letter was read before the loop, so at most one is cut off: "4GG" leaves "4G", which
        // the digit test then refuses.
        for (int i = 0; Units[i]; ++i)
            if (last == Units[i]) {
                shift = 10 * (i + 1);
                text.chop(1);
            }
    }
    // Catches a unit without a number, such as "G", as well as empty text.
    if (text.isEmpty())
        return std::nullopt;
    std::size_t value = 0;
    for (const QChar c : text) {
        // The bound is tested before multiplying, so 10 * value + 9 still fits in size_t. Signs,
        // blanks and decimal points are refused too, as in "1.5G".
        if (c < u'0' || c > u'9' || value > (SIZE_MAX - 9) / 10)
            return std::nullopt;
        value = 10 * value + std::size_t(c.unicode() - u'0');
    }
    // The shift must not push bits out: with a 64-bit size_t, "16777215T" passes and "16777216T"
    // is refused.
    if (value == 0 || value > (SIZE_MAX >> shift))
        return std::nullopt;
    return value << shift;
}

// Commands, options and the default size are written out by hand here, so a change to Commands or
// TakeOption needs the same change in this text.
QString UsageText() {
    return QStringLiteral(
        "Usage: twinsift-cli COMMAND [OPTIONS] FILE...\n"
        "\n"
        "Commands:\n"
        "  subtract LEFT RIGHT  for each item of RIGHT, in order, delete the topmost equal\n"
        "                       item of LEFT; write what is left of LEFT\n"
        "  dedupe FILE          keep the first of the items that are equal when a-z are\n"
        "                       folded to A-Z\n"
        "  sort FILE            sort the items in the order of the user's locale, ignoring\n"
        "                       letter case\n"
        "  trim FILE            remove blanks and control characters from both ends of\n"
        "                       every item\n"
        "  sql                  print a standard SQL query that gives what subtract leaves\n"
        "                       of LEFT, in order, for lists held in the tables left_list\n"
        "                       and right_list, each with the columns line_number and item\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE    write the result to FILE instead of standard output; FILE is\n"
        "                       replaced only once the whole result is written\n"
        "  -i, --ignore-case    subtract, sql: items equal when a-z are folded to A-Z are\n"
        "                       equal\n"
        "      --removed FILE   subtract: write the deleted items, in the order they were\n"
        "                       deleted, to FILE\n"
        "      --unmatched FILE subtract: write the items of RIGHT that deleted nothing, in\n"
        "                       their order, to FILE (empty items are never among them)\n"
        "      --explain        subtract: for each item of RIGHT that deleted nothing but\n"
        "                       equals an item of LEFT once blanks and invisible characters\n"
        "                       at the ends are removed, in Unicode form C, or with letter\n"
        "                       case folded, print on standard error\n"
        "                         Right line R nearly matches left line L: DIFFERENCES\n"
        "                       with L the topmost such item and DIFFERENCES the fewest that\n"
        "                       make them equal\n"
        "      --memory SIZE    subtract: keep the distinct items of RIGHT in at most SIZE\n"
        "                       bytes of memory (a number, or one followed by K, M, G or T;\n"
        "                       default 2G, or the value of TWINSIFT_MEMORY); lists whose\n"
        "                       distinct items need more are cut into pieces in temporary\n"
        "                       files in TMPDIR (/tmp if it is not set)\n"
        "  -q, --quiet          print no summary on standard error\n"
        "  -h, --help           print this help and stop\n"
        "  -V, --version        print the version and stop\n"
        "\n"
        "A FILE of \"-\" is standard input (or, after -o, --removed or --unmatched, standard\n"
        "output). Files are read as UTF-8, UTF-16 LE or BE with their byte-order mark, or\n"
        "Windows-1252; what is written keeps the encoding, the mark and the line-break style\n"
        "of the first file (items not found that its encoding cannot hold go in UTF-8).\n"
        "subtract and dedupe read their files as streams, in a few passes, so LEFT may be\n"
        "larger than memory; standard input and named pipes, which can be read only once,\n"
        "are kept as they are read, beyond 1M in a temporary file in TMPDIR. With\n"
        "--explain, subtract holds both lists in memory.\n"
        "\n"
        "Exit status: 0 on success, 1 on a usage error, 2 when a file cannot be read or\n"
        "written.\n");
}
