#pragma once

#include "core/ByteSink.h"
#include "core/FileName.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

// Reading and writing a file whole. Error texts name the file's full path and give the system's
// own description of the cause ("No such file or directory", "Permission denied").

// What + " \"" + full path of FileName, as messages show it + "\". " + Cause.
QString FileErrorText(const QString &What, const TFileName &FileName, const QString &Cause);

// The system's description of an errno value.
QString SystemErrorText(int error);

// The regular file FileName open for reading, as ReadWholeFile opens it and with its errors.
int OpenRegularFile(const TFileName &FileName);

// The whole content of the regular file FileName, or nothing when it holds more than MaxBytes.
// Throws Exception("Cannot open file \"<path>\". <cause>") when it cannot be opened or read. A
// folder, a pipe, a device or a socket is refused without waiting on it.
std::optional<QByteArray> ReadWholeFile(const TFileName &FileName, qint64 MaxBytes);

// A regular file open for reading, for readers that take it a piece at a time. Every failure
// throws as ReadWholeFile does.
class TReadFile final {
public:
    explicit TReadFile(const TFileName &FileName);
    ~TReadFile();
    TReadFile(const TReadFile &) = delete;
    TReadFile &operator=(const TReadFile &) = delete;

    // The size the file had when it was opened; it may grow or shrink while it is read.
    qint64 Size() const { return FSize; }
    // Reads up to size bytes into data where the file stands: how many, 0 at its end.
    std::size_t Read(char *data, std::size_t size);
    // The whole content from the start, or nothing when it holds more than MaxBytes.
    std::optional<QByteArray> ReadAll(qint64 MaxBytes);

private:
    [[noreturn]] void Throw(const QString &cause) const;

    TFileName FFileName;
    int FFd = -1;
    qint64 FSize = 0;
};

struct TReadOutcome {
    std::optional<QByteArray> Bytes; // nothing when there were more than allowed
    int Error = 0;                   // the errno of a failed read
};

// The bytes of the open file Fd from where it stands to its end; a pipe is read until its
// writers close it, also when Fd does not wait for data. Stops once more than MaxBytes arrived.
TReadOutcome ReadToEnd(int Fd, qint64 MaxBytes);

struct TWriteOutcome {
    QString Error;         // "Cannot create file ..." when the file could not be opened or finished
    bool Complete = false; // every byte was written
    QString WriteError;    // the system's cause, when not
};

// Writes all of Data to the open file Fd where it stands.
TWriteOutcome WriteToDescriptor(int Fd, QByteArrayView Data);

// Whether the system says that no file goes by FileName, through symbolic links: false also when
// it cannot tell (a folder on the way that may not be searched).
bool NoFileAt(const TFileName &FileName);

// The file that writing FileName reaches: FileName itself, or the end of its chain of symbolic
// links (a link to a name not taken yet gives that name). Nothing, with errno set, when the
// chain does not end (ELOOP) or a link is longer than a path may be (ENAMETOOLONG).
std::optional<TFileName> WrittenFile(const TFileName &FileName);

// Replaces the content of FileName by Data; on any failure that can be seen, an existing file
// keeps its old content byte for byte.
// - A regular file, or a name not taken yet, is written to a temporary file in the same folder
//   that then takes its place with the old file's permissions and, where the system allows, its
//   owner.
// - A file with other names (hard links), or one in a folder that takes no new files, is
//   written in place so that it stays the one file: room for the new content is reserved
//   first, and the old content, kept aside, is put back when writing fails.
// - A symbolic link is written through to its target. A device or a pipe is written in place,
//   and a pipe without a reader is refused instead of waited on.
TWriteOutcome TryReplaceFileContent(const TFileName &FileName, QByteArrayView Data);

// Appends Data to FileName, creating it when it does not exist.
TWriteOutcome AppendToFile(const TFileName &FileName, QByteArrayView Data);

// TryReplaceFileContent; throws Exception("Cannot create file \"<path>\". <cause>") when it
// fails, and an existing file then keeps its content.
void ReplaceFileContent(const TFileName &FileName, QByteArrayView Data);

// Replaces the content of FileName, as TryReplaceFileContent does, with bytes given a piece at a
// time: the file takes them only at Commit, whole, and keeps its old content when anything fails
// or the object goes without a Commit. A temporary file it writes is removed should a signal end
// the program first. Throws Exception ("Cannot create file "<path>". <cause>") when the file
// cannot be written or replaced; content for a file written in place waits in a temporary file
// of TemporaryFolder until Commit.
class TFileReplacement final : public TByteSink {
public:
    explicit TFileReplacement(const TFileName &FileName);
    ~TFileReplacement() override;

    void Commit();

protected:
    void Put(std::string_view bytes) override;

private:
    struct TState;
    TFileName FName;
    std::unique_ptr<TState> FState;
};
