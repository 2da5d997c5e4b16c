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
class TInternetLabel;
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
    QMenu *popRight = nullptr;
    QAction *mnuCopyRight = nullptr;
    QAction *mnuPasteRight = nullptr;

    void FormCreate();
    void btnStartClick();
    // The list commands (Unit1Commands.cpp).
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
    void pnlInputDblClick();

    // The files named on the program's command line: the first into the left list and the
    // second into the right one, each as its "Load..." would; a further file is not loaded, and
    // the log says so.
    void OpenFiles(const QList<TFileName> &FileNames);

private:
    void ConnectListCommands();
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

    // The file whose content the left list shows, or the name "Save" wrote to: bytes, as the
    // system names files.
    TFileName InputFile;
    // Undoing the load of the left list gives "Save" back the file it wrote to before; redoing
    // it, the loaded file.
    struct TLoadStep {
        int Step = 0;
        TFileName Before;
        TFileName After;
    } FLeftLoad;
};
