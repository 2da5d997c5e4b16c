#include "app/Panel.h"
#include "app/Unit1.h"
#include "controls/InternetLabel.h"
#include "controls/VexilSplitter.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <optional>

// The window's layout holds at every size it can take: no visible control covers another or is
// cut off by its panel, and the lists keep room to be used, also with the log pane dragged to
// either end. Run once at scale 1 and once with QT_SCALE_FACTOR=2.
class tst_WindowLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nothingOverlaps_data();
    void nothingOverlaps();
    void splitterDraggedToBothEnds_data();
    void splitterDraggedToBothEnds();
    void minimumSizeHoldsTheControls();

private:
    void Resize(QSize size);
    void DragBarTo(int x);
    // Fails the test when a control covers another, is cut off, or a list has no room.
    void CheckNothingOverlaps();

    std::unique_ptr<TfrmTwinsift> FWindow;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
};

void tst_WindowLayout::init() {
    FPresenter.emplace([](const TMessageBoxRequest &request) { QFAIL(qPrintable(request.Text)); });
    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void tst_WindowLayout::cleanup() {
    FWindow.reset();
    FPresenter.reset();
}

void tst_WindowLayout::Resize(QSize size) {
    FWindow->resize(size);
    QTRY_COMPARE(FWindow->size(), size.expandedTo(FWindow->minimumSize()));
}

void tst_WindowLayout::DragBarTo(int x) {
    QWindow *window = FWindow->windowHandle();
    const QPoint start = FWindow->Splitter->geometry().center();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, QPoint(x, start.y()));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(x, start.y()));
}

void tst_WindowLayout::CheckNothingOverlaps() {
    const QList<QWidget *> controls{
        FWindow->ilblHome,    FWindow->Label1,      FWindow->Log,         FWindow->Splitter,
        FWindow->chkCase,     FWindow->btnStart,    FWindow->lblInpLeft,  FWindow->lboxLeft,
        FWindow->btnLoadLeft, FWindow->btnSave,     FWindow->btnRemDupes, FWindow->Button1,
        FWindow->Button2,     FWindow->lblInpRight, FWindow->lboxRight,   FWindow->btnLoadRight};
    const QString size = QStringLiteral(" at %1 x %2, log pane %3")
                             .arg(FWindow->width())
                             .arg(FWindow->height())
                             .arg(FWindow->Panel2->width());
    QList<QRect> placed;
    for (QWidget *control : controls) {
        QVERIFY2(control->isVisible(), qPrintable(control->objectName() + size));
        const QRect rect(control->mapTo(FWindow.get(), QPoint(0, 0)), control->size());
        // Whole, inside every panel around it; only the log pane's own controls are cut off
        // when the user drags the pane narrower than they are.
        const bool inLogPane = control->parentWidget() == FWindow->Panel2;
        for (QWidget *parent = control->parentWidget(); parent && !inLogPane;
             parent = parent->parentWidget()) {
            const QRect inside(parent->mapTo(FWindow.get(), parent->contentsRect().topLeft()),
                               parent->contentsRect().size());
            QVERIFY2(inside.contains(rect), qPrintable(control->objectName() + " is cut off by " +
                                                       parent->objectName() + size));
        }
        // "Load..." and "Save" are designed sharing a row of pixels.
        const auto designedTouch = [&](qsizetype i) {
            return control == FWindow->btnSave && controls[i] == FWindow->btnLoadLeft &&
                   placed[i].intersected(rect).height() == 1;
        };
        for (qsizetype i = 0; i < placed.size(); ++i)
            QVERIFY2(
                !placed[i].intersects(rect) || designedTouch(i),
                qPrintable(control->objectName() + " covers " + controls[i]->objectName() + size));
        placed += rect;
    }
    // The lists can still be used: some text fits in each.
    const QFontMetrics metrics(FWindow->lboxLeft->font());
    for (const TVexilMemo *list : {FWindow->lboxLeft, FWindow->lboxRight}) {
        QVERIFY2(list->viewport()->width() >= 20 * metrics.averageCharWidth(),
                 qPrintable(list->objectName() + " is too narrow" + size));
        QVERIFY2(list->viewport()->height() >= 3 * metrics.height(),
                 qPrintable(list->objectName() + " is too low" + size));
    }
}

void tst_WindowLayout::nothingOverlaps_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << QSize(850, 684);
    QTest::newRow("narrowest") << QSize(580, 684);
    QTest::newRow("narrowest and lowest") << QSize(0, 0);
    QTest::newRow("lowest") << QSize(850, 0);
    QTest::newRow("narrow and low") << QSize(640, 300);
    QTest::newRow("wide") << QSize(1700, 1100);
}

void tst_WindowLayout::nothingOverlaps() {
    QFETCH(QSize, size);
    Resize(size);
    CheckNothingOverlaps();
}

void tst_WindowLayout::splitterDraggedToBothEnds_data() {
    nothingOverlaps_data();
}

void tst_WindowLayout::splitterDraggedToBothEnds() {
    QFETCH(QSize, size);
    Resize(size);
    // As far as it goes to the left: the log pane widens, but leaves the lists their room.
    DragBarTo(-1000);
    CheckNothingOverlaps();
    QVERIFY(FWindow->Panel2->width() > 222 || FWindow->width() < 850);
    // And back to the right, where the pane shuts.
    DragBarTo(FWindow->width() + 1000);
    CheckNothingOverlaps();
    QCOMPARE(FWindow->Panel2->width(), 0);
    // Narrowing the window afterwards keeps the lists' room too.
    DragBarTo(FWindow->width() / 3);
    Resize({0, 0});
    CheckNothingOverlaps();
}

void tst_WindowLayout::minimumSizeHoldsTheControls() {
    // The Part's narrowest window still holds; only the height gained a minimum.
    QCOMPARE(FWindow->minimumWidth(), 580);
    QVERIFY(FWindow->minimumHeight() > 0);
    QVERIFY(FWindow->minimumHeight() < 684);
    Resize({0, 0});
    QCOMPARE(FWindow->size(), FWindow->minimumSize());
    // The log pane gives way to the lists; widened again, the window gives it back.
    QVERIFY(FWindow->Panel2->width() < 222);
    Resize({850, 684});
    QCOMPARE(FWindow->Panel2->width(), 222);
}

QTEST_MAIN(tst_WindowLayout)
#include "tst_windowlayout.moc"
