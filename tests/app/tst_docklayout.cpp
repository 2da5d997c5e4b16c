/*
 * Puts a neighbour, a splitter bar and a filling widget into a dock layout on a 400 x 300 window,
 * then checks their geometry after drags, resizes and direct calls. Build docks the first two to
 * one side in that order, so the bar lies between the neighbour and the fill. It fills the member
 * pointers that the tests use, so it has to run before them, and Resize changes the window
 * afterwards. The expected numbers follow from a neighbour of 100 and a bar of 3 pixels.
 */
#include "app/DockLayout.h"
#include "controls/VexilSplitter.h"

#include <QtTest>

#include <memory>

// Lets a TAlign travel through QVariant, which the "side" columns and QFETCH need. It has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TAlign)

namespace {

// A docked control's size across its side: the width of one docked left or right.
int Thickness(TAlign side, const QWidget *widget) {
    return side == alLeft || side == alRight ? widget->width() : widget->height();
}

} // namespace

// The dock layout as the site that the splitter bar works through, and how it shares out a
// parent that is too small for its docked controls.
class tst_DockLayout : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each of its data rows, so a row starts from a new, still
    // empty window.
    void init();
    void cleanup();

    void barSizesItsDockedNeighbour_data();
    void barSizesItsDockedNeighbour();
    void alignGoesThroughTheSite();
    void siteAnswersOnlyForItsDockedControls();
    void tooSmallParentKeepsLaterControlsInside_data();
    void tooSmallParentKeepsLaterControlsInside();
    void fillRoomNarrowsTheDockedControls_data();
    void fillRoomNarrowsTheDockedControls();

private:
    void Build(TAlign side);
    void Resize(const QSize &size);

    // Owns the layout and the widgets below as its children; the raw pointers hold good only from
    // Build until cleanup.
    std::unique_ptr<QWidget> parent;
    TDockLayout *layout = nullptr;
    QWidget *neighbour = nullptr;
    TVexilSplitter *bar = nullptr;
    QWidget *fill = nullptr;
};

void tst_DockLayout::init() {
    parent = std::make_unique<QWidget>();
    parent->resize(400, 300);
}

void tst_DockLayout::cleanup() {
    parent.reset();
}

// Shows the window and waits for it, since the tests send mouse events to its native handle and
// compare laid out geometry.
void tst_DockLayout::Build(TAlign side) {
    const TDock dock = side == alLeft    ? TDock::Left
                       : side == alRight ? TDock::Right
                       : side == alTop   ? TDock::Top
                                         : TDock::Bottom;
    layout = new TDockLayout(parent.get());
    neighbour = new QWidget(parent.get());
    bar = new TVexilSplitter(parent.get());
    fill = new QWidget(parent.get());
    // The order of adding counts: the neighbour takes the outer edge, the bar comes next to it,
    // and the fill gets what is left.
    layout->AddWidget(neighbour, dock, 100);
    layout->AddWidget(bar, dock, 3);
    bar->SetAlign(side);
    layout->AddWidget(fill, TDock::Fill);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
}

// The window system may apply a new size later, so this waits until the window really has it.
void tst_DockLayout::Resize(const QSize &size) {
    parent->resize(size);
    QTRY_COMPARE(parent->size(), size);
}

// The drag has a part along the bar too (the 9), which must have no effect. On the left, 30 to the
// right widens 100 to 130; on the right the same move narrows it to 70, so the neighbour starts at
// 330. At the bottom, 40 upwards makes 140, starting at 160.
void tst_DockLayout::barSizesItsDockedNeighbour_data() {
    QTest::addColumn<TAlign>("side");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QRect>("sized");
    QTest::addColumn<QRect>("barAt");
    QTest::addColumn<QRect>("rest");
    QTest::newRow("left") << alLeft << QPoint(30, 9) << QRect(0, 0, 130, 300)
                          << QRect(130, 0, 3, 300) << QRect(133, 0, 267, 300);
    QTest::newRow("right") << alRight << QPoint(30, 9) << QRect(330, 0, 70, 300)
                           << QRect(327, 0, 3, 300) << QRect(0, 0, 327, 300);
    QTest::newRow("top") << alTop << QPoint(9, -40) << QRect(0, 0, 400, 60) << QRect(0, 60, 400, 3)
                         << QRect(0, 63, 400, 237);
    QTest::newRow("bottom") << alBottom << QPoint(9, -40) << QRect(0, 160, 400, 140)
                            << QRect(0, 157, 400, 3) << QRect(0, 0, 400, 157);
}

void tst_DockLayout::barSizesItsDockedNeighbour() {
    QFETCH(TAlign, side);
    QFETCH(QPoint, by);
    QFETCH(QRect, sized);
    QFETCH(QRect, barAt);
    QFETCH(QRect, rest);
    Build(side);
    QCOMPARE(bar->cursor().shape(),
             side == alTop || side == alBottom ? Qt::SplitVCursor : Qt::SplitHCursor);
    // The events go to the window, not to the bar, so their positions stay in the parent's
    // coordinates while the bar moves under the mouse.
    QWindow *handle = parent->windowHandle();
    // One pixel inside the corner, so that the press hits the bar, which is only 3 thick.
    const QPoint start = bar->geometry().topLeft() + QPoint(1, 1);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Going there in two moves shows that they do not add up: on the left, 15 and then 30 from the
    // start must end at 130, not at 145.
    QTest::mouseMove(handle, start + by / 2);
    QTest::mouseMove(handle, start + by);
    // The site lays out at once: everything is in place while the button is still held.
    QCOMPARE(neighbour->geometry(), sized);
    QCOMPARE(bar->geometry(), barAt);
    QCOMPARE(fill->geometry(), rest);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + by);

    // The layout keeps the new size through later resizes.
    const bool horizontal = side == alLeft || side == alRight;
    // Extent is the size across the docked side, which is the width for left and right and the
    // height for top and bottom.
    QCOMPARE(layout->Extent(neighbour), horizontal ? sized.width() : sized.height());
    Resize({500, 400});
    QCOMPARE(horizontal ? neighbour->width() : neighbour->height(),
             horizontal ? sized.width() : sized.height());
}

void tst_DockLayout::alignGoesThroughTheSite() {
    Build(alLeft);
    QCOMPARE(layout->AlignOf(bar), alLeft);
    bar->SetAlign(alTop);
    QCOMPARE(layout->AlignOf(bar), alTop);
    QCOMPARE(bar->cursor().shape(), Qt::SplitVCursor);
    // Docked top now: the neighbour, still docked left, comes after it in the layout.
    QTRY_COMPARE(bar->geometry(), QRect(0, 0, 400, 3));
    // The bar now takes the top 3 rows over the whole width, which leaves 297 of 300 for the
    // neighbour's height.
    QCOMPARE(neighbour->geometry(), QRect(0, 3, 100, 297));
    bar->SetAlign(alNone); // not a side the layout docks to: left as it is
    QCOMPARE(layout->AlignOf(bar), alTop);
    QCOMPARE(bar->Align(), alNone);
}

void tst_DockLayout::siteAnswersOnlyForItsDockedControls() {
    Build(alRight);
    // A child of the same parent that was not added to the layout. Being a child is not enough for
    // the site to answer for it. It is destroyed at the end of the test, before the parent.
    QWidget stranger(parent.get());
    TDockSite *site = DockSiteOf(parent.get());
    // The cast gives both sides of QCOMPARE the same type and compares the base pointer.
    QCOMPARE(site, static_cast<TDockSite *>(layout));
    QCOMPARE(site->AlignOf(&stranger), alNone);
    QCOMPARE(site->AlignOf(fill), alClient);
    QVERIFY(!site->SetDockedExtent(&stranger, 50));
    QVERIFY(!site->SetDockedExtent(fill, 50));
    // Still 400 - 100 - 3 = 297 wide, so the refused calls changed nothing.
    QCOMPARE(fill->geometry(), QRect(0, 0, 297, 300));
    // A negative extent is accepted and counts as 0: the neighbour shrinks to no width at the
    // right edge, x = 400.
    QVERIFY(site->SetDockedExtent(neighbour, -20));
    QCOMPARE(neighbour->geometry(), QRect(400, 0, 0, 300));
    QCOMPARE(DockSiteOf(nullptr), nullptr);
    QCOMPARE(DockSiteOf(fill), nullptr);
}

// The bar, added later, gets its room before the neighbour. With 50 pixels it keeps its 3 and the
// neighbour gets 47; with 2 the bar itself is cut to 2 and the neighbour gets 0.
void tst_DockLayout::tooSmallParentKeepsLaterControlsInside_data() {
    QTest::addColumn<TAlign>("side");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("neighbourShown");
    QTest::addColumn<int>("barShown");
    QTest::newRow("right, room for the bar") << alRight << QSize(50, 300) << 47 << 3;
    QTest::newRow("right, only the bar") << alRight << QSize(3, 300) << 0 << 3;
    QTest::newRow("right, less than the bar") << alRight << QSize(2, 300) << 0 << 2;
    QTest::newRow("left, room for the bar") << alLeft << QSize(50, 300) << 47 << 3;
    QTest::newRow("top, room for the bar") << alTop << QSize(400, 30) << 27 << 3;
    QTest::newRow("bottom, less than the bar") << alBottom << QSize(400, 1) << 0 << 1;
}

void tst_DockLayout::tooSmallParentKeepsLaterControlsInside() {
    QFETCH(TAlign, side);
    QFETCH(QSize, size);
    QFETCH(int, neighbourShown);
    QFETCH(int, barShown);
    Build(side);
    Resize(size);
    const auto thickness = [side](const QWidget *widget) { return Thickness(side, widget); };
    QCOMPARE(thickness(neighbour), neighbourShown);
    QCOMPARE(thickness(bar), barShown);
    QCOMPARE(thickness(fill), 0);
    // A widget squeezed to nothing is exempt, because QRect::contains does not count an empty
    // rectangle as inside.
    for (const QWidget *widget : {neighbour, static_cast<QWidget *>(bar), fill})
        QVERIFY(parent->rect().contains(widget->geometry()) || widget->geometry().isEmpty());
    // The extents are kept for when there is room again.
    Resize({400, 300});
    QCOMPARE(thickness(neighbour), 100);
    QCOMPARE(thickness(bar), 3);
}

// The fill's room is taken off first, then the bar, then the neighbour: 300 - 250 leaves 50, which
// is 3 for the bar and 47 for the neighbour. At a width of 200 the fill cannot have its 250, so it
// takes everything.
void tst_DockLayout::fillRoomNarrowsTheDockedControls_data() {
    QTest::addColumn<TAlign>("side");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("neighbourShown");
    QTest::addColumn<int>("barShown");
    QTest::addColumn<int>("fillShown");
    // Room of 250 x 200 for the fill.
    QTest::newRow("right, room for all") << alRight << QSize(400, 300) << 100 << 3 << 297;
    QTest::newRow("right, the fill's room first") << alRight << QSize(300, 300) << 47 << 3 << 250;
    QTest::newRow("right, less than the fill's room")
        << alRight << QSize(200, 300) << 0 << 0 << 200;
    QTest::newRow("left, the fill's room first") << alLeft << QSize(300, 300) << 47 << 3 << 250;
    QTest::newRow("top, the fill's room first") << alTop << QSize(400, 250) << 47 << 3 << 200;
    QTest::newRow("bottom, room for all") << alBottom << QSize(400, 400) << 100 << 3 << 297;
}

void tst_DockLayout::fillRoomNarrowsTheDockedControls() {
    QFETCH(TAlign, side);
    QFETCH(QSize, size);
    QFETCH(int, neighbourShown);
    QFETCH(int, barShown);
    QFETCH(int, fillShown);
    Build(side);
    // Only the part across the docked side matters to a row: the 250 for left and right, the 200
    // for top and bottom.
    layout->SetFillRoom({250, 200});
    Resize(size);
    const auto thickness = [side](const QWidget *widget) { return Thickness(side, widget); };
    QCOMPARE(thickness(neighbour), neighbourShown);
    QCOMPARE(thickness(bar), barShown);
    QCOMPARE(thickness(fill), fillShown);
    // The extent is kept for when there is room again.
    QCOMPARE(layout->Extent(neighbour), 100);
    // Enough for either direction: 400 - 250 leaves 150 and 400 - 200 leaves 200, both more than
    // the 103 that the neighbour and the bar need.
    Resize({400, 400});
    QCOMPARE(thickness(neighbour), 100);
}

QTEST_MAIN(tst_DockLayout)
#include "tst_docklayout.moc"
