#include "app/LogFollower.h"

#include "controls/log/VexilLog.h"

#include <QScrollBar>

TLogFollower::TLogFollower(TRichLog &Log)
    : QObject(&Log)
    , FLog(Log) {
    // Lines added leave the position as it is and only widen the range, so the position moves
    // only when the user scrolls, or when the log itself scrolls to its end.
    QScrollBar *bar = FLog.verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { FFollow = value >= bar->maximum(); });
    connect(&FLog, &TRichLog::textChanged, this, [this] {
        if (FFollow)
            FLog.ScrollDown();
    });
}
