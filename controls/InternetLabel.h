#pragma once

#include <QColor>
#include <QLabel>

// A label that stands for a link to a web address.
class TInternetLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Link READ Link WRITE SetLink)

public:
    explicit TInternetLabel(QWidget *AOwner = nullptr);

    QString Link() const { return FLink; }
    void SetLink(const QString &value) { FLink = value; }

protected:
    QString FLink;
};
