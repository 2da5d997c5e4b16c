#pragma once

#include "core/FileName.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QSettings;
class TDockLayout;
class TInternetLabel;
class TMissMarks;
class TPanel;
class TRichLog;
class TVexilMemo;
class TVexilSplitter;

// The program's one window: two lists side by side, the log pane at the right.
class TfrmTwinsift : public QWidget {
    Q_OBJECT

public:
    explicit TfrmTwinsift(QWidget *parent = nullptr);
    ~TfrmTwinsift() override;

    // Runs at every progress step of "Find duplicates" with the right index reached; an error
    // it throws ends the run like any other error would.
    std::function<void(int rightIndex)> SearchProgressHook;
    // Least time between two progress captions of "Find duplicates", in milliseconds; 0 shows
    // every one of them.
    int SearchProgressInterval = 40;
    // Whether "Find duplicates" marks the right items it did not find and tells why; benchmarks
    // time the search without it.
    bool ExplainMisses = true;

    TInternetLabel *ilblHome = nullptr;
    TPanel *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    TRichLog *Log = nullptr;
    TVexilSplitter *Splitter = nullptr;
    TPanel *pnlInput = nullptr;
    TPanel *pnlPretty = nullptr;
    QCheckBox *chkCase = nullptr;
    QPushButton *btnStart = nullptr;
    TPanel *GridPanel = nullptr;
    TPanel *Panel4 = nullptr;
    QLabel *lblInpLeft = nullptr;
    TVexilMemo *lboxLeft = nullptr;
    TPanel *Panel5 = nullptr;
    QPushButton *btnLoadLeft = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnRemDupes = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TPanel *Panel1 = nullptr;
    QLabel *lblInpRight = nullptr;
    TVexilMemo *lboxRight = nullptr;
    TPanel *Panel3 = nullptr;
    QPushButton *btnLoadRight = nullptr;
    QFileDialog *OpenDialog = nullptr;
    QFileDialog *SaveDialog = nullptr;
    QMenu *popLeft = nullptr;
    QAction *mnuCopyLeft = nullptr;
    QAction *mnuPasteLeft = nullptr;
    QAction *mnuSaveAsLeft = nullptr;
    QMenu *popRight = nullptr;
    QAction *mnuCopyRight = nullptr;
    QAction *mnuPasteRight = nullptr;
    QAction *mnuCopyNotFound = nullptr;
    // The right items the last run did not find, marked on the right list.
    TMissMarks *RightMisses = nullptr;

    void FormCreate();
    void btnStartClick();
    // The list commands (Unit1Commands.cpp, saving in Unit1Save.cpp).
    void btnLoadLeftClick();
    void btnLoadRightClick();
    void btnSaveClick();
    void btnRemDupesClick();
    void Button1Click();
    void Button2Click();
    void mnuCopyLeftClick();
    void mnuPasteLeftClick();
    void mnuCopyRightClick();
    void mnuPasteRightClick();
    // "Copy items not found": the items the last run marked on the right list, one a line.
    void mnuCopyNotFoundClick();
    void pnlInputDblClick();
    // "Save as..." (Unit1Save.cpp): the left list to a file chosen in SaveDialog, which then
    // becomes InputFile.
    void mnuSaveAsLeftClick();

    // The files named on the program's command line: the first into the left list and the
    // second into the right one, each as its "Load..." would; a further file is not loaded, and
    // the log says so.
    void OpenFiles(const QList<TFileName> &FileNames);

    // Puts back what Settings kept from the last run (the window's size and place, inside the
    // available screen, the log pane's width, "Case sensitive" and the dialogs' folder) and how
    // much memory the lists' undo histories may hold, and keeps it there when the window closes.
    // Not owned. Without settings nothing is kept, and the dialogs open in the user's home folder.
    void UseSettings(QSettings *Settings);

    // The least room the input panel needs: the buttons of its bars stay apart and the lists
    // show a few lines. The window keeps it by narrowing the log pane, and by its minimum size.
    QSize LeastInputSize() const;

protected:
    // Asks what to do with unsaved changes of the left list; the window stays open unless they
    // are saved or given up.
    void closeEvent(QCloseEvent *event) override;

private:
    void ConnectListCommands();
    void ConnectSaving();
    void ConnectKeys();
    // The file whose content the left list shows, or the name "Save" wrote to: bytes, as the
    // system names files. The left list's document keeps it with its text, so that undoing a
    // load gives back the file before (Unit1Save.cpp).
    const TFileName &InputFile() const;
    void SetInputFile(const TFileName &FileName);
    // Writes the left list to FileName in its encoding; throws when it cannot.
    void WriteLeftList(const TFileName &FileName);
    // After the left list went to InputFile.
    void LeftListSaved();
    void LoadLeftList(const TFileName &FileName);
    void LoadList(TVexilMemo &List, const TFileName &FileName);

    void CreateLinkStrip();
    void CreateLogPane();
    void CreateInputPanel();
    void CreateSearchBar();
    void CreateLeftColumn();
    void CreateRightColumn();
    void CreateDialogs();
    void CreateMenus();
    void SetTabOrder();
    void KeepRoomForTheLists(TDockLayout &layout);
    // Settings (WindowSettings.cpp).
    void FitIntoScreen();
    void SaveSettings();
    // How much memory, in mebibytes, the undo history of each list may hold.
    void SetHistoryLimit(qulonglong MiB);
    // The dialogs open next in the folder of FileName, and the next run remembers it.
    void UseFolderOf(const TFileName &FileName);
    void UseFolder(const QString &Folder);

    QSettings *FSettings = nullptr;
    QString FLastFolder;
};
