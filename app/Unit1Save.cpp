// Keeping the left list: "Save", "Save as...", and the question before the window closes with
// changes that are not saved. The list's document knows the file it belongs to and whether the
// text is the one that file holds, through every undo and redo.

#include "app/FileDialogs.h"
#include "app/HandlerGuard.h"
#include "app/SaveQuestion.h"
#include "app/SearchUtils.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "core/MessageTexts.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>

void TfrmTwinsift::ConnectSaving() {
    connect(btnSave, &QPushButton::clicked, this, Guarded(this, &TfrmTwinsift::btnSaveClick));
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

const TFileName &TfrmTwinsift::InputFile() const {
    return lboxLeft->Document().FileName();
}

void TfrmTwinsift::SetInputFile(const TFileName &FileName) {
    lboxLeft->Document().SetFileName(FileName);
}

void TfrmTwinsift::btnSaveClick() {
    if (InputFile().IsEmpty()) {
        const TFileName file = ChooseFile(*SaveDialog);
        if (file.IsEmpty())
            return;
        SetInputFile(file);
    }
    WriteLeftList(InputFile());
    LeftListSaved();
}

void TfrmTwinsift::mnuSaveAsLeftClick() {
    const TFileName file = ChooseFile(*SaveDialog);
    if (file.IsEmpty())
        return;
    // Until the list is written there, "Save" keeps going to the file it had.
    WriteLeftList(file);
    SetInputFile(file);
    LeftListSaved();
}

void TfrmTwinsift::WriteLeftList(const TFileName &FileName) {
    const auto busy = BusyUntilDone();
    const TTextEncoding before = lboxLeft->Lines().FileFormat().Encoding;
    const TFormatChange change = lboxLeft->Lines().SaveToFile(FileName);
    if (change != TFormatChange::None)
        Log->AddWarn(FormatChangeWarning(FileName.Quoted(), before,
                                         lboxLeft->Lines().FileFormat().Encoding, change));
}

void TfrmTwinsift::LeftListSaved() {
    lboxLeft->SetModified(false);
    UseFolderOf(InputFile());
}

void TfrmTwinsift::closeEvent(QCloseEvent *event) {
    bool close = true;
    if (lboxLeft->Modified()) {
        switch (AskToSaveChanges(this, InputFile().Shown())) {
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
