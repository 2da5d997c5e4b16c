#pragma once

#include "core/FileName.h"
#include "util/ScopedHook.h"

#include <QString>

#include <functional>

class QFileDialog;

// Runs a file dialog of the window and gives the full path of the file chosen as the dialog
// shows it, or the empty text when the user cancelled. The default shows the dialog modally;
// tests install a chooser that answers for the user, so that no modal dialog waits for a click.
using TFileChooser = std::function<QString(QFileDialog &Dialog)>;

// Installs Chooser (an empty one restores the default) and returns the one it replaces.
TFileChooser SetFileChooser(TFileChooser Chooser);
// The file chosen in Dialog, as the system names it (TFileName::FromShownPath), or the empty
// name when the user cancelled.
TFileName ChooseFile(QFileDialog &Dialog);

// Installs a chooser for the lifetime of the guard and restores the previous one afterwards.
using TScopedFileChooser = TScopedHook<TFileChooser, SetFileChooser>;
