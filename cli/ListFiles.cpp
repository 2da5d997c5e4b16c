/*
 * Turns the file arguments of a command into decoded text, byte streams or written files, with "-"
 * standing for a descriptor that the caller passes in. Reading and streaming both split three
 * ways: the standard stream, a named pipe opened here, and everything else, which goes to the
 * core's file routines. CheckFileNames compares the names of a request by device, inode and path
 * and reads no content, so it has to run before the first read or write to be of use. Names that
 * clash end in UsageError, failed reads and writes in Exception.
 */
#include "cli/ListFiles.h"

#include "cli/CommandLine.h"
#include "core/Exception.h"
#include "core/WholeFile.h"

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the bare name is the stream: "./-" reaches a file called "-" in the current folder.
bool IsStandardStream(const QString &FileName) {
    return FileName == StandardStream;
}

// The name a file argument stands for.
TFileName NameOf(const QString &FileName) {
    return TFileName::FromText(FileName);
}

// The file's status; a name is followed through symbolic links, "-" is InputFd.
std::optional<struct stat> StatusOf(const QString &FileName, int InputFd) {
    struct stat status {};
    const int result = IsStandardStream(FileName) ? ::fstat(InputFd, &status)
                                                  : ::stat(NameOf(FileName).Native(), &status);
    // Every failure comes back as nothing, a file that does not exist included; the callers get no
    // errno from here.
    if (result != 0)
        return std::nullopt;
    return status;
}

// An inode number is unique only within its device, so both must agree. A missing status equals
// nothing, not even another missing one, so two files not made yet never count as the same here.
bool SameFile(const std::optional<struct stat> &a, const std::optional<struct stat> &b) {
    return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

// Where writing a file puts it: its folder and its name there, after symbolic links. Two names
// with one place are one file, also before it exists.
struct TPlace {
    // The folder is held by device and inode, not by path: "a/x" and "b/x" are one place when b is
    // a symbolic link to a.
    dev_t Device = 0;
    ino_t Folder = 0;
    QByteArray Name;

    bool operator==(const TPlace &) const = default;
};

std::optional<TPlace> PlaceOf(const QString &FileName) {
    const std::optional<TFileName> written = WrittenFile(NameOf(FileName));
    struct stat folder {};
    // Only the folder has to exist; the file itself is not asked for, which is what lets PlaceOf
    // compare outputs before they are made.
    if (!written || ::stat(written->Folder().Native(), &folder) != 0)
        return std::nullopt;
    return TPlace{folder.st_dev, folder.st_ino, written->LastPart().Bytes()};
}

// Failure is the first part of the message, ending in a space where the caller needs one; the
// system's text for the error is appended. The size limit is the one that ReadBytes sets for
// regular files, so a piped list is held to the same length.
std::optional<QByteArray> ReadStream(int Fd, const QString &Failure) {
    const TReadOutcome outcome = ReadToEnd(Fd, qint64(LargestFileFor(ListCapacity)));
    if (outcome.Error != 0)
        throw Exception(Failure + SystemErrorText(outcome.Error));
    return outcome.Bytes;
}

std::optional<QByteArray> ReadBytes(const QString &FileName, int InputFd) {
    if (IsStandardStream(FileName))
        return ReadStream(InputFd, QStringLiteral("Cannot read standard input. "));
    const std::optional<struct stat> status = StatusOf(FileName, InputFd);
    // A name without a status goes this way too, which leaves the error for a missing file to
    // ReadWholeFile.
    if (!status || !S_ISFIFO(status->st_mode))
        return ReadWholeFile(NameOf(FileName), qint64(LargestFileFor(ListCapacity)));
    // A named pipe is read as standard input is: it waits for a writer, as any reader would.
    const QString failure = FileErrorText(QStringLiteral("Cannot open file"), NameOf(FileName), {});
    // The message was built before this call, so that no other work comes between a failed open
    // and the reading of errno, which it could overwrite.
    const int fd = ::open(NameOf(FileName).Native(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Exception(failure + SystemErrorText(errno));
    // Closes the pipe on both ways out, the return and an exception from ReadStream.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    return ReadStream(fd, failure);
}

} // namespace

QString ListFileName(const QString &FileName) {
    return IsStandardStream(FileName) ? QStringLiteral("Standard input")
                                      : u'"' + NameOf(FileName).FullPath().Shown() + u'"';
}

TDecodedText ReadListFile(const QString &FileName, int InputFd) {
    TDecodedText decoded = DecodeReadFile(ReadBytes(FileName, InputFd));
    // The search runs on the decoded text, so a zero byte counts only when it is still there after
    // decoding. An empty text has length 0, in which memchr finds nothing, so an empty list
    // passes.
    if (std::memchr(decoded.Text.constData(), 0, std::size_t(decoded.Text.size())))
        throw Exception(ListFileName(FileName) +
                        QStringLiteral(" is not a text file: it holds NUL characters"));
    return decoded;
}

std::unique_ptr<TListBytes> OpenListBytes(const QString &FileName, int InputFd) {
    const QString name = ListFileName(FileName);
    if (IsStandardStream(FileName)) {
        const std::optional<struct stat> status = StatusOf(FileName, InputFd);
        // The first flag is false only here, where the descriptor belongs to the caller; the
        // second says whether it is a regular file. Input redirected from a file gives true, input
        // piped from another program gives false.
        return std::make_unique<TListBytes>(InputFd, false, status && S_ISREG(status->st_mode),
                                            name, QStringLiteral("Cannot read standard input. "));
    }
    const QString failure = FileErrorText(QStringLiteral("Cannot open file"), NameOf(FileName), {});
    const std::optional<struct stat> status = StatusOf(FileName, InputFd);
    if (!status || !S_ISFIFO(status->st_mode))
        return std::make_unique<TListBytes>(OpenRegularFile(NameOf(FileName)), true, true, name,
                                            failure);
    // A named pipe is read as standard input is: it waits for a writer, as any reader would.
    const int fd = ::open(NameOf(FileName).Native(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Exception(failure + SystemErrorText(errno));
    // Unlike in ReadBytes, nothing here closes fd: the stream is read after this function returns,
    // so the descriptor goes along with it.
    return std::make_unique<TListBytes>(fd, true, false, name, failure);
}

void WriteListFile(const QString &FileName, QByteArrayView Bytes, int OutputFd) {
    if (!IsStandardStream(FileName)) {
        ReplaceFileContent(NameOf(FileName), Bytes);
        return;
    }
    // What standard output has taken cannot be called back, so a failure here may leave part of
    // the list written, whereas a file keeps its old content.
    const TWriteOutcome outcome = WriteToDescriptor(OutputFd, Bytes);
    if (!outcome.Complete)
        throw Exception(QStringLiteral("Cannot write standard output. ") + outcome.WriteError);
}

void CheckFileNames(const TCliRequest &Request, int InputFd) {
    // Holds one entry for each input, also when its status is missing, so that inputs[i] always
    // belongs to Request.Inputs[i] in the message below.
    std::vector<std::optional<struct stat>> inputs;
    for (const QString &input : Request.Inputs) {
        const std::optional<struct stat> status = StatusOf(input, InputFd);
        for (qsizetype i = 0; i < qsizetype(inputs.size()); ++i) {
            // SameFile is true only when both statuses are there, so status may be read after it.
            // A regular file may be named twice, since each opening starts at its beginning; a
            // pipe named twice is refused, because the first reading would use it up.
            if (SameFile(inputs[i], status) && !S_ISREG(status->st_mode))
                throw UsageError(ListFileName(Request.Inputs[i]) + QStringLiteral(" and ") +
                                 ListFileName(input) +
                                 QStringLiteral(" are one stream, which can be read only once"));
        }
        inputs.push_back(status);
    }

    // Each output to a file, with what it holds as a message names it.
    QStringList outputs;
    // Runs in step with outputs: holds[i] tells what goes to outputs[i], also when an output
    // before it was left out.
    QStringList holds;
    const std::pair<QString, QString> named[] = {
        {Request.Output, QStringLiteral("The result")},
        {Request.Removed, QStringLiteral("the removed items")},
        {Request.Unmatched, QStringLiteral("the items not found")}};
    for (const auto &[output, what] : named) {
        // An empty name means that nothing is written. Standard output named twice is refused
        // earlier, by ParseCommandLine.
        if (!output.isEmpty() && output != StandardStream) {
            outputs += output;
            holds += what;
        }
    }
    for (const QString &output : outputs) {
        const std::optional<struct stat> status = StatusOf(output, InputFd);
        for (const std::optional<struct stat> &input : inputs) {
            // Comparing files instead of names also catches an output that is a hard or symbolic
            // link to an input. An output that does not exist yet has no status and matches no
            // input.
            if (SameFile(input, status))
                throw UsageError(ListFileName(output) +
                                 QStringLiteral(" is also read: write the result to another file"));
        }
    }
    // Each pair is compared once, by three tests: equal full paths, one existing file under two
    // names, and one place for a file not made yet. Two missing places would compare equal as
    // optionals, so the first must be there. The first part of the message gets a capital: "the
    // removed items" with "the items not found" gives "The removed items and the items not found
    // would both go to ...".
    for (qsizetype i = 0; i < outputs.size(); ++i)
        for (qsizetype j = i + 1; j < outputs.size(); ++j)
            if (NameOf(outputs[i]).FullPath() == NameOf(outputs[j]).FullPath() ||
                SameFile(StatusOf(outputs[i], InputFd), StatusOf(outputs[j], InputFd)) ||
                (PlaceOf(outputs[i]) && PlaceOf(outputs[i]) == PlaceOf(outputs[j])))
                throw UsageError(holds[i].front().toUpper() + holds[i].mid(1) +
                                 QStringLiteral(" and ") + holds[j] +
                                 QStringLiteral(" would both go to ") + ListFileName(outputs[i]));
}
