/*
 * Takes the executable's path from Qt and cuts it after the last slash; the limit is checked on
 * the encoded bytes.
 */
#include "app/AppFolder.h"

#include "core/Exception.h"

#include <QCoreApplication>
#include <QFile>

#include <climits>

QString AppFolder() {
    return FolderOfExecutable(QCoreApplication::applicationFilePath());
}

QString FolderOfExecutable(const QString &exePath) {
    if (QFile::encodeName(exePath).size() >= PATH_MAX)
        throw Exception(QStringLiteral("The specified path is too long"));
    const qsizetype slash = exePath.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    QString folder = slash == 0 ? QStringLiteral("/") : exePath.left(slash);
    // "/opt/app" was cut to "/opt" and gets its slash here; the root "/" keeps its single one.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
