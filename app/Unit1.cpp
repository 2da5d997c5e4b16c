#include "app/Unit1.h"

#include "app/AnchorLayout.h"
#include "app/DockLayout.h"
#include "app/HandlerGuard.h"
#include "app/HomePage.h"
#include "app/LogFollower.h"
#include "app/MissMarks.h"
#include "app/Panel.h"
#include "controls/InternetLabel.h"
#include "controls/VexilSplitter.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace {

constexpr QSize ClientSize(850, 684);
constexpr int MinimumWidth = 580;
constexpr QMargins LabelMargins(3, 3, 3, 3);
// The least gap between buttons that the design keeps apart, however narrow their bar.
constexpr int ButtonSpacing = 4;
// The least the lists show, in lines of text.
constexpr int ListLeastLines = 4;

// The sizes of the button bars that the buttons' design rectangles were placed in, at the
// designed client size: inside the bevels of the panels around them.
constexpr QSize SearchBarDesign(623, 40);
constexpr QSize LeftBarDesign(309, 57);
constexpr QSize RightBarDesign(308, 43);

template <typename Control> Control *Named(Control *control, const char *name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QPushButton *NewButton(QWidget *parent, const char *name, const QString &caption) {
    return Named(new QPushButton(caption, parent), name);
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &caption) {
    return Named(new QLabel(caption, parent), name);
}

// Both lists: the items wrap on screen (as they always do in a list editor), the selection
// stays visible without focus, and only the vertical scroll bar shows.
TVexilMemo *NewList(QWidget *parent, const char *name, QMenu *popupMenu) {
    auto *list = Named(new TVexilMemo(parent), name);
    list->SetTypeMode(tmInsert);
    list->SetHideSelection(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->SetPopupMenu(popupMenu);
    return list;
}

QFileDialog *NewFileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode) {
    auto *dialog = Named(new QFileDialog(parent), name);
    dialog->setAcceptMode(mode);
    // A typed name of a missing file is accepted; loading it then reports the error.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    const QStringList filters{QStringLiteral("Text files (*.txt)"),
                              QStringLiteral("All files (*)")};
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.front());
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

} // namespace

TfrmTwinsift::TfrmTwinsift(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmTwinsift"));
    setWindowTitle(QStringLiteral("Twinsift"));
    // The family is the system's; the size is the one the control sizes were designed for.
    QFont windowFont = font();
    windowFont.setPointSize(8);
    setFont(windowFont);

    CreateMenus();
    CreateDialogs();
    CreateLinkStrip();
    CreateLogPane();
    Splitter = Named(new TVexilSplitter(this), "Splitter");
    CreateInputPanel();

    auto *layout = new TDockLayout(this);
    // The window has only the minimum width set below, no minimum from its contents.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->AddWidget(ilblHome, TDock::Top, 19, LabelMargins);
    layout->AddWidget(Panel2, TDock::Right, 222);
    layout->AddWidget(Splitter, TDock::Right, 3);
    Splitter->SetAlign(alRight);
    // The log pane follows the bar while it is dragged.
    Splitter->SetResizeStyle(rsUpdate);
    layout->AddWidget(pnlInput, TDock::Fill);
    KeepRoomForTheLists(*layout);

    SetTabOrder();
    connect(btnStart, &QPushButton::clicked, this, Guarded(this, &TfrmTwinsift::btnStartClick));
    ConnectListCommands();
    ConnectSaving();
    ConnectKeys();

    resize(ClientSize);
    // Typing right after start goes into the list to be searched.
    lboxLeft->setFocus();

    RunGuarded([this] { FormCreate(); });
}

TfrmTwinsift::~TfrmTwinsift() = default;

QSize TfrmTwinsift::LeastInputSize() const {
    const auto frames = [](const QFrame *frame) { return 2 * frame->frameWidth(); };
    const auto barWidth = [](const QWidget *bar) {
        return static_cast<const TAnchorLayout *>(bar->layout())->LeastWidth(ButtonSpacing);
    };
    const auto extent = [](const QWidget *panel, const QWidget *docked) {
        return static_cast<const TDockLayout *>(panel->layout())->Extent(docked);
    };
    // The grid gives both columns the same width.
    const int column =
        std::max(barWidth(Panel5) + frames(Panel4), barWidth(Panel3) + frames(Panel1));
    const int width =
        std::max(2 * column + frames(GridPanel), barWidth(pnlPretty)) + frames(pnlInput);
    const int label = lblInpLeft->sizeHint().height() + LabelMargins.top() + LabelMargins.bottom();
    const int list =
        ListLeastLines * QFontMetrics(lboxLeft->font()).lineSpacing() + frames(lboxLeft);
    const int height = frames(pnlInput) + extent(pnlInput, pnlPretty) + frames(GridPanel) +
                       frames(Panel4) + label + list + extent(Panel4, Panel5);
    return {width, height};
}

void TfrmTwinsift::KeepRoomForTheLists(TDockLayout &layout) {
    const QSize input = LeastInputSize();
    // The log pane gives way first when the window narrows.
    layout.SetFillRoom(input);
    // Dragged wide, it stops where the lists would lose their room.
    Splitter->OnCanResize = [this, input](TVexilSplitter *, int &NewSize, bool &) {
        NewSize = std::min(NewSize, std::max(width() - Splitter->width() - input.width(), 0));
    };
    setMinimumSize(std::max(MinimumWidth, input.width() + Splitter->width()),
                   layout.Extent(ilblHome) + LabelMargins.top() + LabelMargins.bottom() +
                       input.height());
}

void TfrmTwinsift::CreateLinkStrip() {
    ilblHome = Named(new TInternetLabel(this), "ilblHome");
    ilblHome->setText(QStringLiteral("Home"));
    ilblHome->setAlignment(Qt::AlignCenter);
    QFont font = ilblHome->font();
    font.setBold(true);
    ilblHome->setFont(font);
    ilblHome->SetGlowSize(2);
    ilblHome->SetLinkHint(false);
    ilblHome->SetVisited(false);
    ilblHome->SetVisitedColor(clPurple);
    ilblHome->SetNotVisitedColor(clBlue);
    ilblHome->SetOverColor(clRed);
    ilblHome->SetLink(HomePage());
    // The label says nothing when its link does not open; the window does, with the address,
    // so that the user can open it by hand.
    ilblHome->OnLinkFailed = [](TInternetLabel *Sender) {
        PresentMessageBox({TBoxKind::PlainBox,
                           TBoxIcon::Information,
                           QStringLiteral("Twinsift"),
                           {},
                           QStringLiteral("Nothing on this desktop could open the home page:\n") +
                               Sender->Link()});
    };
}

void TfrmTwinsift::CreateLogPane() {
    Panel2 = Named(new TPanel(this), "Panel2");
    Label1 = NewLabel(Panel2, "Label1", QStringLiteral("Log :"));
    Log = Named(new TRichLog(Panel2), "Log");
    // The log's own font: the window's family at 8 points, for every style the log defines.
    Log->setFont(font());
    Log->SetMaxLength(TRichLog::DefaultMaxLength);
    Log->setWrapMode(QsciScintilla::WrapNone);
    Log->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0UL);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log shows its last line after every command that wrote to it, but leaves alone a user
    // who scrolled up to read.
    Log->SetAutoScroll(false);
    new TLogFollower(*Log);

    auto *layout = new TDockLayout(Panel2);
    layout->AddWidget(Label1, TDock::Top, -1, LabelMargins);
    layout->AddWidget(Log, TDock::Fill);
}

void TfrmTwinsift::CreateInputPanel() {
    pnlInput = Named(new TPanel(this), "pnlInput");
    CreateSearchBar();

    GridPanel = Named(new TPanel(pnlInput, QStringLiteral("GridPanel")), "GridPanel");
    CreateLeftColumn();
    CreateRightColumn();
    // Two columns of half the width each, however wide the window.
    auto *grid = new QGridLayout(GridPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (TPanel *column : {Panel4, Panel1})
        column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(Panel4, 0, 0);
    grid->addWidget(Panel1, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    auto *layout = new TDockLayout(pnlInput);
    layout->AddWidget(pnlPretty, TDock::Bottom, 40);
    layout->AddWidget(GridPanel, TDock::Fill);
}

void TfrmTwinsift::CreateSearchBar() {
    pnlPretty = Named(new TPanel(pnlInput), "pnlPretty");
    chkCase = Named(new QCheckBox(QStringLiteral("Case sensitive"), pnlPretty), "chkCase");
    chkCase->setToolTip(QStringLiteral("Compare text case sensitivelly. \r\nFor example: "
                                       "Alice@example.com will not be considered a duplicate of "
                                       "alice@example.com"));
    btnStart = NewButton(pnlPretty, "btnStart", QStringLiteral("Find duplicates"));

    auto *layout = new TAnchorLayout(pnlPretty, SearchBarDesign);
    // The system font may need more room than the designed 92 pixels: the box then widens to
    // the left, keeping its right edge.
    const int caseWidth = std::max(92, chkCase->sizeHint().width());
    layout->AddWidget(chkCase, {618 - caseWidth, 9, caseWidth, 17}, akRight);
    // Floats horizontally so that it stays near the middle of the bar.
    layout->AddWidget(btnStart, {258, 4, 107, 33}, akBottom);
}

void TfrmTwinsift::CreateLeftColumn() {
    Panel4 = Named(new TPanel(GridPanel, QStringLiteral("Panel4")), "Panel4");
    lblInpLeft = NewLabel(Panel4, "lblInpLeft", QStringLiteral("Search these items"));
    lboxLeft = NewList(Panel4, "lboxLeft", popLeft);
    lboxLeft->setToolTip(QStringLiteral("Duplicate items will be removed from this list."));
    // The label names the list for screen readers.
    lblInpLeft->setBuddy(lboxLeft);

    Panel5 = Named(new TPanel(Panel4), "Panel5");
    btnLoadLeft = NewButton(Panel5, "btnLoadLeft", QStringLiteral("Load..."));
    btnSave = NewButton(Panel5, "btnSave", QStringLiteral("Save"));
    btnSave->setToolTip(QStringLiteral("Save to original file"));
    btnRemDupes = NewButton(Panel5, "btnRemDupes", QStringLiteral("Rem dupes"));
    btnRemDupes->setToolTip(
        QStringLiteral("Remove duplicates.\r\nIf you apply this optimization the program will "
                       "work much faster."));
    Button1 = NewButton(Panel5, "Button1", QStringLiteral("Sort"));
    Button1->setToolTip(
        QStringLiteral("Sort the lists.\r\nIf you apply this optimization the program will work "
                       "much faster."));
    Button2 = NewButton(Panel5, "Button2", QStringLiteral("Trim"));
    Button2->setToolTip(
        QStringLiteral("Trim empty spaces and control caracters at the begining/end of each line"));

    auto *bar = new TAnchorLayout(Panel5, LeftBarDesign);
    bar->AddWidget(btnLoadLeft, {3, 5, 75, 25}, akLeft | akTop);
    bar->AddWidget(btnSave, {3, 29, 75, 25}, akLeft | akTop);
    bar->AddWidget(btnRemDupes, {240, 30, 64, 22}, akRight);
    bar->AddWidget(Button1, {239, 7, 64, 22}, akRight);
    bar->AddWidget(Button2, {169, 20, 64, 22}, akRight);

    auto *layout = new TDockLayout(Panel4);
    layout->AddWidget(lblInpLeft, TDock::Top, -1, LabelMargins);
    layout->AddWidget(Panel5, TDock::Bottom, 57);
    layout->AddWidget(lboxLeft, TDock::Fill);
}

void TfrmTwinsift::CreateRightColumn() {
    Panel1 = Named(new TPanel(GridPanel, QStringLiteral("Panel1")), "Panel1");
    lblInpRight = NewLabel(Panel1, "lblInpRight", QStringLiteral("Against:"));
    lboxRight = NewList(Panel1, "lboxRight", popRight);
    lblInpRight->setBuddy(lboxRight);
    RightMisses = new TMissMarks(*lboxRight);

    Panel3 = Named(new TPanel(Panel1), "Panel3");
    btnLoadRight = NewButton(Panel3, "btnLoadRight", QStringLiteral("Load..."));
    auto *bar = new TAnchorLayout(Panel3, RightBarDesign);
    bar->AddWidget(btnLoadRight, {4, 9, 75, 25}, akLeft | akTop);

    auto *layout = new TDockLayout(Panel1);
    layout->AddWidget(lblInpRight, TDock::Top, -1, LabelMargins);
    layout->AddWidget(Panel3, TDock::Bottom, 43);
    layout->AddWidget(lboxRight, TDock::Fill);
}

void TfrmTwinsift::CreateDialogs() {
    OpenDialog = NewFileDialog(this, "OpenDialog", QFileDialog::AcceptOpen);
    SaveDialog = NewFileDialog(this, "SaveDialog", QFileDialog::AcceptSave);
}

void TfrmTwinsift::CreateMenus() {
    popLeft = Named(new QMenu(this), "popLeft");
    mnuCopyLeft = Named(popLeft->addAction(QStringLiteral("Copy")), "mnuCopyLeft");
    mnuPasteLeft = Named(popLeft->addAction(QStringLiteral("Paste")), "mnuPasteLeft");
    popLeft->addSeparator();
    mnuSaveAsLeft = Named(popLeft->addAction(QStringLiteral("Save as...")), "mnuSaveAsLeft");
    popRight = Named(new QMenu(this), "popRight");
    mnuCopyRight = Named(popRight->addAction(QStringLiteral("Copy")), "mnuCopyRight");
    mnuPasteRight = Named(popRight->addAction(QStringLiteral("Paste")), "mnuPasteRight");
    popRight->addSeparator();
    mnuCopyNotFound =
        Named(popRight->addAction(QStringLiteral("Copy items not found")), "mnuCopyNotFound");
}

void TfrmTwinsift::SetTabOrder() {
    QWidget *const order[] = {chkCase, btnStart, lboxLeft,  btnLoadLeft,  btnSave, btnRemDupes,
                              Button1, Button2,  lboxRight, btnLoadRight, Log};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfrmTwinsift::FormCreate() {
    // The user's files are under the home folder, not where the program lies.
    OpenDialog->setDirectory(QDir::homePath());
    SaveDialog->setDirectory(QDir::homePath());
}
