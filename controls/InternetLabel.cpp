#include "controls/InternetLabel.h"

TInternetLabel::TInternetLabel(QWidget *AOwner)
    : QLabel(AOwner) {
    setCursor(Qt::PointingHandCursor);
}
