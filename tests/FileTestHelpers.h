#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <ftw.h>
#include <initializer_list>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Files for the tests of reading and writing: whole contents, refused targets and full disks.

inline QByteArray ReadAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline bool Write(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A file that exists and that this process cannot open with flags. Root may open any file whose
// mode forbids it, so it gets one of the kernel's files that refuse it to root too.
inline QString FileRefusing(int flags, const QString &path, mode_t mode,
                            std::initializer_list<const char *> kernelFiles) {
    if (geteuid() != 0) {
        if (Write(path, "keep me") && ::chmod(QFile::encodeName(path).constData(), mode) == 0)
            return path;
        return QString();
    }
    for (const char *file : kernelFiles) {
        const int fd = ::open(file, flags);
        if (fd >= 0)
            ::close(fd);
        else if (::access(file, F_OK) == 0)
            return QString::fromLatin1(file);
    }
    return QString();
}

// A file that exists and that this process cannot open for writing.
inline QString ReadOnlyFile(const QString &folder) {
    return FileRefusing(O_RDWR, folder + QStringLiteral("/read-only.txt"), 0444,
                        {"/proc/sys/kernel/osrelease", "/sys/devices/system/cpu/possible"});
}

// A file that exists and that this process cannot open for reading.
inline QString UnreadableFile(const QString &folder) {
    return FileRefusing(O_RDONLY, folder + QStringLiteral("/unreadable.txt"), 0,
                        {"/proc/sys/vm/compact_memory", "/proc/sys/vm/drop_caches"});
}

// The mode of a file, through symbolic links; 0 when it does not exist.
inline mode_t ModeOf(const QString &path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}

// A sparse file of the given size: it takes no room on the disk.
inline bool SparseFile(const QString &path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Removes a folder with all it holds, names that are not UTF-8 included, which Qt's own
// removal (QTemporaryDir, QDir::removeRecursively) cannot name and leaves behind.
inline void RemoveTree(const QString &folder) {
    ::nftw(
        QFile::encodeName(folder).constData(),
        [](const char *path, const struct stat *, int, FTW *) {
            ::remove(path);
            return 0; // what cannot be removed stays; the walk goes on
        },
        16, FTW_DEPTH | FTW_PHYS);
}

// Lets a test make writes fail as on a full disk: files cannot grow past the limit.
class TFileSizeLimit final {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FPrevious);
        FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = FPrevious;
        limited.rlim_cur = bytes;
        FActive = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FPrevious);
        std::signal(SIGXFSZ, FPreviousHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

    bool Active() const { return FActive; }

private:
    rlimit FPrevious{};
    void (*FPreviousHandler)(int) = SIG_DFL;
    bool FActive = false;
};
