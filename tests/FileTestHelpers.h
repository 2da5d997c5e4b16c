#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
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

// A file that exists and that this process cannot open for writing. Root may write to any file
// whose mode forbids it, so it gets a kernel file whose writing the kernel itself refuses.
inline QString ReadOnlyFile(const QString &folder) {
    if (geteuid() != 0) {
        const QString path = folder + QStringLiteral("/read-only.txt");
        if (Write(path, "keep me") && ::chmod(QFile::encodeName(path).constData(), 0444) == 0)
            return path;
        return QString();
    }
    for (const char *path : {"/proc/sys/kernel/osrelease", "/sys/devices/system/cpu/possible"}) {
        const int fd = ::open(path, O_RDWR);
        if (fd >= 0)
            ::close(fd);
        else if (::access(path, F_OK) == 0)
            return QString::fromLatin1(path);
    }
    return QString();
}

// A sparse file of the given size: it takes no room on the disk.
inline bool SparseFile(const QString &path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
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
