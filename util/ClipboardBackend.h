#pragma once

#include "util/ScopedHook.h"

#include <QString>

#include <optional>

// What GetClipboardText and SetClipboardText talk to. The default backend is the application's
// QClipboard; a test installs its own to make the clipboard busy for a while or to watch the
// attempts.
class TClipboardBackend {
public:
    virtual ~TClipboardBackend() = default;

    // The clipboard's text, empty when it offers none; std::nullopt with Cause filled in when the
    // clipboard cannot be read.
    virtual std::optional<QString> TryGetText(QString &Cause) = 0;

    // Replaces the clipboard's content by Text; false (or an exception) when it did not take it.
    virtual bool TrySetText(const QString &Text) = 0;
};

// Installs Backend (not owned; nullptr restores the QClipboard backend) and returns the one it
// replaces, so a caller can put that back.
TClipboardBackend *SetClipboardBackend(TClipboardBackend *Backend);

// Installs a backend for the lifetime of the guard and restores the previous one afterwards.
using TScopedClipboardBackend = TScopedHook<TClipboardBackend *, SetClipboardBackend>;
