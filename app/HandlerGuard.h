#pragma once

#include "core/Exception.h"

#include <QString>

#include <exception>
#include <new>
#include <utility>

// The application's error box for a failed command: caption "Twinsift", error icon, one OK.
void ShowApplicationError(const QString &message);

// Runs a command of the window. An error it raises ends it and is shown in the error box: Qt's
// event loop cannot carry exceptions, and the window must stay usable.
template <typename Command> void RunGuarded(Command &&command) {
    try {
        std::forward<Command>(command)();
    } catch (const Exception &error) {
        ShowApplicationError(error.Message());
    } catch (const std::bad_alloc &) {
        ShowApplicationError(QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        ShowApplicationError(QString::fromUtf8(error.what()));
    }
}

// The slot to connect for a command: the command run through RunGuarded.
template <typename Command> auto Guarded(Command command) {
    return [command = std::move(command)]() mutable { RunGuarded(command); };
}

template <typename Form> auto Guarded(Form *form, void (Form::*handler)()) {
    return Guarded([form, handler] { (form->*handler)(); });
}
