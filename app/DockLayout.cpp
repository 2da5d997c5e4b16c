#include "app/DockLayout.h"

#include <QWidget>

#include <algorithm>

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

void TDockLayout::addItem(QLayoutItem *item) {
    FItems.push_back({item, TDock::Fill, -1, {}});
    invalidate();
}

std::vector<const TDocked *> TDockLayout::PlacementOrder() const {
    std::vector<const TDocked *> order;
    for (const TDock dock : {TDock::Top, TDock::Bottom, TDock::Right, TDock::Fill})
        for (const TDocked &docked : FItems)
            if (docked.Dock == dock && !docked.Item->isEmpty())
                order.push_back(&docked);
    return order;
}

int TDockLayout::ExtentOf(const TDocked &docked) {
    if (docked.Extent >= 0)
        return docked.Extent;
    const QSize hint = docked.Item->sizeHint();
    return docked.Dock == TDock::Right ? hint.width() : hint.height();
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

void TDockLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    QRect free = contentsRect();
    for (const TDocked *docked : PlacementOrder()) {
        const QMargins &m = docked->Margins;
        const int extent = ExtentOf(*docked);
        QRect placed;
        switch (docked->Dock) {
        case TDock::Top:
            placed = QRect(free.left(), free.top(), free.width(), extent + m.top() + m.bottom());
            free.setTop(placed.bottom() + 1);
            break;
        case TDock::Bottom:
            placed = QRect(free.left(), free.bottom() + 1 - extent - m.top() - m.bottom(),
                           free.width(), extent + m.top() + m.bottom());
            free.setBottom(placed.top() - 1);
            break;
        case TDock::Right:
            placed = QRect(free.right() + 1 - extent - m.left() - m.right(), free.top(),
                           extent + m.left() + m.right(), free.height());
            free.setRight(placed.left() - 1);
            break;
        case TDock::Fill:
            placed = free;
            break;
        }
        placed = placed.marginsRemoved(m);
        docked->Item->setGeometry(QRect(placed.topLeft(), placed.size().expandedTo({0, 0})));
    }
}
