#pragma once

#include "app/ItemListLayout.h"
#include "controls/DockSite.h"

#include <QMargins>
#include <QRect>

#include <vector>

// Which edge of its parent a docked control sits against; Fill takes what the docked
// controls leave.
enum class TDock { Top, Bottom, Left, Right, Fill };

// A control of a TDockLayout: its edge, its extent and the margins kept clear around it.
struct TDocked {
    QLayoutItem *Item = nullptr;
    TDock Dock = TDock::Fill;
    int Extent = -1;
    QMargins Margins;
};

// Lays out children docked to the edges of the parent: the Top controls first, from the top
// down, then the Bottom controls from the bottom up, then the Left controls from the left edge
// and the Right controls from the right edge inwards, each in the order added; the Fill
// controls take the rest. A docked control keeps its extent (height for Top and Bottom, width
// for Left and Right) and spans the remaining length of its edge; margins are kept clear
// around each control.
//
// When the parent is too small for all of them, a docked control is shown only as thick as
// the room that the docked controls placed after it on the same axis leave, down to nothing,
// so none of them is pushed out of the parent. Its extent is kept: it comes back when there is
// room again. The Fill controls can be given room of their own that the docked controls leave
// them in the same way.
class TDockLayout final : public TItemListLayout<TDocked>, public TDockSite {
    Q_OBJECT

public:
    explicit TDockLayout(QWidget *parent);

    // A negative extent follows the control's size hint (a label's text height).
    void AddWidget(QWidget *widget, TDock dock, int extent = -1, const QMargins &margins = {});
    // The extent of a docked control; changing it re-lays out the parent.
    int Extent(const QWidget *widget) const;
    void SetExtent(const QWidget *widget, int extent);

    TAlign AlignOf(const QWidget *Control) const override;
    void SetAlignOf(const QWidget *Control, TAlign Align) override;
    // The width and height that the docked controls leave the Fill controls, as long as the
    // parent has room for it.
    void SetFillRoom(const QSize &room);

    // Sets the extent and lays the children out before it returns, so a drag shows at once.
    bool SetDockedExtent(const QWidget *Control, int Extent) override;

    // Plain addWidget() fills.
    void addItem(QLayoutItem *item) override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The items in the order they are placed: Top, Bottom, Left, Right, then Fill.
    std::vector<const TDocked *> PlacementOrder() const;
    static int ExtentOf(const TDocked &docked);
    // The extent with the margins across it.
    static int Thickness(const TDocked &docked);
    static bool Vertical(TDock dock) { return dock == TDock::Top || dock == TDock::Bottom; }
    TDocked *Find(const QWidget *widget);
    const TDocked *Find(const QWidget *widget) const;

    QSize FFillRoom{0, 0};
};
