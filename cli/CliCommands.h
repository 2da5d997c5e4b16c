#pragma once

#include <QStringList>

#include <unistd.h>

// The commands of twinsift-cli: the window's "Find duplicates", "Rem dupes", "Sort" and "Trim"
// on files, with the same engines, file rules and error texts.

// The standard streams a run reads and writes.
struct TCliStreams {
    int In = STDIN_FILENO;
    int Out = STDOUT_FILENO;
    int Err = STDERR_FILENO;
};

enum TCliExitStatus {
    ExitSuccess = 0,
    ExitUsageError = 1,
    // A file could not be read or written, or the run failed otherwise.
    ExitFileError = 2,
};

// Runs the command that arguments (without the program's name) ask for and gives the exit
// status. Errors go to standard error with the text of the window's error box.
int RunCommandLine(const QStringList &arguments, const TCliStreams &streams = {});
