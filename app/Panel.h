#pragma once

#include <QFrame>
#include <QString>

// A panel: a raised one-pixel bevel around its children and a centred caption, which the
// children may cover.
class TPanel : public QFrame {
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent = nullptr, const QString &caption = {});

    QString Caption() const { return FCaption; }

signals:
    // A double-click on the panel's own surface; one on a child control does not count.
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString FCaption;
};
