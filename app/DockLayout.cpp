/*
 * Docks children by handing out a shrinking free rectangle in the order that PlacementOrder gives.
 * The size hint walks that order backwards, wrapping each docked control around what lies inside
 * it, while setGeometry first sums backwards what later controls need and then places forwards.
 * The entries in FItems keep the wanted extent, never the squeezed one, and the setters change an
 * entry and invalidate the layout, so the next pass recomputes everything.
 */
#include "app/DockLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

TAlign ToAlign(TDock dock) {
    switch (dock) {
    case TDock::Top:
        return alTop;
    case TDock::Bottom:
        return alBottom;
    case TDock::Left:
        return alLeft;
    case TDock::Right:
        return alRight;
    case TDock::Fill:
        break;
    }
    return alClient;
}

TDock ToDock(TAlign align) {
    switch (align) {
    case alTop:
        return TDock::Top;
    case alBottom:
        return TDock::Bottom;
    case alLeft:
        return TDock::Left;
    case alRight:
        return TDock::Right;
    // Every other alignment fills, alNone included, which is why SetAlignOf turns that one away
    // before calling.
    default:
        return TDock::Fill;
    }
}

} // namespace

TDockLayout::TDockLayout(QWidget *parent)
    : TItemListLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

void TDockLayout::AddWidget(QWidget *widget, TDock dock, int extent, const QMargins &margins) {
    addChildWidget(widget);
    FItems.push_back({new QWidgetItem(widget), dock, extent, margins});
    invalidate();
}

int TDockLayout::Extent(const QWidget *widget) const {
    const TDocked *docked = Find(widget);
    return docked ? ExtentOf(*docked) : -1;
}

void TDockLayout::SetExtent(const QWidget *widget, int extent) {
    if (TDocked *docked = Find(widget)) {
        docked->Extent = extent;
        invalidate();
    }
}

TAlign TDockLayout::AlignOf(const QWidget *Control) const {
    const TDocked *docked = Find(Control);
    return docked ? ToAlign(docked->Dock) : alNone;
}

void TDockLayout::SetAlignOf(const QWidget *Control, TAlign Align) {
    TDocked *docked = Find(Control);
    if (!docked || Align == alNone)
        return;
    docked->Dock = ToDock(Align);
    invalidate();
}

void TDockLayout::SetFillRoom(const QSize &room) {
    FFillRoom = room;
    invalidate();
}

bool TDockLayout::SetDockedExtent(const QWidget *Control, int Extent) {
    const TDocked *docked = Find(Control);
    // A Fill control has no extent of its own to set.
    if (!docked || docked->Dock == TDock::Fill)
        return false;
    // Clamped because a negative extent would mean "follow the size hint" instead of "closed".
    SetExtent(Control, std::max(Extent, 0));
    activate();
    return true;
}

void TDockLayout::addItem(QLayoutItem *item) {
    FItems.push_back({item, TDock::Fill, -1, {}});
    invalidate();
}

// The pointers lead into FItems, so the result must not be kept across adding or removing an item.
// Empty items, such as hidden widgets, are left out and take no room.
std::vector<const TDocked *> TDockLayout::PlacementOrder() const {
    std::vector<const TDocked *> order;
    for (const TDock dock : {TDock::Top, TDock::Bottom, TDock::Left, TDock::Right, TDock::Fill})
        for (const TDocked &docked : FItems)
            if (docked.Dock == dock && !docked.Item->isEmpty())
                order.push_back(&docked);
    return order;
}

int TDockLayout::ExtentOf(const TDocked &docked) {
    if (docked.Extent >= 0)
        return docked.Extent;
    const QSize hint = docked.Item->sizeHint();
    return Vertical(docked.Dock) ? hint.height() : hint.width();
}

TDocked *TDockLayout::Find(const QWidget *widget) {
    const auto found = std::find_if(FItems.begin(), FItems.end(), [widget](const TDocked &docked) {
        return docked.Item->widget() == widget;
    });
    return found == FItems.end() ? nullptr : &*found;
}

const TDocked *TDockLayout::Find(const QWidget *widget) const {
    return const_cast<TDockLayout *>(this)->Find(widget);
}

QSize TDockLayout::sizeHint() const {
    // Built from the inside out: the fill, then each docked control wrapped around it.
    const std::vector<const TDocked *> order = PlacementOrder();
    QSize size(0, 0);
    // A fill hint of 100 x 50 with a Left control of 30 gives 130 x 50; a Top control of 20 around
    // that gives 130 x 70, if the controls' own hints are no larger across.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const TDocked &docked = **it;
        const QMargins &m = docked.Margins;
        const QSize hint = docked.Item->sizeHint().grownBy(m);
        switch (docked.Dock) {
        case TDock::Top:
        case TDock::Bottom:
            size = {std::max(size.width(), hint.width()),
                    size.height() + ExtentOf(docked) + m.top() + m.bottom()};
            break;
        case TDock::Left:
        case TDock::Right:
            size = {size.width() + ExtentOf(docked) + m.left() + m.right(),
                    std::max(size.height(), hint.height())};
            break;
        case TDock::Fill:
            size = size.expandedTo(hint);
            break;
        }
    }
    return size.grownBy(contentsMargins());
}

int TDockLayout::Thickness(const TDocked &docked) {
    const QMargins &m = docked.Margins;
    return ExtentOf(docked) + (Vertical(docked.Dock) ? m.top() + m.bottom() : m.left() + m.right());
}

void TDockLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    const std::vector<const TDocked *> order = PlacementOrder();
    // What the docked controls placed later need on each axis: an earlier one leaves them that.
    std::vector<int> laterNeed(order.size(), 0);
    // Fill sorts last, so the last entry alone tells whether there is one to reserve FFillRoom
    // for.
    const bool fills = !order.empty() && order.back()->Dock == TDock::Fill;
    int vertical = fills ? FFillRoom.height() : 0;
    int horizontal = fills ? FFillRoom.width() : 0;
    // Runs from last to first, so each axis total holds just what comes after the current control.
    // With Top 30, Bottom 20 and a fill room 40 high, Bottom must leave 40 and Top 60.
    for (size_t i = order.size(); i-- > 0;) {
        if (order[i]->Dock == TDock::Fill)
            continue;
        int &axis = Vertical(order[i]->Dock) ? vertical : horizontal;
        laterNeed[i] = axis;
        axis += Thickness(*order[i]);
    }

    QRect free = contentsRect();
    for (size_t i = 0; i < order.size(); ++i) {
        const TDocked *docked = order[i];
        const int room = Vertical(docked->Dock) ? free.height() : free.width();
        // In a parent 80 high, those controls get 20 (80 - 60) and 20 (60 - 40), and the fill
        // keeps its 40. The inner max keeps the upper bound from dropping below 0, which
        // std::clamp does not allow.
        const int thickness = std::clamp(Thickness(*docked), 0, std::max(room - laterNeed[i], 0));
        QRect placed;
        switch (docked->Dock) {
        case TDock::Top:
            placed = QRect(free.left(), free.top(), free.width(), thickness);
            // QRect::bottom() is the last row inside, hence the + 1 here and its counterparts
            // below; a thickness of 0 leaves the free rectangle unchanged.
            free.setTop(placed.bottom() + 1);
            break;
        case TDock::Bottom:
            placed = QRect(free.left(), free.bottom() + 1 - thickness, free.width(), thickness);
            free.setBottom(placed.top() - 1);
            break;
        case TDock::Left:
            placed = QRect(free.left(), free.top(), thickness, free.height());
            free.setLeft(placed.right() + 1);
            break;
        case TDock::Right:
            placed = QRect(free.right() + 1 - thickness, free.top(), thickness, free.height());
            free.setRight(placed.left() - 1);
            break;
        // The free rectangle is not reduced, so several Fill controls share the same place.
        case TDock::Fill:
            placed = free;
            break;
        }
        // A squeezed control can be thinner than its margins, which makes the size negative; it is
        // raised to 0 below.
        placed = placed.marginsRemoved(docked->Margins);
        docked->Item->setGeometry(QRect(placed.topLeft(), placed.size().expandedTo({0, 0})));
    }
}
