#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Paths are POSIX: the separator is '/', the root '/' stands where a drive root would.

// Path with a trailing '/'; empty stays empty.
QString TrailPath(const QString &Path);

// Folder part of Path with a trailing '/', or empty. Throws Exception with
// "The specified path is too long" or "Invalid characters in file name".
QString ExtractFolder(const QString &Path);

bool FolderExists(const QString &Path);
bool IsFolder(const QString &Path);

// Whether writing to Path (a file, or a folder) works. Leaves no probe file behind and never
// changes an existing target.
bool TestWriteAccess(const QString &Path);

// TestWriteAccess; shows CannotWriteMessage with ShowInfo when it fails.
bool CheckWriteAccess(const QString &Path);

QString CannotWriteMessage(const QString &Path);

// Writes Data's bytes; appends unless Overwrite. True when all of Data was written.
bool StringToFile(const QString &FileName, const QByteArray &Data, bool Overwrite, bool ShowErrors);

// Writes Text as UTF-8 without byte-order mark. Without Overwrite an existing file is left as
// it is (and the result is true).
bool WriteTextFile(const QString &FileName, const QString &Text, bool Overwrite, bool ShowErrors);

// WriteTextFile for text already in UTF-8.
bool WriteUtf8File(const QString &FileName, QByteArrayView Utf8, bool Overwrite, bool ShowErrors);
