#pragma once

#include <QScopeGuard>
#include <QString>

#include <cstdint>

// Shows the busy cursor over every window of the program until CursorNotBusy.
void CursorBusy();
// Removes the busy cursor however many times CursorBusy was called: every control shows its own
// cursor again.
void CursorNotBusy();
// Shows the busy cursor until the guard it gives goes, also when an error ends its scope.
inline auto BusyUntilDone() {
    CursorBusy();
    return qScopeGuard([] { CursorNotBusy(); });
}

// The value in plain decimal form with 15 significant digits and no trailing zeros, a point as
// the decimal separator whatever the locale, cut (not rounded) decimals digits after the point:
// 1.239 gives "1.23" and, with 0 decimals, 1.5 gives "1.".
QString Real2Str(double value, uint8_t decimals);
