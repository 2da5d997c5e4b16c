#include "core/WholeFile.h"

#include "core/Exception.h"
#include "core/HugePages.h"
#include "core/TempFiles.h"

#include <QRandomGenerator>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Growth of the buffer when a file turns out longer than its size said.
constexpr qint64 ReadChunk = 64 * 1024;

// The most symbolic links followed from one name, as the system follows them.
constexpr int MaxLinks = 40;

QString CannotCreateText(const TFileName &FileName, const QString &Cause) {
    return FileErrorText(QStringLiteral("Cannot create file"), FileName, Cause);
}

TWriteOutcome Failed(const TFileName &FileName, int error) {
    TWriteOutcome outcome;
    outcome.Error = CannotCreateText(FileName, SystemErrorText(error));
    return outcome;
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
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// A NUL would end the name the system sees early and so name another file; no file's name
// holds one.
bool HoldsNul(const TFileName &FileName) {
    return FileName.Bytes().contains('\0');
}

// Opens without waiting: a pipe would otherwise block until its other end is opened.
int OpenNow(const TFileName &FileName, int flags, mode_t mode = 0) {
    if (HoldsNul(FileName)) {
        errno = EINVAL;
        return -1;
    }
    int fd;
    do
        fd = ::open(FileName.Native(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// From here on a full pipe may make the writer wait, as any writer would.
void WaitWhenFull(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// Gives a new file the owner and group of the file it replaces, where the system lets us give it
// away; otherwise at least the group, when it is one of ours.
bool TakeOwner(int fd, const struct stat &old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0;
}

// Writes all of Data through write(bytes, count), which gives the count written or a negative
// number; a short write says nothing about its cause, so writing goes on until a write fails
// and names it.
template <typename Write>
void WriteAll(QByteArrayView Data, TWriteOutcome &Outcome, Write &&write) {
    qint64 written = 0;
    int error = 0;
    while (written < Data.size()) {
        ssize_t chunk;
        do
            chunk = write(Data.data() + written, std::size_t(Data.size() - written), written);
        while (chunk < 0 && errno == EINTR);
        if (chunk <= 0) {
            error = chunk < 0 ? errno : ENOSPC;
            break;
        }
        written += chunk;
    }
    Outcome.Complete = written == Data.size();
    if (!Outcome.Complete)
        Outcome.WriteError = SystemErrorText(error);
}

// Writes all of Data at the start of the regular file Fd.
TWriteOutcome WriteAtStart(int Fd, QByteArrayView Data) {
    TWriteOutcome outcome;
    WriteAll(Data, outcome, [Fd](const char *bytes, std::size_t count, qint64 offset) {
        return ::pwrite(Fd, bytes, count, offset);
    });
    return outcome;
}

// Makes the regular file Fd hold Data; empty when it does, else the system's cause.
QString PutContent(int Fd, QByteArrayView Data) {
    const TWriteOutcome outcome = WriteAtStart(Fd, Data);
    if (!outcome.Complete)
        return outcome.WriteError;
    if (::ftruncate(Fd, Data.size()) != 0 || (::fsync(Fd) != 0 && errno != EINVAL))
        return SystemErrorText(errno);
    return QString();
}

// Messages name the file as FileName; File is where its symbolic links lead.
TWriteOutcome WriteInPlace(const TFileName &FileName, const TFileName &File, QByteArrayView Data) {
    const TDescriptor fd(OpenNow(File, O_WRONLY));
    if (fd.Get() < 0)
        return Failed(FileName, errno);
    WaitWhenFull(fd.Get());
    return WriteToDescriptor(fd.Get(), Data);
}

// Writes a regular file in place, so that every name of it sees the new content. The old
// content is kept in memory and put back when writing fails; room for the new content is
// reserved first, so that a full disk is found before anything of the old is overwritten.
TWriteOutcome ReplaceInPlace(const TFileName &FileName, const TFileName &File,
                             QByteArrayView Data) {
    const TDescriptor fd(OpenNow(File, O_RDWR));
    if (fd.Get() < 0)
        return Failed(FileName, errno);
    WaitWhenFull(fd.Get());
    const TReadOutcome old = ReadToEnd(fd.Get(), std::numeric_limits<qint64>::max());
    if (old.Error != 0)
        return Failed(FileName, old.Error);
    // Room beyond the end, without making the file look longer; a file system that cannot
    // reserve it is written all the same, with the old content to put back.
    if (Data.size() > old.Bytes->size() &&
        ::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, Data.size()) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return Failed(FileName, errno);

    TWriteOutcome outcome;
    const QString cause = PutContent(fd.Get(), Data);
    outcome.Complete = cause.isEmpty();
    if (outcome.Complete)
        return outcome;
    outcome.WriteError = cause;
    if (const QString undone = PutContent(fd.Get(), *old.Bytes); !undone.isEmpty())
        outcome.WriteError +=
            QStringLiteral(", and putting the old content back failed too: ") + undone;
    return outcome;
}

// A new file in Folder with a short name of its own, created for writing with Mode, for content
// that then takes the place of another file. Short, so that it fits wherever the name it
// replaces fits.
class TTemporaryFile final {
public:
    TTemporaryFile(const TFileName &Folder, mode_t Mode) {
        static constexpr char Letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int tries = 0; tries < 100; ++tries) {
            QByteArray name = Folder.Bytes() + QByteArrayLiteral("/.twinsift-");
            for (int i = 0; i < 8; ++i)
                name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
            FName = TFileName(std::move(name));
            FFd = OpenNow(FName, O_WRONLY | O_CREAT | O_EXCL, Mode);
            FCreated = FFd >= 0;
            if (FCreated || errno != EEXIST)
                return;
        }
    }
    ~TTemporaryFile() {
        if (FFd >= 0)
            ::close(FFd);
        if (FCreated && !FKept)
            ::unlink(FName.Native());
    }
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;

    int Fd() const { return FFd; }
    const TFileName &Name() const { return FName; }

    // Closes the file and gives it the name Target; an error's errno, or 0.
    int TakePlaceOf(const TFileName &Target) {
        if (::fsync(FFd) != 0 && errno != EINVAL)
            return errno;
        if (::close(std::exchange(FFd, -1)) != 0)
            return errno;
        if (::rename(FName.Native(), Target.Native()) != 0)
            return errno;
        FKept = true;
        return 0;
    }

private:
    TFileName FName;
    int FFd = -1;
    bool FCreated = false;
    bool FKept = false;
};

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

QString FileErrorText(const QString &What, const TFileName &FileName, const QString &Cause) {
    return What + QStringLiteral(" \"") + FileName.FullPath().Shown() + QStringLiteral("\". ") +
           Cause;
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

int OpenRegularFile(const TFileName &FileName) {
    const auto fail = [&](const QString &cause) {
        throw Exception(FileErrorText(QStringLiteral("Cannot open file"), FileName, cause));
    };
    TDescriptor fd(OpenNow(FileName, O_RDONLY));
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
    return fd.Release();
}

std::optional<QByteArray> ReadWholeFile(const TFileName &FileName, qint64 MaxBytes) {
    return TReadFile(FileName).ReadAll(MaxBytes);
}

TReadFile::TReadFile(const TFileName &FileName)
    : FFileName(FileName)
    , FFd(OpenRegularFile(FileName)) {
    struct stat status {};
    if (::fstat(FFd, &status) != 0) {
        const int error = errno;
        ::close(FFd);
        Throw(SystemErrorText(error));
    }
    FSize = status.st_size;
}

TReadFile::~TReadFile() {
    ::close(FFd);
}

void TReadFile::Throw(const QString &cause) const {
    throw Exception(FileErrorText(QStringLiteral("Cannot open file"), FFileName, cause));
}

std::size_t TReadFile::Read(char *data, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(FFd, data, size);
        if (count >= 0)
            return std::size_t(count);
        if (errno != EINTR)
            Throw(SystemErrorText(errno));
    }
}

std::optional<QByteArray> TReadFile::ReadAll(qint64 MaxBytes) {
    if (::lseek(FFd, 0, SEEK_SET) != 0)
        Throw(SystemErrorText(errno));
    const TReadOutcome outcome = ReadToEnd(FFd, MaxBytes);
    if (outcome.Error != 0)
        Throw(SystemErrorText(outcome.Error));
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
    WriteAll(Data, outcome, [Fd](const char *bytes, std::size_t count, qint64) {
        return ::write(Fd, bytes, count);
    });
    return outcome;
}

bool NoFileAt(const TFileName &FileName) {
    struct stat status {};
    return HoldsNul(FileName) || (::stat(FileName.Native(), &status) != 0 && errno == ENOENT);
}

std::optional<TFileName> WrittenFile(const TFileName &FileName) {
    TFileName name = FileName;
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat status {};
        if (::lstat(name.Native(), &status) != 0 || !S_ISLNK(status.st_mode))
            return name;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.Native(), target.data(), target.size());
        if (length < 0)
            return name; // no longer a link: the system will say what it finds there
        if (length == target.size()) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        target.truncate(length);
        name = target.startsWith('/') ? TFileName(target)
                                      : TFileName(name.Folder().Bytes() + '/' + target);
    }
    errno = ELOOP;
    return std::nullopt;
}

namespace {

// How a file's content is replaced.
struct TReplacing {
    enum class TWay {
        Failed,  // Failure says why
        Through, // not a regular file (a device, a pipe): written as it stands
        InPlace, // ReplaceInPlace: other names, or a folder that takes no new files
        Renamed, // a temporary file that takes the file's place
    };
    TWay Way = TWay::Failed;
    TWriteOutcome Failure;
    TFileName Target; // where the file's symbolic links lead
    std::unique_ptr<TTemporaryFile> Temporary;
};

TReplacing BeginReplacing(const TFileName &FileName) {
    TReplacing replacing;
    const auto fail = [&](int error) {
        replacing.Way = TReplacing::TWay::Failed;
        replacing.Failure = Failed(FileName, error);
        return std::move(replacing);
    };
    if (HoldsNul(FileName))
        return fail(EINVAL);
    const std::optional<TFileName> target = WrittenFile(FileName);
    if (!target)
        return fail(errno);
    replacing.Target = *target;
    struct stat old {};
    const bool exists = ::stat(target->Native(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    replacing.Way = TReplacing::TWay::Through;
    if (exists && !S_ISREG(old.st_mode))
        return replacing;
    replacing.Way = TReplacing::TWay::InPlace;
    if (exists) {
        // The temporary file is not the file: whether it may be written is the system's to say,
        // in its own words.
        if (const TDescriptor fd(OpenNow(*target, O_WRONLY)); fd.Get() < 0)
            return fail(errno);
        // A new file would leave the other names with the old content.
        if (old.st_nlink > 1)
            return replacing;
    }

    auto file =
        std::make_unique<TTemporaryFile>(target->Folder(), exists ? old.st_mode & 0777 : 0666);
    if (file->Fd() < 0) {
        const int error = errno;
        // A folder that takes no new files: the file it holds is still written, in place.
        if (exists && (error == EACCES || error == EPERM))
            return replacing;
        return fail(error);
    }
    if (exists) {
        TakeOwner(file->Fd(), old);
        // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
        ::fchmod(file->Fd(), old.st_mode & 07777);
    }
    replacing.Way = TReplacing::TWay::Renamed;
    replacing.Temporary = std::move(file);
    return replacing;
}

} // namespace

TWriteOutcome TryReplaceFileContent(const TFileName &FileName, QByteArrayView Data) {
    TReplacing replacing = BeginReplacing(FileName);
    switch (replacing.Way) {
    case TReplacing::TWay::Failed:
        return replacing.Failure;
    case TReplacing::TWay::Through:
        return WriteInPlace(FileName, replacing.Target, Data);
    case TReplacing::TWay::InPlace:
        return ReplaceInPlace(FileName, replacing.Target, Data);
    case TReplacing::TWay::Renamed:
        break;
    }
    TWriteOutcome outcome = WriteToDescriptor(replacing.Temporary->Fd(), Data);
    if (!outcome.Complete)
        return outcome;
    if (const int error = replacing.Temporary->TakePlaceOf(replacing.Target); error != 0)
        return Failed(FileName, error);
    return outcome;
}

// ---- TFileReplacement

struct TFileReplacement::TState {
    TReplacing Replacing;
    // Through: the file written as it stands.
    int Fd = -1;
    // InPlace: the content, until it is whole.
    std::unique_ptr<TSpool> Content;
    // Renamed: the temporary file goes should a signal end the program first.
    std::unique_ptr<TRemoveOnSignal> Guard;

    ~TState() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

TFileReplacement::TFileReplacement(const TFileName &FileName)
    : FName(FileName)
    , FState(std::make_unique<TState>()) {
    FState->Replacing = BeginReplacing(FileName);
    switch (FState->Replacing.Way) {
    case TReplacing::TWay::Failed:
        throw Exception(FState->Replacing.Failure.Error);
    case TReplacing::TWay::Through:
        FState->Fd = OpenNow(FState->Replacing.Target, O_WRONLY);
        if (FState->Fd < 0)
            throw Exception(Failed(FileName, errno).Error);
        WaitWhenFull(FState->Fd);
        break;
    case TReplacing::TWay::InPlace:
        FState->Content = std::make_unique<TSpool>();
        break;
    case TReplacing::TWay::Renamed:
        FState->Guard =
            std::make_unique<TRemoveOnSignal>(FState->Replacing.Temporary->Name().Bytes());
        break;
    }
}

TFileReplacement::~TFileReplacement() = default;

void TFileReplacement::Put(std::string_view bytes) {
    if (FState->Content) {
        FState->Content->Append(bytes);
        return;
    }
    const int fd = FState->Fd >= 0 ? FState->Fd : FState->Replacing.Temporary->Fd();
    const TWriteOutcome outcome =
        WriteToDescriptor(fd, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!outcome.Complete)
        throw Exception(CannotCreateText(FName, outcome.WriteError));
}

void TFileReplacement::Commit() {
    Flush();
    TReplacing &replacing = FState->Replacing;
    if (replacing.Way == TReplacing::TWay::Renamed) {
        if (const int error = replacing.Temporary->TakePlaceOf(replacing.Target); error != 0)
            throw Exception(Failed(FName, error).Error);
    } else if (replacing.Way == TReplacing::TWay::InPlace) {
        const std::string_view content = FState->Content->Whole();
        const TWriteOutcome outcome = ReplaceInPlace(
            FName, replacing.Target, QByteArrayView(content.data(), qsizetype(content.size())));
        if (!outcome.Error.isEmpty())
            throw Exception(outcome.Error);
        if (!outcome.Complete)
            throw Exception(CannotCreateText(FName, outcome.WriteError));
    }
    FState.reset();
}

TWriteOutcome AppendToFile(const TFileName &FileName, QByteArrayView Data) {
    struct stat status {};
    const bool existed = !HoldsNul(FileName) && ::stat(FileName.Native(), &status) == 0;
    const TDescriptor fd(OpenNow(FileName, O_WRONLY | O_APPEND | O_CREAT, 0666));
    if (fd.Get() < 0) {
        TWriteOutcome outcome;
        outcome.Error = FileErrorText(existed ? QStringLiteral("Cannot open file")
                                              : QStringLiteral("Cannot create file"),
                                      FileName, SystemErrorText(errno));
        return outcome;
    }
    WaitWhenFull(fd.Get());
    return WriteToDescriptor(fd.Get(), Data);
}

void ReplaceFileContent(const TFileName &FileName, QByteArrayView Data) {
    const TWriteOutcome outcome = TryReplaceFileContent(FileName, Data);
    if (!outcome.Error.isEmpty())
        throw Exception(outcome.Error);
    if (!outcome.Complete)
        throw Exception(CannotCreateText(FileName, outcome.WriteError));
}

void TDescriptorSink::Put(std::string_view bytes) {
    const TWriteOutcome outcome =
        WriteToDescriptor(FFd, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!outcome.Complete)
        throw Exception(FFailure + outcome.WriteError);
}
