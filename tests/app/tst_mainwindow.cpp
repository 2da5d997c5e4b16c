/*
 * Builds a new main window for every test and compares what it shows and does with values written
 * out here. Several data functions put a control's object name in the row's tag, and the paired
 * test looks the control up by that name, so renaming a control breaks its rows. Message boxes go
 * to a presenter that init installs, which collects them in boxes for the error tests to count and
 * read. Sizes and positions start from the designed client area, and changes that arrive later are
 * polled before exact checks follow. The last tests call the program folder functions directly and
 * need nothing from the window.
 */
#include "app/AppFolder.h"
#include "app/DockLayout.h"
#include "app/HandlerGuard.h"
#include "app/HomePage.h"
#include "app/Panel.h"
#include "app/Unit1.h"
#include "controls/InternetLabel.h"
#include "controls/VexilSplitter.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "core/Exception.h"
#include "core/MessageTexts.h"
#include "util/MessageBoxes.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

#include <climits>
#include <memory>
#include <new>
#include <stdexcept>

// The main window's composition, layout on resize, focus order, menus, dialogs, the error
// guard of its handlers and the program folder.
class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsExistByName_data();
    void controlsExistByName();
    void windowSettings();
    void listsUseTheWindowsFont();
    void captions_data();
    void captions();
    void hints_data();
    void hints();
    void caseHintGivesAnExample();
    void homeLink();
    void panelsHaveARaisedBevel_data();
    void panelsHaveARaisedBevel();
    void designedGeometry_data();
    void designedGeometry();
    void windowIsNeverNarrowerThan580();
    void heightStopsAtTheMinimum();
    void resizeKeepsTheDesign_data();
    void resizeKeepsTheDesign();
    void logPaneWidthIsChangeable();
    void listSettings_data();
    void listSettings();
    void logSettings();
    void tabOrder();
    void focusStartsInTheLeftList();
    void listsAreNamedByTheirLabels();
    void contextMenusOfferCopyAndPaste_data();
    void contextMenusOfferCopyAndPaste();
    void fileDialogs_data();
    void fileDialogs();
    void inputPanelDoubleClick_data();
    void inputPanelDoubleClick();
    void errorBoxText_data();
    void errorBoxText();
    void guardShowsTheErrorBox_data();
    void guardShowsTheErrorBox();
    void startButtonErrorReachesTheErrorBox();
    void folderOfExecutable_data();
    void folderOfExecutable();
    void pathTooLong_data();
    void pathTooLong();
    void appFolderIsTheProgramFolder();

private:
    // The search covers all descendants, not just direct children. It gives null when no object
    // has the name or the one that has it is of another type, so the tests verify the result
    // before using it.
    template <typename T = QWidget> T *control(const QString &name) const {
        return window->findChild<T *>(name);
    }
    // Waits until the window really has the size, as the window system may apply it later. The
    // size must not be below the window's minimum, or the wait runs out and fails.
    void resizeWindow(const QSize &size);

    std::unique_ptr<TfrmTwinsift> window;
    // The boxes requested since init, in order. They are only recorded, so no test has to close
    // one.
    QList<TMessageBoxRequest> boxes;
    TMessageBoxPresenter previousPresenter;
};

void tst_MainWindow::init() {
    boxes.clear();
    // The presenter is in place before the window is built, so a box requested by the constructor
    // is recorded too; windowSettings relies on that.
    previousPresenter = SetMessageBoxPresenter(
        [this](const TMessageBoxRequest &request) { boxes.append(request); });
    window = std::make_unique<TfrmTwinsift>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_MainWindow::cleanup() {
    // The window is destroyed while the recording presenter is still installed. Only then does the
    // previous one come back, so nothing keeps calling into this test object.
    window.reset();
    SetMessageBoxPresenter(std::move(previousPresenter));
}

void tst_MainWindow::resizeWindow(const QSize &size) {
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
}

// The row's tag is the control's object name. The columns give the object name of its direct
// parent and its exact class.
void tst_MainWindow::controlsExistByName_data() {
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QString>("className");

    const auto row = [](const char *name, const char *parent, const char *className) {
        QTest::newRow(name) << QString::fromLatin1(parent) << QString::fromLatin1(className);
    };
    row("ilblHome", "frmTwinsift", "TInternetLabel");
    row("Panel2", "frmTwinsift", "TPanel");
    row("Label1", "Panel2", "QLabel");
    row("Log", "Panel2", "TRichLog");
    row("Splitter", "frmTwinsift", "TVexilSplitter");
    row("pnlInput", "frmTwinsift", "TPanel");
    row("pnlPretty", "pnlInput", "TPanel");
    row("chkCase", "pnlPretty", "QCheckBox");
    row("btnStart", "pnlPretty", "QPushButton");
    row("GridPanel", "pnlInput", "TPanel");
    row("Panel4", "GridPanel", "TPanel");
    row("lblInpLeft", "Panel4", "QLabel");
    row("lboxLeft", "Panel4", "TVexilMemo");
    row("Panel5", "Panel4", "TPanel");
    row("btnLoadLeft", "Panel5", "QPushButton");
    row("btnSave", "Panel5", "QPushButton");
    row("btnRemDupes", "Panel5", "QPushButton");
    row("Button1", "Panel5", "QPushButton");
    row("Button2", "Panel5", "QPushButton");
    row("Panel1", "GridPanel", "TPanel");
    row("lblInpRight", "Panel1", "QLabel");
    row("lboxRight", "Panel1", "TVexilMemo");
    row("Panel3", "Panel1", "TPanel");
    row("btnLoadRight", "Panel3", "QPushButton");
    row("OpenDialog", "frmTwinsift", "QFileDialog");
    row("SaveDialog", "frmTwinsift", "QFileDialog");
    row("popLeft", "frmTwinsift", "QMenu");
    row("mnuCopyLeft", "popLeft", "QAction");
    row("mnuPasteLeft", "popLeft", "QAction");
    row("popRight", "frmTwinsift", "QMenu");
    row("mnuCopyRight", "popRight", "QAction");
    row("mnuPasteRight", "popRight", "QAction");
}

void tst_MainWindow::controlsExistByName() {
    QFETCH(QString, parentName);
    QFETCH(QString, className);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    // Searching for plain QObjects finds widgets, menus, actions and dialogs alike. Asking for all
    // of them, not the first, makes a name used twice fail.
    const QList<QObject *> found = window->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    // The meta-object names the object's own class, so a control that became a subclass with its
    // own Q_OBJECT fails here, although a cast to the old class would still succeed.
    QCOMPARE(QString::fromLatin1(found.front()->metaObject()->className()), className);
    QVERIFY(found.front()->parent());
    QCOMPARE(found.front()->parent()->objectName(), parentName);

    // The window's public members must point at the very objects found by name. A row added to the
    // data needs an entry here as well: value() gives null for an unknown name, which never equals
    // the object found.
    const QHash<QString, QObject *> members{
        {"ilblHome", window->ilblHome},
        {"Panel2", window->Panel2},
        {"Label1", window->Label1},
        {"Log", window->Log},
        {"Splitter", window->Splitter},
        {"pnlInput", window->pnlInput},
        {"pnlPretty", window->pnlPretty},
        {"chkCase", window->chkCase},
        {"btnStart", window->btnStart},
        {"GridPanel", window->GridPanel},
        {"Panel4", window->Panel4},
        {"lblInpLeft", window->lblInpLeft},
        {"lboxLeft", window->lboxLeft},
        {"Panel5", window->Panel5},
        {"btnLoadLeft", window->btnLoadLeft},
        {"btnSave", window->btnSave},
        {"btnRemDupes", window->btnRemDupes},
        {"Button1", window->Button1},
        {"Button2", window->Button2},
        {"Panel1", window->Panel1},
        {"lblInpRight", window->lblInpRight},
        {"lboxRight", window->lboxRight},
        {"Panel3", window->Panel3},
        {"btnLoadRight", window->btnLoadRight},
        {"OpenDialog", window->OpenDialog},
        {"SaveDialog", window->SaveDialog},
        {"popLeft", window->popLeft},
        {"mnuCopyLeft", window->mnuCopyLeft},
        {"mnuPasteLeft", window->mnuPasteLeft},
        {"popRight", window->popRight},
        {"mnuCopyRight", window->mnuCopyRight},
        {"mnuPasteRight", window->mnuPasteRight},
    };
    QCOMPARE(members.value(name), found.front());
}

void tst_MainWindow::windowSettings() {
    QCOMPARE(window->objectName(), QStringLiteral("frmTwinsift"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Twinsift"));
    // The geometry tests measure from this size, so they depend on the window opening with it.
    QCOMPARE(window->size(), QSize(850, 684));
    QCOMPARE(window->minimumWidth(), 580);
    // Low enough for any screen, high enough for the lists (tst_windowlayout).
    QVERIFY(window->minimumHeight() > 0 && window->minimumHeight() < 300);
    QCOMPARE(window->font().pointSize(), 8);
    QVERIFY(!window->chkCase->isChecked());
    QVERIFY(window->lboxLeft->Text().isEmpty());
    QVERIFY(window->lboxRight->Text().isEmpty());
    QVERIFY(window->Log->Lines().Text().isEmpty());
    // Creating the window raised no error.
    QVERIFY(boxes.isEmpty());
}

void tst_MainWindow::listsUseTheWindowsFont() {
    for (TVexilMemo *list : {window->lboxLeft, window->lboxRight}) {
        QCOMPARE(list->font(), window->font());
        QCOMPARE(list->font().pointSize(), 8);
        // The list's rows are as high as the font's line spacing, with nothing added between them.
        QCOMPARE(list->RowHeight(), QFontMetrics(window->font()).lineSpacing());
        // FontHeight is the negative pixel size: a font that resolves to 11 pixels gives -11.
        // QFontInfo is asked because the font is set in points, and QFont::pixelSize() is then -1.
        QCOMPARE(list->FontHeight(), -QFontInfo(window->font()).pixelSize());
    }
}

void tst_MainWindow::captions_data() {
    QTest::addColumn<QString>("caption");

    const auto row = [](const char *name, const char *caption) {
        QTest::newRow(name) << QString::fromLatin1(caption);
    };
    row("ilblHome", "Home");
    row("Label1", "Log :");
    row("lblInpLeft", "Search these items");
    row("lblInpRight", "Against:");
    row("chkCase", "Case sensitive");
    row("btnStart", "Find duplicates");
    row("btnLoadLeft", "Load...");
    row("btnSave", "Save");
    row("btnRemDupes", "Rem dupes");
    row("Button1", "Sort");
    row("Button2", "Trim");
    row("btnLoadRight", "Load...");
    // These three panels carry their own names as captions, while the other panels below have
    // empty ones. The test reads the property, not what is painted.
    row("GridPanel", "GridPanel");
    row("Panel4", "Panel4");
    row("Panel1", "Panel1");
    row("Panel2", "");
    row("Panel3", "");
    row("Panel5", "");
    row("pnlInput", "");
    row("pnlPretty", "");
    row("mnuCopyLeft", "Copy");
    row("mnuPasteLeft", "Paste");
    row("mnuCopyRight", "Copy");
    row("mnuPasteRight", "Paste");
}

void tst_MainWindow::captions() {
    QFETCH(QString, caption);
    QObject *object = window->findChild<QObject *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(object);

    // Each kind of control keeps its caption behind another getter. QAbstractButton covers both
    // the push buttons and the check box; a row naming some other kind of object fails instead of
    // comparing an empty text.
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(object))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(object))
        shown = button->text();
    else if (auto *panel = qobject_cast<TPanel *>(object))
        shown = panel->Caption();
    else if (auto *action = qobject_cast<QAction *>(object))
        shown = action->text();
    else
        QFAIL("no caption for this kind of control");
    QCOMPARE(shown, caption);
}

void tst_MainWindow::hints_data() {
    QTest::addColumn<QString>("hint");

    // The second line shared by two hints. With it the hint of btnRemDupes is "Remove
    // duplicates.", a CR LF pair and this sentence, and it has to match to the letter.
    const QString faster =
        QStringLiteral("\r\nIf you apply this optimization the program will work much faster.");
    QTest::newRow("lboxLeft") << QStringLiteral("Duplicate items will be removed from this list.");
    QTest::newRow("lboxRight") << QString();
    // The keys of a command follow its hint.
    QTest::newRow("btnSave") << QStringLiteral("Save to original file (Ctrl+S)");
    QTest::newRow("btnRemDupes") << QStringLiteral("Remove duplicates.") + faster;
    QTest::newRow("Button1") << QStringLiteral("Sort the lists.") + faster;
    QTest::newRow("Button2") << QStringLiteral(
        "Trim empty spaces and control caracters at the begining/end of each line");
    QTest::newRow("btnStart") << QStringLiteral("Ctrl+Enter, F5");
    QTest::newRow("btnLoadLeft") << QStringLiteral("Ctrl+O");
    // An empty string asserts that the control has no hint at all. This button is captioned
    // "Load..." like the left one, but the left one alone shows a key.
    QTest::newRow("btnLoadRight") << QString();
    QTest::newRow("Log") << QString();
}

void tst_MainWindow::hints() {
    QFETCH(QString, hint);
    QWidget *widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), hint);
}

void tst_MainWindow::caseHintGivesAnExample() {
    // The hint is two lines separated by CR LF. The first ends in a blank, which the comparison
    // includes.
    const QStringList lines = window->chkCase->toolTip().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Compare text case sensitivelly. "));
    // The example is checked by its form, not its exact words: two addresses without blanks, the
    // first containing an @. The anchors allow nothing before or after the sentence.
    static const QRegularExpression example(
        QStringLiteral("^For example: (\\S+@\\S+) will not be considered a duplicate of (\\S+)$"));
    const QRegularExpressionMatch match = example.match(lines[1]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[1]));
    const QString address = match.captured(1);
    QVERIFY(address.front().isUpper());
    // The second address is the first with only its first letter lowered, as in Ann@host and
    // ann@host, so the two differ by case alone. The pattern needs a character before the @, so
    // there is a first letter to read.
    QCOMPARE(match.captured(2), address.front().toLower() + address.mid(1));
}

void tst_MainWindow::homeLink() {
    // The mouse over the link and away again: the link shows its hover colour while the mouse
    // is over it, wherever the window happened to open.
    QTest::mouseMove(window->ilblHome);
    // The point lies in the input panel, well below the link, which ends above y 25.
    QTest::mouseMove(window.get(), QPoint(300, 300));
    const TInternetLabel *link = window->ilblHome;
    QCOMPARE(link->text(), QStringLiteral("Home"));
    QVERIFY(link->alignment() & Qt::AlignHCenter);
    QVERIFY(link->font().bold());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->Link(), HomePage());
}

void tst_MainWindow::panelsHaveARaisedBevel_data() {
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"Panel2", "pnlInput", "pnlPretty", "GridPanel", "Panel4", "Panel5", "Panel1", "Panel3"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_MainWindow::panelsHaveARaisedBevel() {
    QFETCH(QString, name);
    const auto *panel = control<TPanel>(name);
    QVERIFY(panel);
    QCOMPARE(panel->frameShape(), QFrame::Panel);
    QCOMPARE(panel->frameShadow(), QFrame::Raised);
    // The one-pixel bevel enters the expected geometry: children of a panel start at 1, and a
    // panel 625 wide has 623 left inside.
    QCOMPARE(panel->frameWidth(), 1);
}

void tst_MainWindow::designedGeometry_data() {
    QTest::addColumn<QRect>("geometry");

    // At the designed client size of 850 x 684, relative to the parent.
    QTest::newRow("ilblHome") << QRect(3, 3, 844, 19);
    // The columns add up to the client width, 625 + 3 + 222 = 850, and 25 + 659 = 684 is its
    // height.
    QTest::newRow("Panel2") << QRect(628, 25, 222, 659);
    QTest::newRow("Splitter") << QRect(625, 25, 3, 659);
    QTest::newRow("pnlInput") << QRect(0, 25, 625, 659);
    // The bar ends one pixel above the panel's bottom edge: 618 + 40 = 658, and the panel is 659
    // high.
    QTest::newRow("pnlPretty") << QRect(1, 618, 623, 40);
    QTest::newRow("btnStart") << QRect(258, 4, 107, 33);
    QTest::newRow("GridPanel") << QRect(1, 1, 623, 617);
    // GridPanel is 623 wide, which leaves 621 inside its bevel. The odd pixel goes to the left
    // column, 311 against 310, and each column's own bevel takes 2, so this bar is 309 wide and
    // Panel3 308.
    QTest::newRow("Panel5") << QRect(1, 557, 309, 57);
    QTest::newRow("btnLoadLeft") << QRect(3, 5, 75, 25);
    QTest::newRow("btnSave") << QRect(3, 29, 75, 25);
    QTest::newRow("btnRemDupes") << QRect(240, 30, 64, 22);
    QTest::newRow("Button1") << QRect(239, 7, 64, 22);
    QTest::newRow("Button2") << QRect(169, 20, 64, 22);
    QTest::newRow("Panel3") << QRect(1, 571, 308, 43);
    QTest::newRow("btnLoadRight") << QRect(4, 9, 75, 25);
}

void tst_MainWindow::designedGeometry() {
    QFETCH(QRect, geometry);
    const QWidget *widget = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

void tst_MainWindow::windowIsNeverNarrowerThan580() {
    // A width below the minimum is raised to it, so resizeWindow, which waits for the exact size
    // asked for, would fail here. The last step with 581 shows that 580 is a lower bound and not a
    // fixed width.
    window->resize(300, 684);
    QTRY_COMPARE(window->width(), 580);
    window->resize(579, 684);
    QTRY_COMPARE(window->width(), 580);
    resizeWindow({581, 684});
}

void tst_MainWindow::heightStopsAtTheMinimum() {
    window->resize(850, 60);
    QTRY_COMPARE(window->height(), window->minimumHeight());
    // The log pane starts at y 25, below the link, and still fills the rest of the lowest window.
    QCOMPARE(window->Panel2->height(), window->minimumHeight() - 25);
}

void tst_MainWindow::resizeKeepsTheDesign_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("logGivesWay");
    // The narrowest window narrows the log pane to keep the lists' room.
    QTest::newRow("narrowest") << QSize(580, 684) << true;
    QTest::newRow("narrow and low") << QSize(700, 400) << false;
    QTest::newRow("designed") << QSize(850, 684) << false;
    QTest::newRow("odd width") << QSize(853, 684) << false;
    QTest::newRow("wide") << QSize(1000, 700) << false;
    QTest::newRow("very wide and tall") << QSize(1700, 1100) << false;
}

void tst_MainWindow::resizeKeepsTheDesign() {
    QFETCH(QSize, size);
    QFETCH(bool, logGivesWay);
    // The gap between a control's right edge and its parent's. In the design btnRemDupes ends at
    // 240 + 64 = 304 in a bar 309 wide, which gives 5. QRect::right() would be one less than x
    // plus width.
    const auto distanceToRight = [](const QWidget *widget) {
        return widget->parentWidget()->width() - (widget->x() + widget->width());
    };
    // These controls move with the right edge of their bars. Their distances are taken here, at
    // the designed size, because after the resize there is nothing left to compare with.
    QList<QWidget *> rightAnchored{window->btnRemDupes, window->Button1, window->Button2,
                                   window->chkCase};
    QList<int> designedDistances;
    for (const QWidget *widget : rightAnchored)
        designedDistances.append(distanceToRight(widget));
    const QRect designedCase = window->chkCase->geometry();

    resizeWindow(size);

    // The log pane and the splitter keep their widths at the right edge.
    const int log = window->Panel2->width();
    QVERIFY(logGivesWay ? log > 0 && log < 222 : log == 222);
    // Worked for 1000 x 700: the log pane is at x 778 with width 222, the splitter at 775, and the
    // input panel is 775 wide. All three start at y 25 and are 675 high.
    QCOMPARE(window->Panel2->geometry(), QRect(size.width() - log, 25, log, size.height() - 25));
    QCOMPARE(window->Splitter->geometry(),
             QRect(size.width() - log - 3, 25, 3, size.height() - 25));
    QCOMPARE(window->pnlInput->geometry(),
             QRect(0, 25, size.width() - log - 3, size.height() - 25));

    // Two equal columns.
    QVERIFY(qAbs(window->lboxLeft->width() - window->lboxRight->width()) <= 1);
    QVERIFY(qAbs(window->Panel4->width() - window->Panel1->width()) <= 1);
    // Together the columns fill the grid panel except for its bevel of one pixel on each side.
    QCOMPARE(window->Panel4->width() + window->Panel1->width(), window->GridPanel->width() - 2);

    // The bars stay at the bottom with their heights.
    QCOMPARE(window->Panel5->y() + 57, window->Panel4->height() - 1);
    QCOMPARE(window->Panel3->y() + 43, window->Panel1->height() - 1);
    QCOMPARE(window->pnlPretty->y() + 40, window->pnlInput->height() - 1);

    for (qsizetype i = 0; i < rightAnchored.size(); ++i)
        QCOMPARE(distanceToRight(rightAnchored[i]), designedDistances[i]);
    // The check box follows the right edge, so only its x may change.
    QCOMPARE(window->chkCase->size(), designedCase.size());
    QCOMPARE(window->chkCase->y(), designedCase.y());
    QCOMPARE(window->btnLoadLeft->pos(), QPoint(3, 5));
    QCOMPARE(window->btnSave->pos(), QPoint(3, 29));
    QCOMPARE(window->btnLoadRight->pos(), QPoint(4, 9));

    // The centre of "Find duplicates" keeps its relative place in the bar designed 623 wide.
    const int centre = 258 + 107 / 2;
    QCOMPARE(window->btnStart->geometry(),
             QRect(centre * window->pnlPretty->width() / 623 - 107 / 2, 4, 107, 33));
}

void tst_MainWindow::logPaneWidthIsChangeable() {
    auto *layout = qobject_cast<TDockLayout *>(window->layout());
    QVERIFY(layout);
    QCOMPARE(layout->Extent(window->Panel2), 222);
    layout->SetExtent(window->Panel2, 300);
    // The layout may apply the new extent later, so the width is awaited once and the rest read
    // directly. Of 850 pixels the pane now takes 300, so it starts at 550, and the splitter's 3
    // pixels leave 547 to the input panel.
    QTRY_COMPARE(window->Panel2->width(), 300);
    QCOMPARE(window->Panel2->x(), 550);
    QCOMPARE(window->Splitter->x(), 547);
    QCOMPARE(window->pnlInput->width(), 547);
    QVERIFY(qAbs(window->lboxLeft->width() - window->lboxRight->width()) <= 1);
}

void tst_MainWindow::listSettings_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("left") << QStringLiteral("lboxLeft");
    QTest::newRow("right") << QStringLiteral("lboxRight");
}

void tst_MainWindow::listSettings() {
    QFETCH(QString, name);
    auto *list = control<TVexilMemo>(name);
    QVERIFY(list);
    QCOMPARE(list->TypeMode(), tmInsert);
    QCOMPARE(list->HideSelection(), false);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The list is still empty here, so the vertical bar shows even with nothing to scroll.
    QVERIFY(list->verticalScrollBar()->isVisible());
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!list->horizontalScrollBar()->isVisible());

    // A long item shows on several rows but stays one item; a short one takes one row.
    const QString item = QStringLiteral("word ").repeated(200);
    list->SetText(item + "\r\nshort");
    QCOMPARE(list->Lines().Count(), 2);
    QVERIFY(list->RowsOfLine(0) > 1);
    QCOMPARE(list->RowsOfLine(1), 1);
    // The item comes back whole, including the blank at its end, so wrapping has put no line break
    // into the text.
    QCOMPARE(list->Lines().Get(0), item);
}

void tst_MainWindow::logSettings() {
    const TRichLog *log = window->Log;
    QCOMPARE(log->wrapMode(), QsciScintilla::WrapNone);
    QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(log->verticalScrollBar()->isVisible());
    // Scintilla has a horizontal scroll bar setting of its own, apart from the widget's policy; 0
    // means it is off.
    QCOMPARE(log->SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR), 0L);
    QCOMPARE(log->MaxLength(), 2147483632);
    // The window's family at 8 points, also for the text Scintilla draws.
    QCOMPARE(log->font().family(), window->font().family());
    QCOMPARE(log->font().pointSize(), 8);
    // Scintilla keeps a size per style in fractions of a point, so the widget's font() alone does
    // not prove what is drawn. Style 0 must hold 8 times the multiplier.
    QCOMPARE(log->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, 0UL),
             8L * QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER);
}

void tst_MainWindow::tabOrder() {
    // Only an active window has a focus widget. Without the wait, focusWidget() could still be
    // null when the keys are sent.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->chkCase->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->chkCase);

    const QStringList order{"btnStart", "lboxLeft", "btnLoadLeft", "btnSave",      "btnRemDupes",
                            "Button1",  "Button2",  "lboxRight",   "btnLoadRight", "Log"};
    for (const QString &next : order) {
        // The key goes to whatever has the focus now, so each step starts where the last one
        // ended, and a wrong stop is reported at the first control that differs. The lists and the
        // log are editors, so this also shows that Tab leaves them instead of being typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }

    // The order is a ring: backwards from the first control comes the last.
    window->chkCase->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->chkCase);
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier.
    QTest::keyClick(window->chkCase, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), window->Log);
}

void tst_MainWindow::focusStartsInTheLeftList() {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // No test code sets the focus here, so it comes from the window itself. The typed word then
    // shows that the list takes input without a click.
    QTRY_COMPARE(QApplication::focusWidget(), window->lboxLeft);
    QTest::keyClicks(QApplication::focusWidget(), "hello");
    QCOMPARE(window->lboxLeft->Text(), QStringLiteral("hello"));
}

// Screen readers name each list after the label above it and describe it by its hint.
void tst_MainWindow::listsAreNamedByTheirLabels() {
    QAccessibleInterface *left = QAccessible::queryAccessibleInterface(window->lboxLeft);
    QAccessibleInterface *right = QAccessible::queryAccessibleInterface(window->lboxRight);
    // These texts are the same as in captions_data and hints_data; a changed label or hint has to
    // be changed in both places.
    QCOMPARE(left->text(QAccessible::Name), QStringLiteral("Search these items"));
    QCOMPARE(left->text(QAccessible::Description),
             QStringLiteral("Duplicate items will be removed from this list."));
    QCOMPARE(right->text(QAccessible::Name), QStringLiteral("Against:"));
    QCOMPARE(left->role(), QAccessible::EditableText);
}

// The row's tag names the list. The two string lists run in step, one entry per menu action, and
// the separator is an empty string in both.
void tst_MainWindow::contextMenusOfferCopyAndPaste_data() {
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QStringList>("actionNames");
    QTest::addColumn<QStringList>("texts");
    // The left list can also be saved to another file; a separator has no name.
    QTest::newRow("lboxLeft") << QStringLiteral("popLeft")
                              << QStringList{"mnuCopyLeft", "mnuPasteLeft", "", "mnuSaveAsLeft"}
                              << QStringList{"Copy", "Paste", "", "Save as..."};
    // The right list also gives the items the last search did not find.
    QTest::newRow("lboxRight") << QStringLiteral("popRight")
                               << QStringList{"mnuCopyRight", "mnuPasteRight", "",
                                              "mnuCopyNotFound"}
                               << QStringList{"Copy", "Paste", "", "Copy items not found"};
}

void tst_MainWindow::contextMenusOfferCopyAndPaste() {
    QFETCH(QString, menuName);
    QFETCH(QStringList, actionNames);
    QFETCH(QStringList, texts);
    auto *list = control<TVexilMemo>(QString::fromLatin1(QTest::currentDataTag()));
    auto *menu = control<QMenu>(menuName);
    QVERIFY(list);
    QVERIFY(menu);
    QCOMPARE(list->PopupMenu(), menu);

    QStringList shown;
    QStringList names;
    // The actions come in menu order, so the comparisons cover the order and the absence of
    // further entries as well as the texts.
    for (const QAction *action : menu->actions()) {
        shown.append(action->text());
        names.append(action->objectName());
    }
    QCOMPARE(shown, texts);
    QCOMPARE(names, actionNames);

    // A right-click opens that menu, not the editor's own.
    const QPoint inside = list->viewport()->rect().center();
    // The event is sent to the viewport, the child on which the mouse really lands, and carries
    // the same point in global coordinates as well.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside,
                                 list->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(list->viewport(), &rightClick);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), menu);
    // An open popup takes mouse and keyboard input, so it is closed before the test ends.
    menu->close();
}

void tst_MainWindow::fileDialogs_data() {
    QTest::addColumn<QFileDialog::AcceptMode>("mode");
    QTest::newRow("OpenDialog") << QFileDialog::AcceptOpen;
    QTest::newRow("SaveDialog") << QFileDialog::AcceptSave;
}

void tst_MainWindow::fileDialogs() {
    QFETCH(QFileDialog::AcceptMode, mode);
    const auto *dialog = control<QFileDialog>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), mode);
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    // The dialog adds this ending to a name typed without one, so "list" becomes "list.txt".
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
    QCOMPARE(dialog->nameFilters(), (QStringList{"Text files (*.txt)", "All files (*)"}));
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Text files (*.txt)"));
    // With this option the dialog does not ask before an existing file is chosen.
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));
    QVERIFY(!dialog->isVisible());
    // Both start in the user's home folder, where the user's files are.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
}

void tst_MainWindow::inputPanelDoubleClick_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("reachesInputPanel");

    // Stands for the centre of the target, which is known only once the widget exists. No point
    // inside a widget has negative coordinates.
    const QPoint centre(-1, -1);
    // Column 0 belongs to the panel's bevel, where no child lies. The next row uses the last pixel
    // of the panel of 625 x 659 for the same reason.
    QTest::newRow("left edge of the input panel") << "pnlInput" << QPoint(0, 300) << true;
    QTest::newRow("bottom right corner") << "pnlInput" << QPoint(624, 658) << true;
    QTest::newRow("left list") << "lboxLeft" << centre << false;
    QTest::newRow("right list") << "lboxRight" << centre << false;
    QTest::newRow("label above the left list") << "lblInpLeft" << centre << false;
    QTest::newRow("Find duplicates") << "btnStart" << centre << false;
    QTest::newRow("check box") << "chkCase" << centre << false;
    // Free space between btnLoadLeft, which ends at x 78, and Button2, which starts at 169.
    QTest::newRow("bare part of the left button bar") << "Panel5" << QPoint(120, 10) << false;
    QTest::newRow("bare part of the search bar") << "pnlPretty" << QPoint(100, 20) << false;
}

void tst_MainWindow::inputPanelDoubleClick() {
    QFETCH(QString, target);
    QFETCH(QPoint, point);
    QFETCH(bool, reachesInputPanel);

    QWidget *widget = control(target);
    QVERIFY(widget);
    // In a scroll area the mouse events arrive at the viewport, so the click has to go there.
    if (auto *list = qobject_cast<TVexilMemo *>(widget))
        widget = list->viewport();
    if (point == QPoint(-1, -1))
        point = widget->rect().center();
    // The event goes straight to the given widget, even if a child covers the point. The check
    // makes sure that a user's click there would reach the same widget.
    QVERIFY(!widget->childAt(point));

    QSignalSpy doubleClicks(window->pnlInput, &TPanel::DoubleClicked);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
    // Qt passes a mouse event that a widget ignores on to its parent. The rows expecting 0 show
    // that double-clicks on the controls and bars inside do not count as double-clicks on the
    // input panel.
    QCOMPARE(doubleClicks.count(), reachesInputPanel ? 1 : 0);
}

// A period is added only if the last character's code is above that of the period, 2E. A slash is
// 2F and gets one, a hyphen is 2D and gets none; digits, letters and the question mark lie above,
// quotes, commas, blanks and line breaks below. A final period is not doubled, and an empty
// message stays empty.
void tst_MainWindow::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("period already") << "Done."
                                    << "Done.";
    QTest::newRow("question mark is above the period") << "Why?"
                                                       << "Why?.";
    QTest::newRow("slash is above the period") << "Cannot open /tmp/"
                                               << "Cannot open /tmp/.";
    QTest::newRow("digit") << "Error 5"
                           << "Error 5.";
    QTest::newRow("hyphen is below the period") << "a-"
                                                << "a-";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("double quote") << "Cannot open \"x\""
                                  << "Cannot open \"x\"";
    QTest::newRow("blank") << "trailing "
                           << "trailing ";
    QTest::newRow("line break") << "two\r\n"
                                << "two\r\n";
    QTest::newRow("accented letter") << "Fichier créé"
                                     << "Fichier créé.";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_MainWindow::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

// Tells the handler in guardShowsTheErrorBox what to throw, as the three exceptions have unrelated
// types and cannot share one data column.
enum class TThrown { OurError, StandardError, OutOfMemory };

void tst_MainWindow::guardShowsTheErrorBox_data() {
    QTest::addColumn<TThrown>("thrown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("our error") << TThrown::OurError << "Cannot open file \"/x\". No such file"
                               << "Cannot open file \"/x\". No such file.";
    QTest::newRow("our error ending in a period")
        << TThrown::OurError << "Text exceeds memo capacity."
        << "Text exceeds memo capacity.";
    QTest::newRow("standard error") << TThrown::StandardError << "vector too long"
                                    << "vector too long.";
    // The message column is not used for this row: std::bad_alloc takes no text, so the words
    // shown come from the guard.
    QTest::newRow("out of memory") << TThrown::OutOfMemory << ""
                                   << "Out of memory.";
}

void tst_MainWindow::guardShowsTheErrorBox() {
    QFETCH(TThrown, thrown);
    QFETCH(QString, message);
    QFETCH(QString, shown);

    int runs = 0;
    // The panel owns the button, so it is deleted with the window.
    auto *button = new QPushButton(QStringLiteral("Fail"), window->pnlPretty);
    // A child added to a parent that is already visible stays hidden until it is shown, and a
    // hidden button could not be clicked.
    button->show();
    QObject::connect(button, &QPushButton::clicked, window.get(), Guarded([&] {
                         // Counted before the throw, so runs tells whether the handler was entered
                         // even though it never returns normally.
                         ++runs;
                         // Every case leaves by throwing, so none falls through into the next.
                         switch (thrown) {
                         case TThrown::OurError:
                             throw Exception(message);
                         case TThrown::StandardError:
                             throw std::length_error(message.toStdString());
                         case TThrown::OutOfMemory:
                             throw std::bad_alloc();
                         }
                     }));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].Kind, TBoxKind::PlainBox);
    QCOMPARE(boxes[0].Icon, TBoxIcon::Error);
    QCOMPARE(boxes[0].Caption, QStringLiteral("Twinsift"));
    QVERIFY(boxes[0].Title.isEmpty());
    QCOMPARE(boxes[0].Text, shown);

    // The window goes on working, and so does the failed command.
    QVERIFY(window->isVisible());
    QTest::keyClicks(window->lboxLeft, QStringLiteral("still typing"));
    QCOMPARE(window->lboxLeft->Text(), QStringLiteral("still typing"));
    // A second click must run the handler again and give a second box, so the first exception has
    // neither cut the connection nor used up the guard.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 2);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].Text, shown);
}

void tst_MainWindow::startButtonErrorReachesTheErrorBox() {
    QStringList right;
    for (int i = 0; i < 25; ++i)
        right.append(QStringLiteral("item %1").arg(i));
    // Only the right list is filled. The left one stays empty, and the search must still reach the
    // progress hook.
    window->lboxRight->Lines().Assign(right);
    window->SearchProgressInterval = 0;
    // The hook runs inside the search, so its exception has to travel out of the search and
    // through the button's handler before it becomes a box.
    window->SearchProgressHook = [](int) { throw Exception(QStringLiteral("Progress failed")); };

    QTest::mouseClick(window->btnStart, Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].Caption, QStringLiteral("Twinsift"));
    QCOMPARE(boxes[0].Icon, TBoxIcon::Error);
    QCOMPARE(boxes[0].Text, QStringLiteral("Progress failed."));
    // The title reads "Done" even though the search was broken off by the exception.
    QCOMPARE(window->windowTitle(), QStringLiteral("Done"));
    QVERIFY(window->isVisible());
}

// The result keeps exactly one separator at its end. Doubled separators before the program's name
// shrink to one, "/opt//twinsift" giving "/opt/", and the root stays "/". A bare name has no
// folder and gives an empty string, not "/".
void tst_MainWindow::folderOfExecutable_data() {
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<QString>("folder");

    QTest::newRow("ordinary") << "/usr/bin/twinsift"
                              << "/usr/bin/";
    QTest::newRow("root") << "/twinsift"
                          << "/";
    QTest::newRow("root written twice") << "//twinsift"
                                        << "/";
    QTest::newRow("doubled separator") << "/opt//twinsift"
                                       << "/opt/";
    QTest::newRow("blanks and accents") << "/home/zoë/My Tools/twinsift"
                                        << "/home/zoë/My Tools/";
    QTest::newRow("no folder part") << "twinsift"
                                    << "";
}

void tst_MainWindow::folderOfExecutable() {
    QFETCH(QString, exePath);
    QFETCH(QString, folder);
    QCOMPARE(FolderOfExecutable(exePath), folder);
}

void tst_MainWindow::pathTooLong_data() {
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<bool>("tooLong");

    // The path and its terminating NUL must fit in PATH_MAX bytes.
    QTest::newRow("one byte short of the limit")
        << QStringLiteral("/") + QString(PATH_MAX - 2, u'a') << false;
    QTest::newRow("at the limit") << QStringLiteral("/") + QString(PATH_MAX - 1, u'a') << true;
    QTest::newRow("far beyond") << QStringLiteral("/") + QString(3 * PATH_MAX, u'a') << true;
    QTest::newRow("two-byte characters that fit")
        << QStringLiteral("/") + QString((PATH_MAX - 2) / 2, u'é') << false;
    // Each é takes two bytes in UTF-8. With a PATH_MAX of 4096 this is 1 + 2 * 2048 = 4097 bytes
    // but only 2049 characters, so a limit counted in characters would let it through.
    QTest::newRow("two-byte characters counted in bytes")
        << QStringLiteral("/") + QString(PATH_MAX / 2, u'é') << true;
}

void tst_MainWindow::pathTooLong() {
    QFETCH(QString, exePath);
    QFETCH(bool, tooLong);

    try {
        // Every path in the data has its only separator at the front, so the folder is the root
        // whatever the length of the name.
        QCOMPARE(FolderOfExecutable(exePath), QStringLiteral("/"));
        // Reached only if nothing was thrown, so a path that is too long but accepted fails here.
        // The check in the handler covers the opposite case, a fitting path that was refused.
        QVERIFY(!tooLong);
    } catch (const Exception &error) {
        QVERIFY(tooLong);
        QCOMPARE(error.Message(), QStringLiteral("The specified path is too long"));
    }
}

void tst_MainWindow::appFolderIsTheProgramFolder() {
    const QString folder = AppFolder();
    // applicationDirPath() gives the folder without a separator at its end, so AppFolder must add
    // exactly one. Callers can then append a file name directly.
    QCOMPARE(folder, QCoreApplication::applicationDirPath() + u'/');
    QVERIFY(folder.startsWith(u'/'));
    QVERIFY(!folder.endsWith(QStringLiteral("//")));
}

// The class with Q_OBJECT is declared in a source file, not a header, so moc's output for it has
// to be included after the class.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
