#include "app/Unit1.h"
#include "core/FileName.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QSettings>
#include <QTimer>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    // The title is the caption of the error boxes.
    QApplication::setApplicationName(QStringLiteral("Twinsift"));
    QApplication::setApplicationVersion(QStringLiteral(TWINSIFT_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/twinsift.svg")));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TWINSIFT_APP_ID));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Removes from the left list the items of the right list."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("left"),
                                 QStringLiteral("File to load into the left list."),
                                 QStringLiteral("[left"));
    parser.addPositionalArgument(QStringLiteral("right"),
                                 QStringLiteral("File to load into the right list."),
                                 QStringLiteral("[right]]"));
    // The arguments left after Qt took its own, in the text that stands for each exactly: a
    // file's name is bytes, which Qt's own decoding would change where they are not UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments += TFileName(QByteArray(argv[i])).Text();
    parser.process(arguments);

    // Kept between runs in the user's configuration folder: twinsift/twinsift.conf.
    QSettings settings(QStringLiteral("twinsift"), QStringLiteral("twinsift"));
    TfrmTwinsift frmTwinsift;
    frmTwinsift.UseSettings(&settings);
    frmTwinsift.show();
    // Loaded once the window is up, so that an error box has the window to stand over.
    QList<TFileName> files;
    for (const QString &file : parser.positionalArguments())
        files += TFileName::FromText(file);
    if (!files.isEmpty())
        QTimer::singleShot(0, &frmTwinsift,
                           [&frmTwinsift, files] { frmTwinsift.OpenFiles(files); });
    return QApplication::exec();
}
