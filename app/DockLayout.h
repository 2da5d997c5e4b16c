#pragma once

#include "app/ItemListLayout.h"

#include <QMargins>
#include <QRect>

#include <vector>

// Which edge of its parent a docked control sits against; Fill takes what the docked
// controls leave.
enum class TDock { Top, Bottom, Right, Fill };

// A control of a TDockLayout: its edge, its extent and the margins kept clear around it.
struct TDocked {
    QLayoutItem *Item = nullptr;
    TDock Dock = TDock::Fill;
    int Extent = -1;
    QMargins Margins;
};

// Lays out children docked to the edges of the parent: the Top controls first, from the top
// down, then the Bottom controls from the bottom up, then the Right controls from the right
// edge inwards, each in the order added; the Fill controls take the rest. A docked control
// keeps its extent (height for Top and Bottom, width for Right) and spans the remaining length
// of its edge; margins are kept clear around each control.
class TDockLayout final : public TItemListLayout<TDocked> {
    Q_OBJECT

public:
    explicit TDockLayout(QWidget *parent);

    // A negative extent follows the control's size hint (a label's text height).
    void AddWidget(QWidget *widget, TDock dock, int extent = -1, const QMargins &margins = {});
    // The extent of a docked control; changing it re-lays out the parent.
    int Extent(const QWidget *widget) const;
    void SetExtent(const QWidget *widget, int extent);

    // Plain addWidget() fills.
    void addItem(QLayoutItem *item) override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The items in the order they are placed: Top, Bottom, Right, then Fill.
    std::vector<const TDocked *> PlacementOrder() const;
    static int ExtentOf(const TDocked &docked);
    TDocked *Find(const QWidget *widget);
    const TDocked *Find(const QWidget *widget) const;
};
