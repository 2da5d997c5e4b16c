// Keeping the left list's changes: "Save as...", and the question before the window closes with
// changes that are not saved.

#include "app/FileDialogs.h"
#include "app/HandlerGuard.h"
#include "app/SaveQuestion.h"
#include "app/Unit1.h"
#include "controls/memo/VexilMemo.h"

#include <QAction>
#include <QCloseEvent>

void TfrmTwinsift::ConnectSaveAs() {
    // The window knows it holds unsaved changes. setWindowModified would also complain of the
    // caption, which has no place to show it: the caption is the window's status line.
    connect(lboxLeft, &TVexilMemo::ModifiedChanged, this,
            [this](bool modified) { setAttribute(Qt::WA_WindowModified, modified); });
    mnuSaveAsLeft->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Also while the menu is closed.
    addAction(mnuSaveAsLeft);
    connect(mnuSaveAsLeft, &QAction::triggered, this,
            Guarded(this, &TfrmTwinsift::mnuSaveAsLeftClick));
}

void TfrmTwinsift::mnuSaveAsLeftClick() {
    const TFileName file = ChooseFile(*SaveDialog);
    if (file.IsEmpty())
        return;
    // Until the list is written there, "Save" keeps going to the file it had.
    WriteLeftList(file);
    InputFile = file;
    LeftListSaved();
}

void TfrmTwinsift::LeftListSaved() {
    lboxLeft->SetModified(false);
    UseFolderOf(InputFile);
    // Undo or redo of a load brings back the other side, which is no longer sure to match its
    // file.
    (FLeftLoad.Undone ? FLeftLoad.Before : FLeftLoad.After) = InputFile;
    FLeftLoad.BeforeModified = FLeftLoad.AfterModified = true;
}

void TfrmTwinsift::closeEvent(QCloseEvent *event) {
    bool close = true;
    if (lboxLeft->Modified()) {
        switch (AskToSaveChanges(this, InputFile.Shown())) {
        case TSaveAnswer::Save:
            // "Save" as its button does it, asking for a file when the list has none. A
            // cancelled or failed save leaves the list changed, and the window open.
            RunGuarded([this] { btnSaveClick(); });
            close = !lboxLeft->Modified();
            break;
        case TSaveAnswer::Discard:
            break;
        case TSaveAnswer::Cancel:
            close = false;
            break;
        }
    }
    if (close)
        SaveSettings();
    event->setAccepted(close);
}
