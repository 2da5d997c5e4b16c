#include "app/Unit1.h"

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
    QGuiApplication::setDesktopFileName(QStringLiteral("twinsift"));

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
    parser.process(application);

    // Kept between runs in the user's configuration folder: twinsift/twinsift.conf.
    QSettings settings(QStringLiteral("twinsift"), QStringLiteral("twinsift"));
    TfrmTwinsift frmTwinsift;
    frmTwinsift.UseSettings(&settings);
    frmTwinsift.show();
    // Loaded once the window is up, so that an error box has the window to stand over.
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty())
        QTimer::singleShot(0, &frmTwinsift,
                           [&frmTwinsift, files] { frmTwinsift.OpenFiles(files); });
    return QApplication::exec();
}
