#pragma once

#include "core/ListStream.h"
#include "core/TextFileCodec.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

struct TCliRequest;

// Reading and writing the lists of twinsift-cli: the window's file rules and error texts, with
// standard input and output and pipes beside regular files. File names are in the text that
// stands for their bytes (TFileName::Text).

// How messages name a file: its full path in double quotes, as the window's do, or "Standard
// input" for "-".
QString ListFileName(const QString &FileName);

// The text of a list file, or of standard input (InputFd) for "-"; a named pipe is read to its
// end. Throws Exception with the window's texts ("Cannot open file ...", "Text exceeds memo
// capacity"), and for a file holding NUL characters, which no list of items holds.
TDecodedText ReadListFile(const QString &FileName, int InputFd);

// The bytes of a list file, or of standard input (InputFd) for "-", to be read as a stream in
// passes; a named pipe and standard input are copied as they are first read. Throws Exception
// with the window's texts when the file cannot be opened; reading throws when it fails.
std::unique_ptr<TListBytes> OpenListBytes(const QString &FileName, int InputFd);

// Writes Bytes to standard output (OutputFd) for "-", else replaces FileName's content with
// them: a failed write leaves the old content. Throws Exception when that fails.
void WriteListFile(const QString &FileName, QByteArrayView Bytes, int OutputFd);

// Throws UsageError, before anything is read, when a file to write is also a file to read (its
// content would be lost), when two outputs are one file (also one not made yet, reached through
// symbolic links), or when one stream that can be read only once (standard input, a pipe) is
// named twice.
void CheckFileNames(const TCliRequest &Request, int InputFd);
