#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The program's error: raised by any operation that fails, carried up to the handler's guard,
// which shows its message in the application's error box.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : FMessage(std::move(message))
        , FUtf8(FMessage.toUtf8()) {}

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};
