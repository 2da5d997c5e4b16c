#pragma once

#include "core/Color.h"

#include <QColor>

// Between our 0x00BBGGRR colours and Qt's; an alpha channel is dropped on the way in.
inline QColor ToQColor(TColor Color) {
    return QColor(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

inline TColor ToTColor(const QColor &Color) {
    return RGBColor(Color.red(), Color.green(), Color.blue());
}
