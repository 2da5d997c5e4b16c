/*
 * Drags a splitter bar with mouse events and checks the neighbour it resizes, the callbacks it
 * makes and the pixels on screen. Dock sets up the neighbour and the bar for one side, Press
 * remembers where the mouse went down, and MoveTo and Release take distances from that point, so
 * Press must come first. In live style the neighbour follows each move; in the other styles it
 * changes on release. While a drag runs, Escape ends it before the focused control sees the key.
 * Tests with a _data slot run once per row, each time on new widgets.
 */
#include "controls/VexilSplitter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtTest>

#include <climits>
#include <memory>

// Lets the enums travel in a QVariant, which is how addColumn and QFETCH carry the values of a
// row.
Q_DECLARE_METATYPE(TAlign)
Q_DECLARE_METATYPE(TResizeStyle)

namespace {

// A control that takes the focus and remembers every key that reaches it.
class TKeyRecorder final : public QWidget {
public:
    using QWidget::QWidget;
    // In order of arrival. The tests compare the whole list, so a key that should have been held
    // back shows up as an extra entry.
    QList<int> Keys;

protected:
    // Does not call the base class, so the key stays accepted and goes no further up to the
    // parent.
    void keyPressEvent(QKeyEvent *event) override { Keys.append(event->key()); }
};

// Neither colour is its own inverse, so a band shows over both: 200 turns into 55, for example.
const QColor ParentColor(200, 200, 200);
const QColor NeighbourColor(40, 120, 200);
// The geometries in Dock are written out for this size and have to change with it.
const QSize ParentSize(400, 300);

} // namespace

// The splitter bar on a plain parent that no layout arranges: the bar sizes its neighbour
// directly. Mouse and keys are driven as a user would.
class tst_VexilSplitter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void cursorFollowsAlign_data();
    void cursorFollowsAlign();
    void turningAcrossKeepsTheThickness();
    void minSizeIsAtLeastOne_data();
    void minSizeIsAtLeastOne();
    void dragResizesTheNeighbour_data();
    void dragResizesTheNeighbour();
    void onlyUpdateResizesLive_data();
    void onlyUpdateResizesLive();
    void minSizeAndSnap_data();
    void minSizeAndSnap();
    void collapsedNeighbourIsStillFound_data();
    void collapsedNeighbourIsStillFound();
    void noUpperBound();
    void farEdgeStaysWhenTheNeighbourLimitsItsSize_data();
    void farEdgeStaysWhenTheNeighbourLimitsItsSize();
    void dragsFarOutsideStayInRange_data();
    void dragsFarOutsideStayInRange();
    void canResizeMayRefuseOrChange();
    void canResizeSeesTheProposedSize();
    void onMovedCount_data();
    void onMovedCount();
    void escapeEndsTheDrag_data();
    void escapeEndsTheDrag();
    void escapeWithoutFocusedControl();
    void otherKeysReachTheFocusedControl();
    void escapeAfterTheDragIsAnOrdinaryKey();
    void rightButtonStartsNoDrag();
    void releaseOfAnyButtonEndsTheDrag();
    void noNeighbourNoDrag_data();
    void noNeighbourNoDrag();
    void neighbourGoneDuringDrag();
    void barGoneDuringDrag();
    void bandInvertsAndLeavesTheScreenAsItWas_data();
    void bandInvertsAndLeavesTheScreenAsItWas();
    void patternBandInvertsEveryOtherPixel();
    void bandStopsAtMinSize();
    void refusedMoveKeepsTheBand();
    void paint_data();
    void paint();
    void settingBeveledRepaints();
    void colorFollowsTheParent();

private:
    // Lays out the neighbour and the bar for a bar docked to Align.
    void Dock(TAlign align);
    // The point where the mouse was pressed, moved along the drag axis by Delta, on the bar.
    QPoint BarPoint(int delta = 0) const;
    void Press(Qt::MouseButton button = Qt::LeftButton);
    void MoveTo(int delta);
    void Release(int delta, Qt::MouseButton button = Qt::LeftButton);
    void Drag(int delta);
    int NeighbourSize() const;
    QImage Screen() const;
    // Image with the pixels of Band inverted: all of them, or those of a checkerboard laid on
    // the parent.
    static QImage Inverted(QImage image, const QRect &band, bool checkerboard = false);

    // Owns the three widgets below as their parent. A test may delete one of them itself: Qt then
    // takes it off the parent's list, and cleanup does not delete it again.
    std::unique_ptr<QWidget> parent;
    TVexilSplitter *bar = nullptr;
    QWidget *neighbour = nullptr;
    TKeyRecorder *keys = nullptr;
    // Calls of OnMoved since init, or since a test set it back to 0.
    int moved = 0;
    QPoint pressedAt; // on the parent
};

void tst_VexilSplitter::init() {
    parent = std::make_unique<QWidget>();
    parent->resize(ParentSize);
    QPalette palette = parent->palette();
    palette.setColor(QPalette::Window, ParentColor);
    parent->setPalette(palette);
    // A plain widget paints its Window colour by itself only with this set, and the pixel tests
    // depend on known colours.
    parent->setAutoFillBackground(true);

    neighbour = new QWidget(parent.get());
    QPalette own = neighbour->palette();
    own.setColor(QPalette::Window, NeighbourColor);
    neighbour->setPalette(own);
    neighbour->setAutoFillBackground(true);

    bar = new TVexilSplitter(parent.get());
    keys = new TKeyRecorder(parent.get());
    keys->setFocusPolicy(Qt::StrongFocus);
    // Lies clear of the neighbour and the bar in each of the layouts Dock sets up.
    keys->setGeometry(150, 140, 80, 20);
    moved = 0;
    bar->OnMoved = [this](TVexilSplitter *sender) {
        // In a lambda a failed QCOMPARE marks the test as failed but returns from the lambda
        // alone, leaving that call uncounted.
        QCOMPARE(sender, bar);
        ++moved;
    };
    Dock(alLeft);

    parent->show();
    // Key events go to the focused control of the active window, so the focus is set after this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(parent.get()));
    keys->setFocus();
}

void tst_VexilSplitter::cleanup() {
    parent.reset();
}

void tst_VexilSplitter::Dock(TAlign align) {
    // Comes before the geometry: turning the bar across swaps its width and height, which would
    // undo a size set earlier.
    bar->SetAlign(align);
    switch (align) {
    // On every side the neighbour is 100 thick and touches the 3 pixels of the bar. The bar finds
    // its neighbour by that shared edge, as noNeighbourNoDrag shows with a gap.
    case alLeft:
        neighbour->setGeometry(0, 0, 100, 300);
        bar->setGeometry(100, 0, 3, 300);
        break;
    case alRight:
        // Covers the columns 300 to 399, and the bar 297 to 299, so the far edge is the parent's
        // own.
        neighbour->setGeometry(300, 0, 100, 300);
        bar->setGeometry(297, 0, 3, 300);
        break;
    case alTop:
        neighbour->setGeometry(0, 0, 400, 100);
        bar->setGeometry(0, 100, 400, 3);
        break;
    case alBottom:
        neighbour->setGeometry(0, 200, 400, 100);
        bar->setGeometry(0, 197, 400, 3);
        break;
    // The other alignments have no neighbour, and the geometry stays as it was.
    default:
        break;
    }
}

QPoint tst_VexilSplitter::BarPoint(int delta) const {
    // Where the mouse is, on the parent: the bar may have moved away from under it since.
    const bool horizontal = bar->Align() == alLeft || bar->Align() == alRight;
    // The distance counts along the drag axis only: across for a bar docked left or right, down
    // for the others.
    const QPoint at = pressedAt + (horizontal ? QPoint(delta, 0) : QPoint(0, delta));
    // Example: pressed at 101 with the bar at 100, then dragged live by 20, so that the bar stands
    // at 120. A move to 40 is 141 on the parent and 21 on the bar.
    return bar->mapFromParent(at);
}

void tst_VexilSplitter::Press(Qt::MouseButton button) {
    // Must be set before BarPoint is called, which starts from it. One pixel in from the corner is
    // on the bar even where it is just 3 thick.
    pressedAt = bar->pos() + QPoint(1, 1);
    QTest::mousePress(bar, button, {}, BarPoint());
}

void tst_VexilSplitter::MoveTo(int delta) {
    QTest::mouseMove(bar, BarPoint(delta));
}

void tst_VexilSplitter::Release(int delta, Qt::MouseButton button) {
    QTest::mouseRelease(bar, button, {}, BarPoint(delta));
}

void tst_VexilSplitter::Drag(int delta) {
    Press();
    MoveTo(delta);
    Release(delta);
}

int tst_VexilSplitter::NeighbourSize() const {
    const bool horizontal = bar->Align() == alLeft || bar->Align() == alRight;
    return horizontal ? neighbour->width() : neighbour->height();
}

QImage tst_VexilSplitter::Screen() const {
    // What the window shows: its own pixels as the platform holds them.
    parent->repaint();
    QCoreApplication::processEvents();
    // Reads the pixels back from the platform instead of calling grab on the widget, which would
    // paint the widgets afresh and so miss anything left behind on screen.
    const QImage shown = parent->screen()->grabWindow(parent->winId()).toImage();
    // Stops the whole program, since no pixel test can tell anything without the picture. A screen
    // scaled by other than 1 ends here too, because the sizes differ.
    if (shown.size() != ParentSize)
        qFatal("the window's pixels cannot be read back");
    // One fixed format for all pictures, so that comparing them compares colours.
    return shown.convertToFormat(QImage::Format_RGB32);
}

QImage tst_VexilSplitter::Inverted(QImage image, const QRect &band, bool checkerboard) {
    // The bottom and right of a QRect are its last pixels, not the ones after them, hence the <=
    // in the loops. The XOR flips red, green and blue and leaves the top byte alone. With the
    // checkerboard, the pixels whose x + y on the parent is even are flipped.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (!checkerboard || (x + y) % 2 == 0)
                image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFF);
    return image;
}

void tst_VexilSplitter::defaults() {
    TVexilSplitter fresh;
    QCOMPARE(fresh.Align(), alLeft);
    QVERIFY(fresh.AutoSnap());
    QVERIFY(!fresh.Beveled());
    QCOMPARE(fresh.MinSize(), 1);
    QCOMPARE(fresh.ResizeStyle(), rsUpdate);
    QCOMPARE(fresh.width(), 3);
    QCOMPARE(fresh.cursor().shape(), Qt::SplitHCursor);
    QVERIFY(fresh.ParentColor());
    // Asked of the bar on the shown parent, because a top-level widget that nobody has shown
    // counts as hidden.
    QVERIFY(!bar->isHidden());
    QVERIFY(!fresh.Dragging());
    QVERIFY(!fresh.OnCanResize);
    QVERIFY(!fresh.OnMoved);
    QVERIFY(!fresh.OnPaint);
    // The bar takes the colour of the parent it is put on.
    QCOMPARE(bar->Color(), RGBColor(200, 200, 200));
}

void tst_VexilSplitter::cursorFollowsAlign_data() {
    QTest::addColumn<Qt::CursorShape>("before");
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<Qt::CursorShape>("after");
    // A cursor that is one of the two split cursors is replaced to suit the new alignment; any
    // other was chosen by the user of the bar and stays. Top and bottom get the up-down cursor,
    // and the other alignments here the left-right one.
    QTest::newRow("left-right to top") << Qt::SplitHCursor << alTop << Qt::SplitVCursor;
    QTest::newRow("left-right to bottom") << Qt::SplitHCursor << alBottom << Qt::SplitVCursor;
    QTest::newRow("left-right to right") << Qt::SplitHCursor << alRight << Qt::SplitHCursor;
    QTest::newRow("up-down to right") << Qt::SplitVCursor << alRight << Qt::SplitHCursor;
    QTest::newRow("up-down to client") << Qt::SplitVCursor << alClient << Qt::SplitHCursor;
    QTest::newRow("up-down to none") << Qt::SplitVCursor << alNone << Qt::SplitHCursor;
    QTest::newRow("hand kept") << Qt::PointingHandCursor << alTop << Qt::PointingHandCursor;
    QTest::newRow("arrow kept") << Qt::ArrowCursor << alBottom << Qt::ArrowCursor;
}

void tst_VexilSplitter::cursorFollowsAlign() {
    QFETCH(Qt::CursorShape, before);
    QFETCH(TAlign, align);
    QFETCH(Qt::CursorShape, after);
    QCOMPARE(bar->Align(), alLeft);
    // Set while the bar is docked left, so some rows start with a cursor that does not match the
    // alignment. What counts is the cursor found when the alignment changes.
    bar->setCursor(before);
    bar->SetAlign(align);
    QCOMPARE(bar->Align(), align);
    QCOMPARE(bar->cursor().shape(), after);
}

void tst_VexilSplitter::turningAcrossKeepsTheThickness() {
    QCOMPARE(bar->size(), QSize(3, 300));
    // Turning across swaps width and height, 3 by 300 into 300 by 3. Going from top to bottom
    // keeps the axis, so nothing is swapped.
    bar->SetAlign(alTop);
    QCOMPARE(bar->size(), QSize(300, 3));
    bar->SetAlign(alBottom);
    QCOMPARE(bar->size(), QSize(300, 3));
    bar->SetAlign(alRight);
    QCOMPARE(bar->size(), QSize(3, 300));
}

void tst_VexilSplitter::minSizeIsAtLeastOne_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    // The two ends of the int range show that the limit holds without overflowing.
    QTest::newRow("most negative") << INT_MIN << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("fifty") << 50 << 50;
    QTest::newRow("largest") << INT_MAX << INT_MAX;
}

void tst_VexilSplitter::minSizeIsAtLeastOne() {
    QFETCH(int, value);
    QFETCH(int, expected);
    bar->SetMinSize(value);
    QCOMPARE(bar->MinSize(), expected);
    // A drag far past the neighbour's edge snaps it shut, as with any MinSize.
    Dock(alLeft);
    // Asks for 100 - 1000, far below any limit, and snapping is on by default. For INT_MAX even
    // the starting width is below the limit, and the result is still 0.
    Drag(-1000);
    QCOMPARE(neighbour->width(), 0);
}

void tst_VexilSplitter::dragResizesTheNeighbour_data() {
    QTest::addColumn<TResizeStyle>("style");
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QRect>("expected");
    const std::pair<const char *, TResizeStyle> styles[] = {
        {"update", rsUpdate}, {"line", rsLine}, {"pattern", rsPattern}, {"none", rsNone}};
    // Runs the same eight drags in each of the four styles, 32 rows in all: the style decides when
    // the size is applied, not what it is.
    for (const auto &[name, style] : styles) {
        const auto row = [&](const char *what, TAlign align, int delta, QRect expected) {
            QTest::addRow("%s, %s", name, what) << style << align << delta << expected;
        };
        // The expected rectangles are x, y, width and height of the neighbour after the drag.
        row("left wider", alLeft, 20, {0, 0, 120, 300});
        row("left narrower", alLeft, -30, {0, 0, 70, 300});
        // Docked right or bottom, the far edge stays.
        row("right narrower", alRight, 20, {320, 0, 80, 300});
        // Dragging left by 30 moves the near edge from 300 to 270 and adds 30 to the width, so 270
        // + 130 is still 400.
        row("right wider", alRight, -30, {270, 0, 130, 300});
        row("top higher", alTop, 15, {0, 0, 400, 115});
        row("bottom lower", alBottom, 15, {0, 215, 400, 85});
        row("bottom higher", alBottom, -15, {0, 185, 400, 115});
        row("no move", alRight, 0, {300, 0, 100, 300});
    }
}

void tst_VexilSplitter::dragResizesTheNeighbour() {
    QFETCH(TResizeStyle, style);
    QFETCH(TAlign, align);
    QFETCH(int, delta);
    QFETCH(QRect, expected);
    bar->SetResizeStyle(style);
    Dock(align);
    Drag(delta);
    QCOMPARE(neighbour->geometry(), expected);
    QVERIFY(!bar->Dragging());
}

void tst_VexilSplitter::onlyUpdateResizesLive_data() {
    QTest::addColumn<TResizeStyle>("style");
    QTest::addColumn<int>("whileDragging");
    QTest::newRow("update") << rsUpdate << 140;
    QTest::newRow("line") << rsLine << 100;
    QTest::newRow("pattern") << rsPattern << 100;
    QTest::newRow("none") << rsNone << 100;
}

void tst_VexilSplitter::onlyUpdateResizesLive() {
    QFETCH(TResizeStyle, style);
    QFETCH(int, whileDragging);
    bar->SetResizeStyle(style);
    Press();
    QVERIFY(bar->Dragging());
    MoveTo(20);
    MoveTo(40);
    // Live style has already given 100 + 40 here. In the others the neighbour still has its 100
    // and gets the same 140 on release.
    QCOMPARE(neighbour->width(), whileDragging);
    Release(40);
    QCOMPARE(neighbour->width(), 140);
}

void tst_VexilSplitter::minSizeAndSnap_data() {
    QTest::addColumn<bool>("autoSnap");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    // The neighbour is docked right, 100 wide.
    QTest::newRow("snap past MinSize") << true << 30 << 90 << 0;
    // The width asked for is 100 less the distance. With snapping, a width at or below MinSize
    // becomes 0: 100 - 70 = 30 shuts it, while 100 - 69 = 31 stays.
    QTest::newRow("snap at MinSize") << true << 30 << 70 << 0;
    QTest::newRow("just above MinSize") << true << 30 << 69 << 31;
    // Without snapping, the width stops at MinSize: 100 - 90 = 10 becomes 30.
    QTest::newRow("stop at MinSize") << false << 30 << 90 << 30;
    QTest::newRow("stop far past MinSize") << false << 30 << 5000 << 30;
    QTest::newRow("default MinSize, 1 left") << true << 1 << 99 << 0;
    QTest::newRow("default MinSize, 2 left") << true << 1 << 98 << 2;
    QTest::newRow("without snap, 1 left") << false << 1 << 99 << 1;
    QTest::newRow("without snap, past the edge") << false << 1 << 150 << 1;
}

void tst_VexilSplitter::minSizeAndSnap() {
    QFETCH(bool, autoSnap);
    QFETCH(int, minSize);
    QFETCH(int, delta);
    QFETCH(int, expected);
    bar->SetAutoSnap(autoSnap);
    bar->SetMinSize(minSize);
    Dock(alRight);
    Press();
    MoveTo(delta);
    QCOMPARE(neighbour->width(), expected);
    // Holds for a shut neighbour too: at x 400 and width 0, the right of its rectangle is 400 + 0
    // - 1 = 399.
    QCOMPARE(neighbour->geometry().right(), 399);
    Release(delta);
    // Letting go where the mouse already is must not change the size again.
    QCOMPARE(neighbour->width(), expected);
}

void tst_VexilSplitter::collapsedNeighbourIsStillFound_data() {
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<int>("shut");
    QTest::addColumn<int>("open");
    QTest::newRow("left") << alLeft << -100 << 25;
    QTest::newRow("right") << alRight << 100 << -25;
    QTest::newRow("top") << alTop << -100 << 25;
    QTest::newRow("bottom") << alBottom << 100 << -25;
}

void tst_VexilSplitter::collapsedNeighbourIsStillFound() {
    QFETCH(TAlign, align);
    QFETCH(int, shut);
    QFETCH(int, open);
    Dock(align);
    Drag(shut);
    QCOMPARE(NeighbourSize(), 0);
    // The bar has moved with the edge, and Press reads its position anew. It has to find a
    // neighbour with no thickness left, or the user could never open it again.
    Press();
    QVERIFY(bar->Dragging());
    MoveTo(open);
    Release(open);
    // The second drag starts from 0, not from the size before it was shut.
    QCOMPARE(NeighbourSize(), 25);
}

void tst_VexilSplitter::noUpperBound() {
    Dock(alRight);
    Drag(-1000);
    // The near edge goes from 300 to -700, outside the parent, and nothing holds the neighbour at
    // the parent's 400.
    QCOMPARE(neighbour->width(), 1100);
    QCOMPARE(neighbour->geometry().right(), 399);
    QVERIFY(neighbour->width() > parent->width());
}

void tst_VexilSplitter::farEdgeStaysWhenTheNeighbourLimitsItsSize_data() {
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QRect>("expected");
    // The drag asks for 100 - 90 = 10, but the widget takes no less than 50. Its left edge must
    // come from the width it took, 400 - 50 = 350; from the width asked for it would be 390.
    QTest::newRow("right, at its least") << alRight << 90 << QRect(350, 0, 50, 300);
    // Here 200 is asked for and 160 taken, so the edge stands at 400 - 160 = 240.
    QTest::newRow("right, at its most") << alRight << -100 << QRect(240, 0, 160, 300);
    QTest::newRow("bottom, at its least") << alBottom << 90 << QRect(0, 250, 400, 50);
    QTest::newRow("bottom, at its most") << alBottom << -100 << QRect(0, 140, 400, 160);
}

void tst_VexilSplitter::farEdgeStaysWhenTheNeighbourLimitsItsSize() {
    QFETCH(TAlign, align);
    QFETCH(int, delta);
    QFETCH(QRect, expected);
    // With snapping on, a small size could be turned into 0 before the widget's own limits come
    // into play.
    bar->SetAutoSnap(false);
    Dock(align);
    if (align == alRight) {
        neighbour->setMinimumWidth(50);
        neighbour->setMaximumWidth(160);
    } else {
        neighbour->setMinimumHeight(50);
        neighbour->setMaximumHeight(160);
    }
    Drag(delta);
    QCOMPARE(neighbour->geometry(), expected);
    // The bar keeps to the neighbour's near edge.
    if (align == alRight)
        QCOMPARE(bar->geometry().right() + 1, expected.left());
    else
        QCOMPARE(bar->geometry().bottom() + 1, expected.top());
}

void tst_VexilSplitter::dragsFarOutsideStayInRange_data() {
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    QTest::newRow("left, far back") << alLeft << -1000000 << 0;
    QTest::newRow("left, far ahead") << alLeft << 1000000 << 1000100;
    QTest::newRow("bottom, far up") << alBottom << -1000000 << 1000100;
    QTest::newRow("bottom, far down") << alBottom << 1000000 << 0;
}

void tst_VexilSplitter::dragsFarOutsideStayInRange() {
    QFETCH(TAlign, align);
    QFETCH(int, delta);
    QFETCH(int, expected);
    // Qt keeps a widget's size within its own limit; the bar asks for the size in full.
    int asked = -1;
    bar->OnCanResize = [&asked](TVexilSplitter *, int &NewSize, bool &) { asked = NewSize; };
    Dock(align);
    Drag(delta);
    // The handler is asked before snapping, so a neighbour that ends up shut was proposed as 1,
    // the default MinSize.
    QCOMPARE(asked, std::max(expected, 1));
    QCOMPARE(NeighbourSize(), std::min(expected, QWIDGETSIZE_MAX));
    QVERIFY(!bar->Dragging());
}

void tst_VexilSplitter::canResizeMayRefuseOrChange() {
    // The thresholds sort the three moves: 130 passes, 180 is refused and leaves the 130, and 20
    // is raised to 50.
    bar->OnCanResize = [](TVexilSplitter *, int &NewSize, bool &Accept) {
        if (NewSize > 150)
            Accept = false; // refuse
        else if (NewSize < 50)
            NewSize = 50; // change
    };
    Press();
    MoveTo(30);
    QCOMPARE(neighbour->width(), 130);
    MoveTo(80);
    QCOMPARE(neighbour->width(), 130);
    MoveTo(-80);
    QCOMPARE(neighbour->width(), 50);
    // The release leads to the same size as the last move, so the changed value holds at the end
    // of the drag too.
    Release(-80);
    QCOMPARE(neighbour->width(), 50);
}

void tst_VexilSplitter::canResizeSeesTheProposedSize() {
    QList<int> proposed;
    bar->OnCanResize = [&proposed, this](TVexilSplitter *sender, int &NewSize, bool &Accept) {
        QCOMPARE(sender, bar);
        // The handler finds Accept already true, so one that does not touch it agrees to the size.
        QVERIFY(Accept);
        proposed.append(NewSize);
    };
    Dock(alTop);
    Press();
    MoveTo(10);
    MoveTo(-99);
    MoveTo(-200);
    // Adds no entry to the list: the three moves give three proposals, and a release at the same
    // place asks nothing new.
    Release(-200);
    // Asked before snapping: MinSize 1 is the least it proposes.
    QCOMPARE(proposed, QList<int>({110, 1, 1}));
    QCOMPARE(neighbour->height(), 0);
}

void tst_VexilSplitter::onMovedCount_data() {
    QTest::addColumn<TResizeStyle>("style");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // Once for each size given, once more at each drag's end.
    QTest::newRow("click") << rsUpdate << QList<int>{} << 2 << 1;
    QTest::newRow("line click") << rsLine << QList<int>{} << 2 << 1;
    // The repeated 20 is no change, so 110, 120 and 130 count, and the end makes 4. The second
    // round starts from a remembered 130, and 110 differs from it, so it comes to 4 again.
    QTest::newRow("update, three sizes") << rsUpdate << QList<int>{10, 20, 20, 30} << 4 << 4;
    // The size given last is remembered across drags: giving it again is no change.
    QTest::newRow("line, three places") << rsLine << QList<int>{10, 20, 30} << 2 << 1;
    // Both 110 and the return to 100 are changes; with the end that makes 3 in either round.
    QTest::newRow("update, back where it was") << rsUpdate << QList<int>{10, 0} << 3 << 3;
}

void tst_VexilSplitter::onMovedCount() {
    QFETCH(TResizeStyle, style);
    QFETCH(QList<int>, moves);
    QFETCH(int, first);
    QFETCH(int, second);
    bar->SetResizeStyle(style);
    for (const int expected : {first, second}) {
        moved = 0;
        Press();
        for (const int delta : moves)
            MoveTo(delta);
        // Lets go at the place of the last move, so the release brings no size of its own into the
        // count.
        Release(moves.isEmpty() ? 0 : moves.back());
        QCOMPARE(moved, expected);
        // The next round starts from the first place again.
        Dock(alLeft);
    }
}

void tst_VexilSplitter::escapeEndsTheDrag_data() {
    QTest::addColumn<TResizeStyle>("style");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("movedCount");
    // Live sizing keeps what it reached; the others never applied anything.
    QTest::newRow("update") << rsUpdate << 130 << 3;
    QTest::newRow("line") << rsLine << 100 << 1;
    QTest::newRow("pattern") << rsPattern << 100 << 1;
    QTest::newRow("none") << rsNone << 100 << 1;
}

void tst_VexilSplitter::escapeEndsTheDrag() {
    QFETCH(TResizeStyle, style);
    QFETCH(int, kept);
    QFETCH(int, movedCount);
    bar->SetResizeStyle(style);
    // Taken before the press, so that a trace of the band left after Escape shows up as a
    // difference.
    const QImage before = Screen();
    Press();
    MoveTo(20);
    MoveTo(30);
    // Sent to the window, not to a widget, so it takes the usual way towards the focused control
    // and the bar has to catch it before it arrives.
    QTest::keyClick(parent->windowHandle(), Qt::Key_Escape);
    QVERIFY(!bar->Dragging());
    QCOMPARE(neighbour->width(), kept);
    QCOMPARE(moved, movedCount);
    // The Escape ended the drag; the control with the focus never saw it.
    QVERIFY(keys->hasFocus());
    QVERIFY(keys->Keys.isEmpty());
    // In live style the neighbour keeps its new width, so the picture has rightly changed.
    if (style != rsUpdate)
        QCOMPARE(Screen(), before);
    // The held button does nothing more until it is let go.
    MoveTo(60);
    Release(60);
    QCOMPARE(neighbour->width(), kept);
    QCOMPARE(moved, movedCount);
}

void tst_VexilSplitter::escapeWithoutFocusedControl() {
    keys->clearFocus();
    // Makes sure that no control has the focus. Without one, Qt hands keys to the window itself,
    // and Escape has to end the drag on that way as well.
    QVERIFY(!QApplication::focusWidget());
    bar->SetResizeStyle(rsLine);
    Press();
    MoveTo(20);
    QTest::keyClick(parent->windowHandle(), Qt::Key_Escape);
    QVERIFY(!bar->Dragging());
    Release(20);
    QCOMPARE(neighbour->width(), 100);
}

void tst_VexilSplitter::otherKeysReachTheFocusedControl() {
    Press();
    MoveTo(20);
    QTest::keyClick(parent->windowHandle(), Qt::Key_A);
    QTest::keyClick(parent->windowHandle(), Qt::Key_Return);
    // Return in particular must not end the drag as Escape does.
    QVERIFY(bar->Dragging());
    Release(20);
    QCOMPARE(keys->Keys, QList<int>({Qt::Key_A, Qt::Key_Return}));
    QCOMPARE(neighbour->width(), 120);
}

void tst_VexilSplitter::escapeAfterTheDragIsAnOrdinaryKey() {
    Drag(20);
    QTest::keyClick(parent->windowHandle(), Qt::Key_Escape);
    // One entry, as the recorder notes presses and not releases. The bar holds Escape back only
    // while it is being dragged.
    QCOMPARE(keys->Keys, QList<int>({Qt::Key_Escape}));
}

void tst_VexilSplitter::rightButtonStartsNoDrag() {
    // Everything after this runs as in a normal drag, so a size or a call of OnMoved could come
    // only from a drag that should not have begun.
    Press(Qt::RightButton);
    QVERIFY(!bar->Dragging());
    MoveTo(20);
    Release(20, Qt::RightButton);
    QCOMPARE(neighbour->width(), 100);
    QCOMPARE(moved, 0);
}

void tst_VexilSplitter::releaseOfAnyButtonEndsTheDrag() {
    bar->SetResizeStyle(rsLine);
    Press();
    MoveTo(20);
    QTest::mousePress(bar, Qt::RightButton, {}, BarPoint(20));
    // Pressing a second button changes nothing; it is the first release, of whichever button, that
    // ends the drag and applies the 120.
    QVERIFY(bar->Dragging());
    Release(20, Qt::RightButton);
    QVERIFY(!bar->Dragging());
    QCOMPARE(neighbour->width(), 120);
    // One call for the size and one for the end.
    QCOMPARE(moved, 2);
    // Letting go of the left button later does nothing more.
    MoveTo(50);
    Release(50);
    QCOMPARE(neighbour->width(), 120);
    QCOMPARE(moved, 2);
}

void tst_VexilSplitter::noNeighbourNoDrag_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("disabled") << "disabled";
    QTest::newRow("gone") << "gone";
    QTest::newRow("on the other side") << "other side";
    QTest::newRow("bar fills") << "client";
    QTest::newRow("bar not docked") << "none";
    QTest::newRow("bar without parent") << "orphan";
}

void tst_VexilSplitter::noNeighbourNoDrag() {
    QFETCH(QString, setup);
    std::unique_ptr<TVexilSplitter> orphan;
    // The bar the mouse acts on: the usual one, or the one without a parent in the last setup.
    TVexilSplitter *subject = bar;
    if (setup == "hidden")
        neighbour->hide();
    else if (setup == "disabled")
        neighbour->setEnabled(false);
    else if (setup == "gone")
        delete neighbour;
    else if (setup == "other side")
        bar->move(110, 0); // a gap of ten pixels
    else if (setup == "client")
        bar->SetAlign(alClient);
    else if (setup == "none")
        bar->SetAlign(alNone);
    else {
        orphan = std::make_unique<TVexilSplitter>();
        orphan->show();
        QVERIFY(QTest::qWaitForWindowExposed(orphan.get()));
        subject = orphan.get();
    }
    // Replaces the handler from init, which insists on the usual bar as sender, and gives the bar
    // without a parent a handler at all.
    subject->OnMoved = [this](TVexilSplitter *) { ++moved; };
    QTest::mousePress(subject, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!subject->Dragging());
    QTest::mouseMove(subject, QPoint(30, 1));
    QTest::mouseRelease(subject, Qt::LeftButton, {}, QPoint(30, 1));
    QCOMPARE(moved, 0);
    // In the setup "gone" the pointer refers to a deleted widget and must not be used.
    if (setup != "gone")
        QCOMPARE(neighbour->geometry(), QRect(0, 0, 100, 300));
    // Escape afterwards is an ordinary key again.
    QTest::keyClick(parent->windowHandle(), Qt::Key_Escape);
    QCOMPARE(keys->Keys, QList<int>({Qt::Key_Escape}));
}

void tst_VexilSplitter::neighbourGoneDuringDrag() {
    bar->SetResizeStyle(rsLine);
    Press();
    MoveTo(20);
    // The bar is still being dragged and has to notice that the widget it was sizing no longer
    // exists, both on the next move and on release.
    delete neighbour;
    MoveTo(40);
    Release(40);
    QVERIFY(!bar->Dragging());
    // With no neighbour left no size is given, so this is the call for the end of the drag. The
    // two children counted next are the bar and the key recorder; a band left behind would make a
    // third.
    QCOMPARE(moved, 1);
    // Nothing is left over the parent.
    QCOMPARE(parent->findChildren<QWidget *>().size(), 2);
}

void tst_VexilSplitter::barGoneDuringDrag() {
    bar->SetResizeStyle(rsPattern);
    const QImage before = Screen();
    Press();
    MoveTo(20);
    // Destroying the bar in the middle of a drag must undo whatever the drag set up: the band over
    // the parent and the watch for Escape.
    delete bar;
    // The band went with it, and Escape is an ordinary key again.
    QCOMPARE(parent->findChildren<QWidget *>().size(), 2);
    QTest::keyClick(parent->windowHandle(), Qt::Key_Escape);
    QCOMPARE(keys->Keys, QList<int>({Qt::Key_Escape}));
    // The button is still held as far as the test is concerned. With the bar gone it is let go
    // over the bare parent.
    QTest::mouseRelease(parent.get(), Qt::LeftButton, {}, QPoint(120, 40));
    QImage after = Screen();
    // Only the bar's own three columns differ: the bar is gone.
    for (int y = 0; y < after.height(); ++y)
        for (int x = 100; x < 103; ++x)
            after.setPixel(x, y, before.pixel(x, y));
    QCOMPARE(after, before);
}

void tst_VexilSplitter::bandInvertsAndLeavesTheScreenAsItWas_data() {
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QRect>("band");
    // The band stands where the bar would go and has its size: 100 + 30 = 130 here, and 297 - 40 =
    // 257 for the right side.
    QTest::newRow("left") << alLeft << 30 << QRect(130, 0, 3, 300);
    QTest::newRow("right") << alRight << -40 << QRect(257, 0, 3, 300);
    QTest::newRow("top") << alTop << 25 << QRect(0, 125, 400, 3);
    QTest::newRow("bottom") << alBottom << -20 << QRect(0, 177, 400, 3);
}

void tst_VexilSplitter::bandInvertsAndLeavesTheScreenAsItWas() {
    QFETCH(TAlign, align);
    QFETCH(int, delta);
    QFETCH(QRect, band);
    bar->SetResizeStyle(rsLine);
    Dock(align);
    const QImage before = Screen();
    Press();
    // Draws a first band halfway. The next move has to remove it completely, or two bands would
    // show in the comparison.
    MoveTo(delta / 2);
    MoveTo(delta);
    QCOMPARE(Screen(), Inverted(before, band));
    QTest::keyClick(parent->windowHandle(), Qt::Key_Escape);
    // Escape applies nothing in this style, so the picture must be the same pixel for pixel.
    QCOMPARE(Screen(), before);
}

void tst_VexilSplitter::patternBandInvertsEveryOtherPixel() {
    bar->SetResizeStyle(rsPattern);
    const QImage before = Screen();
    Press();
    // An odd distance on purpose: at 131, 0 the sum is odd, so this pixel stays as it is. A
    // pattern counted from the corner of the band would invert it.
    MoveTo(31);
    // The checkerboard lies on the parent, so which pixels invert does not depend on the band.
    QCOMPARE(Screen(), Inverted(before, {131, 0, 3, 300}, true));
    Release(31);
    QCOMPARE(neighbour->width(), 131);
}

void tst_VexilSplitter::bandStopsAtMinSize() {
    bar->SetResizeStyle(rsLine);
    // With snapping on, the same drag would shut the neighbour instead of stopping at 40.
    bar->SetAutoSnap(false);
    bar->SetMinSize(40);
    Dock(alRight);
    const QImage before = Screen();
    Press();
    MoveTo(90); // would leave the neighbour 10 wide
    // The band stands where the neighbour would be 40 wide: at 360 - 3.
    QCOMPARE(Screen(), Inverted(before, {357, 0, 3, 300}));
    Release(90);
    // The release gives the size the band stood for, 40, and not the 10 the mouse asked for.
    QCOMPARE(neighbour->geometry(), QRect(360, 0, 40, 300));
}

void tst_VexilSplitter::refusedMoveKeepsTheBand() {
    bar->SetResizeStyle(rsLine);
    bar->OnCanResize = [](TVexilSplitter *, int &NewSize, bool &Accept) {
        // Accepts the 110 of the first move and refuses the 150 of the second.
        Accept = NewSize <= 120;
    };
    const QImage before = Screen();
    Press();
    MoveTo(10);
    MoveTo(50);
    QCOMPARE(Screen(), Inverted(before, {110, 0, 3, 300}));
    Release(50);
    // The release at the refused place applies the size accepted last, which is where the band
    // still stands.
    QCOMPARE(neighbour->width(), 110);
}

void tst_VexilSplitter::paint_data() {
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<bool>("beveled");
    QTest::addColumn<QString>("lines"); // across the bar: S shadow, H highlight, C colour
    QTest::newRow("flat, left") << alLeft << false << "CCC";
    QTest::newRow("flat, top") << alTop << false << "CCC";
    QTest::newRow("beveled, left") << alLeft << true << "SCH";
    QTest::newRow("beveled, right") << alRight << true << "SCH";
    QTest::newRow("beveled, top") << alTop << true << "SCH";
    QTest::newRow("beveled, bottom") << alBottom << true << "SCH";
}

void tst_VexilSplitter::paint() {
    QFETCH(TAlign, align);
    QFETCH(bool, beveled);
    QFETCH(QString, lines);
    int painted = 0;
    bar->OnPaint = [&painted](TVexilSplitter *) { ++painted; };
    // A colour unlike the parent's, so that the middle line shows the bar's own colour and not an
    // inherited one.
    bar->SetColor(RGBColor(10, 200, 30));
    Dock(align);
    bar->SetBeveled(beveled);
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(painted > 0);
    const bool horizontal = align == alLeft || align == alRight;
    const QPalette palette = bar->palette();
    const auto colourOf = [&palette](QChar line) {
        return line == 'S'   ? palette.color(QPalette::Dark).rgb()
               : line == 'H' ? palette.color(QPalette::Light).rgb()
                             : qRgb(10, 200, 30);
    };
    // If the palette gave both the same colour, a bevel drawn the wrong way round would pass.
    QVERIFY(palette.color(QPalette::Dark) != palette.color(QPalette::Light));
    // Both kinds of bar are at least 300 long and 3 thick, so one pair of loops serves them; a bar
    // at the top has another 100 pixels that are not looked at.
    for (int across = 0; across < 3; ++across)
        for (int along = 0; along < 300; ++along) {
            // Turns the place across and along the bar into x and y, so the same three letters
            // describe every side: shadow on the left or top, highlight on the right or bottom.
            const QPoint at = horizontal ? QPoint(across, along) : QPoint(along, across);
            QCOMPARE(image.pixel(at), colourOf(lines[across]));
        }
}

void tst_VexilSplitter::settingBeveledRepaints() {
    int painted = 0;
    bar->OnPaint = [&painted](TVexilSplitter *) { ++painted; };
    bar->SetBeveled(true);
    // No events are processed between setting and checking, so the bar has to paint at once, and
    // exactly once, not when the event loop next runs.
    QCOMPARE(painted, 1);
    bar->SetBeveled(false);
    QCOMPARE(painted, 2);
}

void tst_VexilSplitter::colorFollowsTheParent() {
    QPalette palette = parent->palette();
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    parent->setPalette(palette);
    QCOMPARE(bar->Color(), RGBColor(1, 2, 3));

    bar->SetColor(RGBColor(250, 0, 5));
    // Setting a colour cuts the link to the parent, so the parent's next change, to 7, 8, 9,
    // passes the bar by.
    QVERIFY(!bar->ParentColor());
    QCOMPARE(bar->Color(), RGBColor(250, 0, 5));
    palette.setColor(QPalette::Window, QColor(7, 8, 9));
    parent->setPalette(palette);
    QCOMPARE(bar->Color(), RGBColor(250, 0, 5));

    bar->SetParentColor(true);
    QVERIFY(bar->ParentColor());
    // Turning the link on again takes the colour the parent has now, including the change that was
    // missed meanwhile.
    QCOMPARE(bar->Color(), RGBColor(7, 8, 9));
    bar->SetParentColor(false);
    QVERIFY(!bar->ParentColor());
    // Turning it off keeps the colour last taken over, and does not bring back the 250, 0, 5 set
    // before.
    QCOMPARE(bar->Color(), RGBColor(7, 8, 9));
}

// Supplies a main function, so these tests build as a program of their own.
QTEST_MAIN(tst_VexilSplitter)
#include "tst_vexilsplitter.moc"
