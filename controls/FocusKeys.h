#pragma once

#include <QKeyEvent>

#include <optional>

// Whether a key moves the focus out of a plain text box, as Tab and Shift+Tab do there, and
// which way: forward, or back with Shift or Backtab. Tab held with Ctrl or Alt is no such key.
inline std::optional<bool> FocusStepOf(const QKeyEvent &key) {
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return std::nullopt;
    return key.key() == Qt::Key_Tab && !key.modifiers().testFlag(Qt::ShiftModifier);
}
