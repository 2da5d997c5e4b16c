#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A stand-in for the desktop's opener (xdg-open), first on PATH while it lives: it writes each
// argument it gets on a line of its own and exits with the status it was made with, as the real
// one exits 3 when no program opens the link.
class TFakeDesktopOpener final {
public:
    explicit TFakeDesktopOpener(int status)
        : FPath(qgetenv("PATH")) {
        const QString script = FDir.filePath("xdg-open");
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(script));
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >>\"" +
                   QFile::encodeName(Record()) + "\"\nexit " + QByteArray::number(status) + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(FDir.path()) + ':' + FPath);
    }
    ~TFakeDesktopOpener() { qputenv("PATH", FPath); }
    TFakeDesktopOpener(const TFakeDesktopOpener &) = delete;
    TFakeDesktopOpener &operator=(const TFakeDesktopOpener &) = delete;

    // The arguments of every run so far, in order.
    QStringList Arguments() const {
        QFile file(Record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeLast();
        return lines;
    }

private:
    QString Record() const { return FDir.filePath("arguments"); }

    QTemporaryDir FDir;
    QByteArray FPath;
};
