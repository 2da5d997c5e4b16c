#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window whose client area is Client goes on a screen whose free area is Available,
// with Frame the border that the desktop adds around it: no larger than that area leaves,
// no smaller than Minimum, and moved inside the area when it would stick out.
QRect FitIntoScreen(const QRect &Client, const QMargins &Frame, const QRect &Available,
                    const QSize &Minimum);
