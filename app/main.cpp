#include "app/Unit1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    // The title is the caption of the error boxes.
    QApplication::setApplicationName(QStringLiteral("Twinsift"));
    TfrmTwinsift frmTwinsift;
    frmTwinsift.show();
    return QApplication::exec();
}
