// The list commands of the window: load and save the lists, tidy the left list, copy and paste
// a whole list, load the test files, and take files dropped onto the lists.

#include "app/AppFolder.h"
#include "app/FileDialogs.h"
#include "app/FileDrop.h"
#include "app/HandlerGuard.h"
#include "app/MissMarks.h"
#include "app/Panel.h"
#include "app/SearchUtils.h"
#include "app/Unit1.h"
#include "controls/VexilLog.h"
#include "controls/VexilMemo.h"
#include "core/MessageTexts.h"
#include "util/Clipboard.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// "Copy" tries the clipboard this many times, then gives up without a word.
constexpr int ClipboardTries = 10;

QString Quoted(const QString &FileName) {
    return u'"' + FileName + u'"';
}

// What the log says about a file whose text is not quite what its bytes say, or that saving
// will not write back byte for byte. Only the left list is ever saved.
QStringList ReadingWarnings(const QString &FileName, TTextEncoding Encoding, TDecodeIssues Issues,
                            bool Saved) {
    QStringList warnings;
    const QString file = Quoted(FileName);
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

// Shows the busy cursor until the end of the scope, also when an error ends it.
auto BusyUntilDone() {
    CursorBusy();
    return qScopeGuard([] { CursorNotBusy(); });
}

} // namespace

void TfrmTwinsift::ConnectListCommands() {
    const auto wire = [this](auto *control, auto signal, void (TfrmTwinsift::*handler)()) {
        connect(control, signal, this, Guarded(this, handler));
    };
    wire(btnLoadLeft, &QPushButton::clicked, &TfrmTwinsift::btnLoadLeftClick);
    wire(btnLoadRight, &QPushButton::clicked, &TfrmTwinsift::btnLoadRightClick);
    wire(btnSave, &QPushButton::clicked, &TfrmTwinsift::btnSaveClick);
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

    lboxLeft->Lines().OnReplacementSwapped = [this](int Step, bool Undone) {
        if (Step != FLeftLoad.Step)
            return;
        InputFile = Undone ? FLeftLoad.Before : FLeftLoad.After;
        FLeftLoad.Undone = Undone;
        lboxLeft->SetModified(Undone ? FLeftLoad.BeforeModified : FLeftLoad.AfterModified);
    };

    new TFileDrop(*lboxLeft,
                  [this](const QString &file) { RunGuarded([&] { LoadLeftList(file); }); });
    new TFileDrop(*lboxRight,
                  [this](const QString &file) { RunGuarded([&] { LoadList(*lboxRight, file); }); });
}

void TfrmTwinsift::LoadList(TVexilMemo &List, const QString &FileName) {
    UseFolderOf(FileName);
    const auto busy = BusyUntilDone();
    const TDecodeIssues issues = List.Lines().LoadFromFile(FileName);
    const QStringList warnings =
        ReadingWarnings(FileName, List.Lines().FileFormat().Encoding, issues, &List == lboxLeft);
    for (const QString &warning : warnings)
        Log->AddWarn(warning);
}

void TfrmTwinsift::LoadLeftList(const QString &FileName) {
    const QString before = InputFile;
    const bool modifiedBefore = lboxLeft->Modified();
    // Set first: when reading fails, "Save" still goes to the file the user chose.
    InputFile = FileName;
    LoadList(*lboxLeft, FileName);
    lboxLeft->SetModified(false);
    FLeftLoad = {
        lboxLeft->Lines().ReplacementStep(), before, FileName, modifiedBefore, false, false};
    Log->AddInfo(QString::number(lboxLeft->CountNonEmptyLines()) + QStringLiteral(" items"));
}

void TfrmTwinsift::btnLoadLeftClick() {
    const QString file = ChooseFile(*OpenDialog);
    if (!file.isEmpty())
        LoadLeftList(file);
}

void TfrmTwinsift::btnLoadRightClick() {
    const QString file = ChooseFile(*OpenDialog);
    if (!file.isEmpty())
        LoadList(*lboxRight, file);
}

void TfrmTwinsift::btnSaveClick() {
    if (InputFile.isEmpty()) {
        const QString file = ChooseFile(*SaveDialog);
        if (file.isEmpty())
            return;
        InputFile = file;
    }
    WriteLeftList(InputFile);
    LeftListSaved();
}

void TfrmTwinsift::WriteLeftList(const QString &FileName) {
    const auto busy = BusyUntilDone();
    const TTextEncoding before = lboxLeft->Lines().FileFormat().Encoding;
    if (lboxLeft->Lines().SaveToFile(FileName))
        Log->AddWarn(Quoted(FileName) + QStringLiteral(" was saved in ") +
                     QString::fromLatin1(EncodingName(lboxLeft->Lines().FileFormat().Encoding)) +
                     QStringLiteral(": ") + QString::fromLatin1(EncodingName(before)) +
                     QStringLiteral(" cannot hold all of the list."));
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
    LoadList(*lboxLeft, AppFolder() + QStringLiteral("test1.txt"));
    LoadList(*lboxRight, AppFolder() + QStringLiteral("test2.txt"));
}

void TfrmTwinsift::OpenFiles(const QStringList &FileNames) {
    // "Save" goes to a full path, whatever folder the program was started in.
    const auto fullPath = [](const QString &FileName) {
        return QFileInfo(FileName).absoluteFilePath();
    };
    if (FileNames.size() > 0)
        RunGuarded([&] { LoadLeftList(fullPath(FileNames[0])); });
    if (FileNames.size() > 1)
        RunGuarded([&] { LoadList(*lboxRight, fullPath(FileNames[1])); });
    for (qsizetype i = 2; i < FileNames.size(); ++i)
        Log->AddWarn(Quoted(fullPath(FileNames[i])) +
                     QStringLiteral(" was not loaded: the window holds two lists."));
}
