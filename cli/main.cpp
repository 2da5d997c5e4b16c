// twinsift-cli: the list commands of Twinsift for scripts, without a window.

#include "cli/CliCommands.h"
#include "core/FileName.h"

int main(int argc, char *argv[]) {
    // In the text that stands for each argument exactly: a file's name is bytes, which Qt's own
    // decoding would change where they are not UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += TFileName(QByteArray(argv[i])).Text();
    return RunCommandLine(arguments);
}
