// twinsift-cli: the list commands of Twinsift for scripts, without a window.

#include "cli/CliCommands.h"

#include <QFile>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QFile::decodeName(argv[i]);
    return RunCommandLine(arguments);
}
