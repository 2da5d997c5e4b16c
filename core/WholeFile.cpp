#include "core/WholeFile.h"

#include "core/Exception.h"
#include "core/HugePages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Growth of the buffer when a file turns out longer than its size said.
constexpr qint64 ReadChunk = 64 * 1024;

QString FullPath(const QString &FileName) {
    return FileName.isEmpty() ? FileName : QFileInfo(FileName).absoluteFilePath();
}

QString CannotCreateText(const QString &FileName, const QString &Cause) {
    return FileErrorText(QStringLiteral("Cannot create file"), FileName, Cause);
}

// Closes a file descriptor on every way out.
class TDescriptor final {
public:
    explicit TDescriptor(int fd)
        : FFd(fd) {}
    ~TDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;

    int Get() const { return FFd; }

private:
    int FFd;
};

// Opens without waiting: a pipe would otherwise block until its other end is opened.
int OpenNow(const QString &FileName, int flags) {
    // A NUL would end the name the system sees early and name another file.
    if (FileName.contains(QChar(u'\0'))) {
        errno = EINVAL;
        return -1;
    }
    int fd;
    do
        fd = ::open(QFile::encodeName(FileName).constData(),
                    flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Gives a new file the owner and group of the file it replaces, where the system lets us give it
// away; otherwise at least the group, when it is one of ours.
bool TakeOwner(int fd, const struct stat &old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0;
}

// Writes all of Data through write(bytes, count), which gives the count written or a negative
// number; a short write says nothing about its cause, so writing goes on until a write fails
// and names it.
template <typename Write, typename Cause>
void WriteAll(QByteArrayView Data, TWriteOutcome &Outcome, Write &&write, Cause &&cause) {
    qint64 written = 0;
    while (written < Data.size()) {
        const qint64 chunk = write(Data.data() + written, Data.size() - written);
        if (chunk <= 0)
            break;
        written += chunk;
    }
    Outcome.Complete = written == Data.size();
    if (!Outcome.Complete)
        Outcome.WriteError = cause();
}

void WriteAll(QFileDevice &File, QByteArrayView Data, TWriteOutcome &Outcome) {
    WriteAll(
        Data, Outcome, [&](const char *bytes, qint64 count) { return File.write(bytes, count); },
        [&] { return File.errorString(); });
}

TWriteOutcome WriteInPlace(const QString &FileName, QByteArrayView Data) {
    const TDescriptor fd(OpenNow(FileName, O_WRONLY));
    if (fd.Get() < 0) {
        TWriteOutcome outcome;
        outcome.Error = CannotCreateText(FileName, SystemErrorText(errno));
        return outcome;
    }
    // Opened; from here on a full pipe may make the writer wait, as any writer would.
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    return WriteToDescriptor(fd.Get(), Data);
}

// Waits until Fd has data or its end to read; false when it cannot wait.
bool WaitForData(int Fd) {
    pollfd request{Fd, POLLIN, 0};
    int result;
    do
        result = ::poll(&request, 1, -1);
    while (result < 0 && errno == EINTR);
    return result > 0;
}

} // namespace

QString FileErrorText(const QString &What, const QString &FileName, const QString &Cause) {
    return What + QStringLiteral(" \"") + FullPath(FileName) + QStringLiteral("\". ") + Cause;
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<QByteArray> ReadWholeFile(const QString &FileName, qint64 MaxBytes) {
    const auto fail = [&](const QString &cause) {
        throw Exception(FileErrorText(QStringLiteral("Cannot open file"), FileName, cause));
    };
    const TDescriptor fd(OpenNow(FileName, O_RDONLY));
    if (fd.Get() < 0)
        fail(SystemErrorText(errno));
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0)
        fail(SystemErrorText(errno));
    if (S_ISDIR(status.st_mode))
        fail(SystemErrorText(EISDIR));
    // A pipe or a device may never end, or wait for a writer forever.
    if (!S_ISREG(status.st_mode))
        fail(QStringLiteral("Not a regular file"));
    const TReadOutcome outcome = ReadToEnd(fd.Get(), MaxBytes);
    if (outcome.Error != 0)
        fail(SystemErrorText(outcome.Error));
    return outcome.Bytes;
}

TReadOutcome ReadToEnd(int Fd, qint64 MaxBytes) {
    TReadOutcome outcome;
    struct stat status {};
    qint64 expected = 0;
    if (::fstat(Fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const off_t position = ::lseek(Fd, 0, SEEK_CUR);
        expected = std::max<qint64>(0, status.st_size - std::max<off_t>(0, position));
    }
    if (expected > MaxBytes)
        return outcome;

    // Room for one byte more than the size said, so that finding the end needs no larger
    // buffer; a file that grows meanwhile, or a pipe, is read on to its end.
    QByteArray bytes(expected + 1, Qt::Uninitialized);
    AdviseHugePages(bytes.constData(), std::size_t(bytes.size()));
    qint64 size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > MaxBytes)
                return outcome;
            bytes.resize(size + std::max(ReadChunk, size / 2));
        }
        const ssize_t count = ::read(Fd, bytes.data() + size, bytes.size() - size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitForData(Fd))
            continue;
        if (count < 0) {
            outcome.Error = errno;
            return outcome;
        }
        if (count == 0)
            break;
        size += count;
    }
    if (size > MaxBytes)
        return outcome;
    bytes.resize(size);
    outcome.Bytes = std::move(bytes);
    return outcome;
}

TWriteOutcome WriteToDescriptor(int Fd, QByteArrayView Data) {
    TWriteOutcome outcome;
    int error = 0;
    WriteAll(
        Data, outcome,
        [&](const char *bytes, qint64 count) -> qint64 {
            ssize_t written;
            do
                written = ::write(Fd, bytes, std::size_t(count));
            while (written < 0 && errno == EINTR);
            error = errno;
            return written;
        },
        [&] { return SystemErrorText(error); });
    return outcome;
}

TWriteOutcome TryReplaceFileContent(const QString &FileName, QByteArrayView Data) {
    struct stat target {};
    // Through a symbolic link: its target is the file replaced.
    const bool exists = ::stat(QFile::encodeName(FileName).constData(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode))
        return WriteInPlace(FileName, Data);

    TWriteOutcome outcome;
    if (exists) {
        // The temporary file is not the file: whether it may be written is the system's to say,
        // in its own words.
        const TDescriptor fd(OpenNow(FileName, O_WRONLY));
        if (fd.Get() < 0) {
            outcome.Error = CannotCreateText(FileName, SystemErrorText(errno));
            return outcome;
        }
    }
    QSaveFile file(FileName);
    // A writable file in a folder that takes no new files is still written, though not atomically.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.Error = CannotCreateText(FileName, file.errorString());
        return outcome;
    }
    if (exists)
        TakeOwner(file.handle(), target);
    WriteAll(file, Data, outcome);
    if (!outcome.Complete) {
        file.cancelWriting();
        return outcome;
    }
    if (!file.commit())
        outcome.Error = CannotCreateText(FileName, file.errorString());
    return outcome;
}

TWriteOutcome AppendToFile(const QString &FileName, QByteArrayView Data) {
    TWriteOutcome outcome;
    const bool existed = QFileInfo::exists(FileName);
    QFile file(FileName);
    // Unbuffered, so that the count written is what reached the file, not a buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        outcome.Error = FileErrorText(existed ? QStringLiteral("Cannot open file")
                                              : QStringLiteral("Cannot create file"),
                                      FileName, file.errorString());
        return outcome;
    }
    WriteAll(file, Data, outcome);
    return outcome;
}

void ReplaceFileContent(const QString &FileName, QByteArrayView Data) {
    const TWriteOutcome outcome = TryReplaceFileContent(FileName, Data);
    if (!outcome.Error.isEmpty())
        throw Exception(outcome.Error);
    if (!outcome.Complete)
        throw Exception(CannotCreateText(FileName, outcome.WriteError));
}
