// Qt's own plain text box in a window of its own, titled "Stock box", showing the UTF-8 file
// given: what the end-to-end tests compare the lists with, side by side in the same X session.

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QPlainTextEdit box;
    box.setWindowTitle(QStringLiteral("Stock box"));
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        box.setPlainText(QString::fromUtf8(file.readAll()));
    }
    box.resize(600, 300);
    box.show();
    return QApplication::exec();
}
