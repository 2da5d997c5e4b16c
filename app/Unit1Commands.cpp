// The list commands of the window: load the lists, tidy the left list, copy and paste a whole
// list, load the test files, and take files dropped onto the lists.

#include "app/AppFolder.h"
#include "app/FileDialogs.h"
#include "app/FileDrop.h"
#include "app/HandlerGuard.h"
#include "app/MissMarks.h"
#include "app/Panel.h"
#include "app/SearchUtils.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "core/MessageTexts.h"
#include "core/WholeFile.h"
#include "util/Clipboard.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

// "Copy" tries the clipboard this many times, then gives up without a word.
constexpr int ClipboardTries = 10;

// What the log says about a file whose text is not quite what its bytes say, or that saving
// will not write back byte for byte. Only the left list is ever saved.
QStringList ReadingWarnings(const TFileName &FileName, TTextEncoding Encoding, TDecodeIssues Issues,
                            bool Saved) {
    QStringList warnings;
    const QString file = FileName.Quoted();
    if (Encoding == TTextEncoding::Windows1252)
        warnings += file + (Saved ? QStringLiteral(" is not UTF-8: read as Windows-1252, and "
                                                   "saved as Windows-1252.")
                                  : QStringLiteral(" is not UTF-8: read as Windows-1252."));
    if (Issues.testFlag(NotUtf8AfterMark))
        warnings += file + QStringLiteral(" is marked as UTF-8 but holds bytes that are not "
                                          "UTF-8: they are kept as they are.");
    warnings += ReadingLossWarnings(file, Issues);
    if (Saved && Issues.testFlag(MixedLineBreaks))
        warnings += file + QStringLiteral(" mixes line-break styles: saving writes every line "
                                          "break as CR LF.");
    return warnings;
}

} // namespace

void TfrmTwinsift::ConnectListCommands() {
    const auto wire = [this](auto *control, auto signal, void (TfrmTwinsift::*handler)()) {
        connect(control, signal, this, Guarded(this, handler));
    };
    wire(btnLoadLeft, &QPushButton::clicked, &TfrmTwinsift::btnLoadLeftClick);
    wire(btnLoadRight, &QPushButton::clicked, &TfrmTwinsift::btnLoadRightClick);
    wire(btnRemDupes, &QPushButton::clicked, &TfrmTwinsift::btnRemDupesClick);
    wire(Button1, &QPushButton::clicked, &TfrmTwinsift::Button1Click);
    wire(Button2, &QPushButton::clicked, &TfrmTwinsift::Button2Click);
    wire(mnuCopyLeft, &QAction::triggered, &TfrmTwinsift::mnuCopyLeftClick);
    wire(mnuPasteLeft, &QAction::triggered, &TfrmTwinsift::mnuPasteLeftClick);
    wire(mnuCopyRight, &QAction::triggered, &TfrmTwinsift::mnuCopyRightClick);
    wire(mnuPasteRight, &QAction::triggered, &TfrmTwinsift::mnuPasteRightClick);
    wire(mnuCopyNotFound, &QAction::triggered, &TfrmTwinsift::mnuCopyNotFoundClick);
    // Offered only while the right list shows items not found.
    connect(popRight, &QMenu::aboutToShow, this,
            [this] { mnuCopyNotFound->setEnabled(!RightMisses->Empty()); });
    wire(pnlInput, &TPanel::DoubleClicked, &TfrmTwinsift::pnlInputDblClick);

    // An edit the user makes that a list cannot take is refused with the error box.
    for (TVexilMemo *list : {lboxLeft, lboxRight})
        connect(list, &TPlainTextBox::EditRefused, this, &ShowApplicationError);

    new TFileDrop(*lboxLeft,
                  [this](const TFileName &file) { RunGuarded([&] { LoadLeftList(file); }); });
    new TFileDrop(*lboxRight, [this](const TFileName &file) {
        RunGuarded([&] { LoadList(*lboxRight, file); });
    });
}

void TfrmTwinsift::LoadList(TVexilMemo &List, const TFileName &FileName) {
    UseFolderOf(FileName);
    const auto busy = BusyUntilDone();
    const TDecodeIssues issues = List.Lines().LoadFromFile(FileName);
    const QStringList warnings =
        ReadingWarnings(FileName, List.Lines().FileFormat().Encoding, issues, &List == lboxLeft);
    for (const QString &warning : warnings)
        Log->AddWarn(warning);
}

void TfrmTwinsift::LoadLeftList(const TFileName &FileName) {
    try {
        LoadList(*lboxLeft, FileName);
    } catch (...) {
        // "Save" writes the list into the file it came from. A file that exists but could not
        // be read holds other content, which "Save" must not replace with the list's; a name
        // that holds no file yet becomes where "Save" creates one.
        if (NoFileAt(FileName))
            SetInputFile(FileName);
        throw;
    }
    // The load's step of history holds the file it read, which undo of the load takes back.
    SetInputFile(FileName);
    lboxLeft->SetModified(false);
    Log->AddInfo(QString::number(lboxLeft->CountNonEmptyLines()) + QStringLiteral(" items"));
}

void TfrmTwinsift::btnLoadLeftClick() {
    const TFileName file = ChooseFile(*OpenDialog);
    if (!file.IsEmpty())
        LoadLeftList(file);
}

void TfrmTwinsift::btnLoadRightClick() {
    const TFileName file = ChooseFile(*OpenDialog);
    if (!file.IsEmpty())
        LoadList(*lboxRight, file);
}

void TfrmTwinsift::btnRemDupesClick() {
    const auto busy = BusyUntilDone();
    const int removed = lboxLeft->RemoveDuplicates();
    Log->AddInfo(QString::number(removed) + QStringLiteral(" duplicate items removed."));
    Log->AddInfo(QString::number(lboxLeft->CountNonEmptyLines()) + QStringLiteral(" items"));
}

void TfrmTwinsift::Button1Click() {
    const auto busy = BusyUntilDone();
    lboxLeft->SortLines();
}

void TfrmTwinsift::Button2Click() {
    const auto busy = BusyUntilDone();
    lboxLeft->Trim();
}

void TfrmTwinsift::mnuCopyLeftClick() {
    SetClipboardText(lboxLeft->Text(), ClipboardTries);
}

void TfrmTwinsift::mnuPasteLeftClick() {
    lboxLeft->Lines().Add(GetClipboardText());
}

void TfrmTwinsift::mnuCopyRightClick() {
    SetClipboardText(lboxRight->Text(), ClipboardTries);
}

void TfrmTwinsift::mnuPasteRightClick() {
    lboxRight->Lines().Add(GetClipboardText());
    RightMisses->Clear();
}

void TfrmTwinsift::mnuCopyNotFoundClick() {
    SetClipboardText(RightMisses->MarkedItems(), ClipboardTries);
}

void TfrmTwinsift::pnlInputDblClick() {
    LoadList(*lboxLeft, TFileName::FromText(AppFolder() + QStringLiteral("test1.txt")));
    LoadList(*lboxRight, TFileName::FromText(AppFolder() + QStringLiteral("test2.txt")));
}

void TfrmTwinsift::OpenFiles(const QList<TFileName> &FileNames) {
    // "Save" goes to a full path, whatever folder the program was started in.
    if (FileNames.size() > 0)
        RunGuarded([&] { LoadLeftList(FileNames[0].FullPath()); });
    if (FileNames.size() > 1)
        RunGuarded([&] { LoadList(*lboxRight, FileNames[1].FullPath()); });
    for (qsizetype i = 2; i < FileNames.size(); ++i)
        Log->AddWarn(FileNames[i].Quoted() +
                     QStringLiteral(" was not loaded: the window holds two lists."));
}
