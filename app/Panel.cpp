#include "app/Panel.h"

#include <QMouseEvent>
#include <QPainter>

TPanel::TPanel(QWidget *parent, const QString &caption)
    : QFrame(parent)
    , FCaption(caption) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TPanel::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    if (FCaption.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, FCaption);
}

void TPanel::mouseDoubleClickEvent(QMouseEvent *event) {
    // A child that ignores the click passes it up here; it is still the child's click.
    if (childAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    emit DoubleClicked();
}
