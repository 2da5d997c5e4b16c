#include "app/HomePage.h"
#include "app/Panel.h"
#include "app/Unit1.h"
#include "controls/InternetLabel.h"
#include "controls/VexilSplitter.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FakeDesktopOpener.h"
#include "util/LinkOpener.h"
#include "util/MessageBoxes.h"

#include <QLabel>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(TResizeStyle)

// The main window's bar between the lists and the log pane, and its "Home" link, driven through
// the window as a user's mouse and keyboard would.
class tst_SplitterAndLink : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settings();
    void dragNarrowsAndWidensTheLogPane_data();
    void dragNarrowsAndWidensTheLogPane();
    void dragThereAndBack();
    void autoSnapShutsThePaneAndItOpensAgain();
    void withoutAutoSnapThePaneStopsAtMinSize_data();
    void withoutAutoSnapThePaneStopsAtMinSize();
    void escapeEndsTheDrag_data();
    void escapeEndsTheDrag();
    void dragsFarOutsideTheWindow_data();
    void dragsFarOutsideTheWindow();
    void windowNarrowerThanThePanes();
    void noPaneToSize();
    void homeLinkThroughHoverAndClick_data();
    void homeLinkThroughHoverAndClick();
    void homeLinkRefused();
    void homeLinkReportedLater_data();
    void homeLinkReportedLater();

private:
    QPoint BarCentre() const { return window->Splitter->geometry().center(); }
    void Press(QPoint at);
    void MoveTo(QPoint at);
    void Release(QPoint at);
    void Drag(QPoint from, QPoint to);
    // Everything in its place for the log pane's present width: nothing overlaps, nothing is
    // pushed out, the bar is inside the window.
    void CheckLayout();

    std::unique_ptr<TfrmTwinsift> window;
    QStringList opened;
    bool openSucceeds = true;
    std::unique_ptr<TScopedLinkOpener> opener;
    std::unique_ptr<TScopedMessageBoxPresenter> presenter;
    QStringList boxes;
};

void tst_SplitterAndLink::init() {
    opened.clear();
    openSucceeds = true;
    opener = std::make_unique<TScopedLinkOpener>([this](const QString &link) {
        opened.append(link);
        return openSucceeds;
    });
    boxes.clear();
    presenter = std::make_unique<TScopedMessageBoxPresenter>(
        [this](const TMessageBoxRequest &request) { boxes.append(request.Text); });
    window = std::make_unique<TfrmTwinsift>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The mouse starts over the lists, away from the link, wherever the window opened.
    QTest::mouseMove(window->ilblHome);
    QTest::mouseMove(window.get(), QPoint(300, 300));
}

void tst_SplitterAndLink::cleanup() {
    window.reset();
    // Only a link that does not open shows a box.
    if (!QTest::currentTestFailed() &&
        QTest::currentTestFunction() != QByteArrayLiteral("homeLinkThroughHoverAndClick") &&
        QTest::currentTestFunction() != QByteArrayLiteral("homeLinkReportedLater"))
        QCOMPARE(boxes, QStringList());
    presenter.reset();
    opener.reset();
}

void tst_SplitterAndLink::Press(QPoint at) {
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
}

void tst_SplitterAndLink::MoveTo(QPoint at) {
    QTest::mouseMove(window->windowHandle(), at);
}

void tst_SplitterAndLink::Release(QPoint at) {
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
}

void tst_SplitterAndLink::Drag(QPoint from, QPoint to) {
    Press(from);
    MoveTo(to);
    Release(to);
}

void tst_SplitterAndLink::CheckLayout() {
    const int width = window->width();
    const int height = window->height();
    // Only a window narrower than the lists' room and the bar leaves it thinner.
    const int thickness = std::clamp(width - window->LeastInputSize().width(), 0, 3);
    const QRect bar = window->Splitter->geometry();
    QVERIFY2(bar.x() >= 0, qPrintable(QString::number(bar.x())));
    QCOMPARE(bar, QRect(bar.x(), 25, thickness, height - 25));
    QCOMPARE(window->Panel2->geometry(),
             QRect(bar.x() + thickness, 25, width - bar.x() - thickness, height - 25));
    QCOMPARE(window->pnlInput->geometry(), QRect(0, 25, bar.x(), height - 25));
    QCOMPARE(window->ilblHome->geometry(), QRect(3, 3, std::max(width - 6, 0), 19));
    QVERIFY(qAbs(window->Panel4->width() - window->Panel1->width()) <= 1);
    if (window->Panel2->width() > 2)
        QCOMPARE(window->Log->width(), window->Panel2->width() - 2);
}

void tst_SplitterAndLink::settings() {
    const TVexilSplitter *bar = window->Splitter;
    QCOMPARE(bar->Align(), alRight);
    QCOMPARE(bar->ResizeStyle(), rsUpdate);
    QVERIFY(bar->AutoSnap());
    QCOMPARE(bar->MinSize(), 1);
    QCOMPARE(bar->cursor().shape(), Qt::SplitHCursor);

    const TInternetLabel *link = window->ilblHome;
    QCOMPARE(link->Link(), HomePage());
    QCOMPARE(link->GlowSize(), 2);
    QVERIFY(!link->LinkHint());
    QVERIFY(link->toolTip().isEmpty());
    QVERIFY(!link->Visited());
    QCOMPARE(link->VisitedColor(), clPurple);
    QCOMPARE(link->NotVisitedColor(), clBlue);
    QCOMPARE(link->OverColor(), clRed);
    QVERIFY(link->font().bold());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    CheckLayout();
}

void tst_SplitterAndLink::dragNarrowsAndWidensTheLogPane_data() {
    QTest::addColumn<int>("delta");
    QTest::newRow("wider") << -100;
    QTest::newRow("narrower") << 100;
    QTest::newRow("a pixel wider") << -1;
    QTest::newRow("much wider") << -170;
    QTest::newRow("click") << 0;
}

void tst_SplitterAndLink::dragNarrowsAndWidensTheLogPane() {
    QFETCH(int, delta);
    const QPoint start = BarCentre();
    Press(start);
    // Live: the pane follows the bar while the button is still held.
    MoveTo(start + QPoint(delta / 2, 7));
    QCOMPARE(window->Panel2->width(), 222 - delta / 2);
    CheckLayout();
    MoveTo(start + QPoint(delta, -5));
    QCOMPARE(window->Panel2->width(), 222 - delta);
    Release(start + QPoint(delta, -5));
    QCOMPARE(window->Panel2->width(), 222 - delta);
    QCOMPARE(window->Splitter->x(), 625 + delta);
    CheckLayout();
    QVERIFY(!window->Splitter->Dragging());
}

void tst_SplitterAndLink::dragThereAndBack() {
    const QPoint start = BarCentre();
    Press(start);
    for (const int x : {600, 500, 300, 450, 700, 800, 625})
        MoveTo({x + 1, start.y()});
    Release({626, start.y()});
    QCOMPARE(window->Panel2->width(), 222);
    QCOMPARE(window->Splitter->geometry(), QRect(625, 25, 3, 659));
    CheckLayout();
}

void tst_SplitterAndLink::autoSnapShutsThePaneAndItOpensAgain() {
    const QPoint start = BarCentre();
    Press(start);
    MoveTo(start + QPoint(220, 0));
    QCOMPARE(window->Panel2->width(), 2);
    MoveTo(start + QPoint(221, 0));
    QCOMPARE(window->Panel2->width(), 0);
    Release(start + QPoint(221, 0));
    QCOMPARE(window->Splitter->x(), 847);
    CheckLayout();

    // The shut pane is still found next to the bar, and dragging back opens it.
    Drag(BarCentre(), BarCentre() - QPoint(150, 0));
    QCOMPARE(window->Panel2->width(), 150);
    CheckLayout();
}

void tst_SplitterAndLink::withoutAutoSnapThePaneStopsAtMinSize_data() {
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("expected");
    QTest::newRow("60") << 60 << 60;
    QTest::newRow("default") << 1 << 1;
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -40 << 1;
}

void tst_SplitterAndLink::withoutAutoSnapThePaneStopsAtMinSize() {
    QFETCH(int, minSize);
    QFETCH(int, expected);
    window->Splitter->SetAutoSnap(false);
    window->Splitter->SetMinSize(minSize);
    const QPoint start = BarCentre();
    Press(start);
    MoveTo(start + QPoint(300, 0));
    QCOMPARE(window->Panel2->width(), expected);
    // Further on, even out of the window, it stays there.
    MoveTo(start + QPoint(900, 0));
    Release(start + QPoint(900, 0));
    QCOMPARE(window->Panel2->width(), expected);
    CheckLayout();
}

void tst_SplitterAndLink::escapeEndsTheDrag_data() {
    QTest::addColumn<TResizeStyle>("style");
    QTest::addColumn<int>("kept");
    // The live bar keeps the width it reached; a bar that sizes on release never sized.
    QTest::newRow("update") << rsUpdate << 302;
    QTest::newRow("line") << rsLine << 222;
    QTest::newRow("pattern") << rsPattern << 222;
    QTest::newRow("none") << rsNone << 222;
}

void tst_SplitterAndLink::escapeEndsTheDrag() {
    QFETCH(TResizeStyle, style);
    QFETCH(int, kept);
    window->Splitter->SetResizeStyle(style);
    QList<int> keys;
    window->lboxLeft->OnKeyDown = [&keys](int &Key, Qt::KeyboardModifiers) { keys.append(Key); };
    window->lboxLeft->setFocus();
    QVERIFY(window->lboxLeft->hasFocus());

    const QPoint start = BarCentre();
    Press(start);
    MoveTo(start - QPoint(40, 0));
    MoveTo(start - QPoint(80, 0));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QVERIFY(!window->Splitter->Dragging());
    QCOMPARE(window->Panel2->width(), kept);
    CheckLayout();
    // The list with the focus never saw the Escape.
    QVERIFY(keys.isEmpty());
    QVERIFY(window->lboxLeft->hasFocus());

    // The held button does nothing more until it is let go.
    MoveTo(start - QPoint(200, 0));
    Release(start - QPoint(200, 0));
    QCOMPARE(window->Panel2->width(), kept);
    CheckLayout();
}

void tst_SplitterAndLink::dragsFarOutsideTheWindow_data() {
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("barX");
    // Far to the left the pane takes all the room the lists leave, and the bar stays in the
    // window (-1: where the lists' room ends).
    QTest::newRow("far left") << QPoint(-5000, 300) << -1;
    QTest::newRow("far left and up") << QPoint(-100000, -100000) << -1;
    QTest::newRow("far right") << QPoint(5000, 300) << 847;
    QTest::newRow("far right and down") << QPoint(100000, 100000) << 847;
    QTest::newRow("far above") << QPoint(526, -3000) << 525;
    QTest::newRow("far below") << QPoint(726, 3000) << 725;
}

void tst_SplitterAndLink::dragsFarOutsideTheWindow() {
    QFETCH(QPoint, to);
    QFETCH(int, barX);
    if (barX < 0)
        barX = window->LeastInputSize().width();
    Press(BarCentre());
    MoveTo(to);
    QCOMPARE(window->Splitter->x(), barX);
    CheckLayout();
    Release(to);
    QCOMPARE(window->Splitter->x(), barX);
    CheckLayout();

    // From wherever it ended, the bar can be taken back.
    Drag(BarCentre(), {501, 300});
    QCOMPARE(window->Splitter->x(), 500);
    QCOMPARE(window->Panel2->width(), 347);
    CheckLayout();
}

void tst_SplitterAndLink::windowNarrowerThanThePanes() {
    // The pane widens up to the lists' room.
    const int room = window->LeastInputSize().width();
    Drag(BarCentre(), BarCentre() - QPoint(500, 0));
    QCOMPARE(window->Panel2->width(), 850 - 3 - room);

    // Too narrow for the pane: it is shown as wide as the lists leave, the bar stays in the
    // window.
    window->resize(580, 684);
    QTRY_COMPARE(window->width(), 580);
    QCOMPARE(window->Splitter->x(), room);
    QCOMPARE(window->Panel2->width(), 580 - 3 - room);
    CheckLayout();

    // Narrower than the window's own minimum, too.
    window->setMinimumWidth(0);
    for (const int width : {100, 3, 1}) {
        window->resize(width, 300);
        QTRY_COMPARE(window->width(), width);
        CheckLayout();
    }

    // With room again the pane has the width it was given.
    window->resize(850, 684);
    QTRY_COMPARE(window->width(), 850);
    QCOMPARE(window->Panel2->width(), 850 - 3 - room);
    CheckLayout();
    Drag(BarCentre(), BarCentre() + QPoint(850 - 3 - room - 222, 0));
    QCOMPARE(window->Panel2->geometry(), QRect(628, 25, 222, 659));
    CheckLayout();
}

void tst_SplitterAndLink::noPaneToSize() {
    window->Panel2->hide();
    QTRY_COMPARE(window->Splitter->x(), 847);
    const QRect input = window->pnlInput->geometry();
    Press(BarCentre());
    QVERIFY(!window->Splitter->Dragging());
    MoveTo(BarCentre() - QPoint(100, 0));
    Release(BarCentre() - QPoint(100, 0));
    QCOMPARE(window->Splitter->x(), 847);
    QCOMPARE(window->pnlInput->geometry(), input);

    window->Panel2->show();
    QTRY_COMPARE(window->Panel2->geometry(), QRect(628, 25, 222, 659));
    CheckLayout();
}

void tst_SplitterAndLink::homeLinkThroughHoverAndClick_data() {
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QColor>("visited");
    QTest::newRow("opens") << true << QColor(128, 0, 128);
    QTest::newRow("no handler for it") << false << QColor(0, 0, 255);
}

void tst_SplitterAndLink::homeLinkThroughHoverAndClick() {
    QFETCH(bool, opens);
    QFETCH(QColor, visited);
    openSucceeds = opens;
    TInternetLabel *link = window->ilblHome;
    const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(0, 0, 255));
    QVERIFY(!link->font().underline());

    const QPoint home = link->geometry().center();
    MoveTo(home);
    QCOMPARE(colour(), QColor(255, 0, 0));
    QVERIFY(link->font().underline());
    QVERIFY(link->font().bold());

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, home);
    QCOMPARE(opened, QStringList{HomePage()});
    QCOMPARE(link->Visited(), opens);
    // A link that does not open is told, with its address.
    QCOMPARE(boxes, opens ? QStringList()
                          : QStringList{"Nothing on this desktop could open the home page:\n" +
                                        HomePage()});
    QCOMPARE(colour(), visited);
    QVERIFY(link->font().underline());

    MoveTo({300, 300});
    QCOMPARE(colour(), visited);
    QVERIFY(!link->font().underline());
    QVERIFY(link->font().bold());
}

void tst_SplitterAndLink::homeLinkRefused() {
    window->ilblHome->OnLinkActivating = [](TInternetLabel *, bool &CanActivate) {
        CanActivate = false;
    };
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      window->ilblHome->geometry().center());
    QVERIFY(opened.isEmpty());
    QVERIFY(!window->ilblHome->Visited());
    MoveTo({300, 300});
    QCOMPARE(window->ilblHome->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

void tst_SplitterAndLink::homeLinkReportedLater_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("opened") << 0;
    QTest::newRow("no program for it") << 3;
}

void tst_SplitterAndLink::homeLinkReportedLater() {
    // The desktop's opener itself, which tells only when it ends whether a program took the link.
    QFETCH(int, status);
    opener.reset();
    TFakeDesktopOpener desktop(status);
    TInternetLabel *link = window->ilblHome;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, link->geometry().center());
    QTRY_COMPARE(desktop.Arguments(),
                 QStringList{QUrl::fromUserInput(HomePage()).toString(QUrl::FullyEncoded)});
    if (status == 0) {
        QTest::qWait(100);
        QVERIFY(link->Visited());
        QVERIFY(boxes.isEmpty());
    } else {
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].endsWith(HomePage()));
        QVERIFY(!link->Visited());
    }
}

QTEST_MAIN(tst_SplitterAndLink)
#include "tst_splitterandlink.moc"
