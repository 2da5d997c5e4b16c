// The window's keys: shortcuts for its main commands, and Enter on a focused button.

#include "app/Unit1.h"

#include <QPushButton>
#include <QShortcut>

namespace {

// The keys go after the button's hint, so that hovering over a button teaches them.
void ShowKeysInHint(QPushButton &button, const QString &keys) {
    const QString hint = button.toolTip();
    button.setToolTip(hint.isEmpty() ? keys : hint + QStringLiteral(" (") + keys + u')');
}

} // namespace

void TfrmTwinsift::ConnectKeys() {
    const auto press = [this](QPushButton *button, QKeySequence keys) {
        connect(new QShortcut(keys, this), &QShortcut::activated, button, &QPushButton::click);
    };
    press(btnLoadLeft, QKeySequence(Qt::CTRL | Qt::Key_O));
    press(btnSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    // Enter is Return on the main keyboard and Enter on the keypad.
    press(btnStart, QKeySequence(Qt::CTRL | Qt::Key_Return));
    press(btnStart, QKeySequence(Qt::CTRL | Qt::Key_Enter));
    press(btnStart, QKeySequence(Qt::Key_F5));
    ShowKeysInHint(*btnLoadLeft, QStringLiteral("Ctrl+O"));
    ShowKeysInHint(*btnSave, QStringLiteral("Ctrl+S"));
    ShowKeysInHint(*btnStart, QStringLiteral("Ctrl+Enter, F5"));

    // A button outside a dialog takes only Space; with auto-default on, Enter presses it too.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);
}
