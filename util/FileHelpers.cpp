/*
 * Splits and checks paths, probes whether a place can be written, and writes bytes or text to
 * files, with message boxes on request. ExtractFolder throws on a malformed path, while the
 * writing functions report a failed write by returning false and show the reason when ShowErrors
 * is set. WriteTextFile converts its text and hands it to WriteUtf8File, which looks for an
 * obstacle in the path before it tries to replace the content. TestWriteAccess finds its answer by
 * really opening a file, and removes that file if it was not there before.
 */
#include "util/FileHelpers.h"

#include "core/Exception.h"
#include "core/WholeFile.h"
#include "util/MessageBoxes.h"
#include "util/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

namespace {

constexpr QChar Separator = u'/';
const QString ProbeFileName = QStringLiteral("WriteAccessTest.DeleteMe");

// The kernel takes a path of at most PATH_MAX bytes, its terminating NUL included.
bool IsTooLong(const QString &Path) {
    // The size counts encoded bytes without the NUL, not characters: with a PATH_MAX of 4096, 4095
    // bytes pass and 4096 are too long.
    return QFile::encodeName(Path).size() >= PATH_MAX;
}

bool IsInvalidPathChar(QChar Ch) {
    return Ch.unicode() < 0x20 || Ch == u'"' || Ch == u'<' || Ch == u'>' || Ch == u'|';
}

bool HasInvalidPathChar(const QString &Path) {
    for (const QChar ch : Path) {
        if (IsInvalidPathChar(ch))
            return true;
    }
    return false;
}

// An empty path counts as blank too, so callers reject it with the same test.
bool IsBlank(const QString &Path) {
    for (const QChar ch : Path) {
        if (ch != u' ')
            return false;
    }
    return true;
}

QString TrimBlanks(const QString &Path) {
    qsizetype first = 0;
    qsizetype end = Path.size();
    while (first < end && Path[first] == u' ')
        ++first;
    while (end > first && Path[end - 1] == u' ')
        --end;
    return Path.mid(first, end - first);
}

QString CannotCreateText(const QString &FileName, const QString &Cause) {
    return FileErrorText(QStringLiteral("Cannot create file"), TFileName::FromText(FileName),
                         Cause);
}

// Why Text cannot be written to FileName, or empty when nothing speaks against it.
QString WriteTextFileObstacle(const QString &FileName) {
    if (IsTooLong(FileName))
        return QStringLiteral("The specified path is too long");
    if (IsBlank(FileName) || HasInvalidPathChar(FileName))
        return QStringLiteral("Invalid characters in path");
    // A relative name is resolved against the current directory, so a bare "notes.txt" passes when
    // that directory exists.
    if (!QFileInfo(FileName).absoluteDir().exists())
        return QStringLiteral("The specified path was not found");
    return QString();
}

} // namespace

// Empty stays empty because a separator added to it would name the root.
QString TrailPath(const QString &Path) {
    if (Path.isEmpty() || Path.back() == Separator)
        return Path;
    return Path + Separator;
}

QString ExtractFolder(const QString &Path) {
    if (IsTooLong(Path))
        throw Exception(QStringLiteral("The specified path is too long"));
    if (IsBlank(Path) || HasInvalidPathChar(Path))
        throw Exception(QStringLiteral("Invalid characters in file name"));

    const QString path = TrimBlanks(Path);
    const qsizetype lastSeparator = path.lastIndexOf(Separator);
    if (lastSeparator < 0)
        return QString();
    if (lastSeparator == 0) // the root keeps its separator; the root itself has no folder
        return path.size() == 1 ? QString() : QString(Separator);
    // The cut drops the separator and TrailPath puts it back: "/a/b.txt" has its last one at index
    // 2, which leaves "/a" and gives "/a/".
    return TrailPath(path.left(lastSeparator));
}

bool FolderExists(const QString &Path) {
    // A path ending in a blank is refused without asking the file system, even if a folder of that
    // name exists.
    if (Path.isEmpty() || Path.back() == u' ')
        return false;
    return QFileInfo(Path).isDir();
}

bool IsFolder(const QString &Path) {
    if (QFileInfo(Path).isFile())
        return false;
    return FolderExists(Path);
}

bool TestWriteAccess(const QString &Path) {
    // An empty folder part counts as not existing, so a bare file name gives false. A malformed
    // path makes ExtractFolder throw, and that exception passes through to the caller.
    if (!FolderExists(ExtractFolder(Path)))
        return false;

    // A folder is tested through a probe file inside it: "/tmp" becomes
    // "/tmp/WriteAccessTest.DeleteMe".
    const QString target = IsFolder(Path) ? TrailPath(Path) + ProbeFileName : Path;
    QFile file(target);
    const bool existed = QFileInfo::exists(target);
    // An existing target is opened for writing but never truncated; a new one must not clobber
    // anything that appears meanwhile.
    const bool opened = existed ? file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)
                                : file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!opened)
        return false;
    file.close();
    // The error is read before remove, which sets the error state anew, and thrown after it, so
    // that a new file is removed even when closing it failed.
    const bool closeFailed = file.error() != QFileDevice::NoError;
    const QString closeError = file.errorString();
    if (!existed)
        file.remove();
    if (closeFailed)
        throw Exception(closeError);
    return true;
}

bool CheckWriteAccess(const QString &Path) {
    const bool writable = TestWriteAccess(Path);
    if (!writable)
        ShowInfo(CannotWriteMessage(Path));
    return writable;
}

QString CannotWriteMessage(const QString &Path) {
    const QStringList lines = {
        QStringLiteral("Cannot write to \"") + Path + u'"',
        QString(),
        QStringLiteral("Possilbe cause:"),
        QStringLiteral(" * the file/folder is read-only"),
        QStringLiteral(" * the file/folder is locked by other program"),
        QStringLiteral(" * you don't have necessary privileges to write there"),
        QStringLiteral(" * the drive is not ready"),
        QString(),
        QStringLiteral("You can try to:"),
        QStringLiteral(" * use a different folder"),
        QStringLiteral(" * change the privileges (or contact the admin to do it)"),
        QStringLiteral(" * run the program with elevated rights (as administrator)"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

bool StringToFile(const QString &FileName, const QByteArray &Data, bool Overwrite,
                  bool ShowErrors) {
    const TFileName name = TFileName::FromText(FileName);
    const TWriteOutcome outcome =
        Overwrite ? TryReplaceFileContent(name, Data) : AppendToFile(name, Data);
    // An error text and an incomplete write are separate failures: the first is shown with its own
    // text, the second with the general CannotWriteMessage. ShowErrors decides only about the box;
    // the result is false either way.
    if (!outcome.Error.isEmpty()) {
        if (ShowErrors)
            ShowError(outcome.Error + QStringLiteral("\r\n") +
                      QStringLiteral("File may be read-only, hidden or locked by other programs.") +
                      QStringLiteral("\r\n") +
                      QStringLiteral("Some antivirus programs are also known to be the reason for "
                                     "this error."));
        return false;
    }
    if (!outcome.Complete) {
        if (ShowErrors)
            ShowInfo(CannotWriteMessage(FileName));
        return false;
    }
    return true;
}

bool WriteTextFile(const QString &FileName, const QString &Text, bool Overwrite, bool ShowErrors) {
    // Nothing to convert when nothing is written.
    if (!Overwrite && QFileInfo(FileName).isFile())
        return true;
    return WriteUtf8File(FileName, ToUtf8(Text), Overwrite, ShowErrors);
}

bool WriteUtf8File(const QString &FileName, QByteArrayView Utf8, bool Overwrite, bool ShowErrors) {
    // Checked here as well for callers that bring UTF-8 directly.
    if (!Overwrite && QFileInfo(FileName).isFile())
        return true;

    QString error = WriteTextFileObstacle(FileName);
    if (error.isEmpty()) {
        const TWriteOutcome outcome = TryReplaceFileContent(TFileName::FromText(FileName), Utf8);
        error = outcome.Error;
        // A write that stopped short without an error text gets one here, since an empty error
        // means success below.
        if (error.isEmpty() && !outcome.Complete)
            error = CannotCreateText(FileName, outcome.WriteError);
    }
    if (error.isEmpty())
        return true;
    if (ShowErrors)
        ShowError(error + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("File may be read-only, hidden or locked by other programs. Some "
                                 "antivirus programs are also known to be the reason for this "
                                 "error."));
    return false;
}
