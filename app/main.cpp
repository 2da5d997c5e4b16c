#include "app/Unit1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    // The title is the caption of the error boxes.
    QApplication::setApplicationName(QStringLiteral("Twinsift"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/twinsift.svg")));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("twinsift"));
    TfrmTwinsift frmTwinsift;
    frmTwinsift.show();
    return QApplication::exec();
}
