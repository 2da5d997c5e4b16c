#pragma once

#include <QString>

// The folder that holds the running program, as a full path ending in one "/".
QString AppFolder();

// The folder part of an executable's full path, ending in one "/": everything before the last
// "/", or "/" itself for a program in the root; empty for a path without any "/". Raises
// Exception("The specified path is too long") for a path that does not fit in PATH_MAX bytes
// with its terminating NUL.
QString FolderOfExecutable(const QString &exePath);
