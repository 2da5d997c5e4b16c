#include "controls/VexilSplitter.h"

TVexilSplitter::TVexilSplitter(QWidget *AOwner)
    : QWidget(AOwner) {
    setFixedWidth(3);
    setCursor(Qt::SplitHCursor);
}
