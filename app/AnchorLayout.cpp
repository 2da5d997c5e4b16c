/*
 * Maps design rectangles to the current parent size one axis at a time: AnchoredSpan solves an
 * axis and AnchoredRect calls it for x and for y. Real placement in setGeometry and the trial
 * widths of LeastWidth both go through AnchoredRect, so they agree. Each result is computed afresh
 * from the design data in FItems and FDesignParent, so repeated resizing adds up no rounding
 * errors.
 */
#include "app/AnchorLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

struct TSpan {
    int Start;
    int Length;
};

TSpan AnchoredSpan(TSpan design, bool nearEdge, bool farEdge, int designParent, int parent) {
    const int growth = parent - designParent;
    // Both edges take the whole change: a length of 50 in a parent 60 smaller than designed stops
    // at 0, not -10.
    if (nearEdge && farEdge)
        return {design.Start, std::max(0, design.Length + growth)};
    if (farEdge)
        return {design.Start + growth, design.Length};
    // A design parent without size has no proportions to keep, and the division below would be by
    // zero.
    if (nearEdge || designParent <= 0)
        return design;
    const int centre = design.Start + design.Length / 2;
    // Multiplying first keeps the precision: start 10 and length 20 in a parent grown from 100 to
    // 200 give centre 20, then 40, so start 30.
    return {centre * parent / designParent - design.Length / 2, design.Length};
}

} // namespace

QRect AnchoredRect(const QRect &design, TAnchors anchors, const QSize &designParent,
                   const QSize &parent) {
    const TSpan x = AnchoredSpan({design.x(), design.width()}, anchors.testFlag(akLeft),
                                 anchors.testFlag(akRight), designParent.width(), parent.width());
    const TSpan y =
        AnchoredSpan({design.y(), design.height()}, anchors.testFlag(akTop),
                     anchors.testFlag(akBottom), designParent.height(), parent.height());
    return {x.Start, y.Start, x.Length, y.Length};
}

TAnchorLayout::TAnchorLayout(QWidget *parent, const QSize &designParent)
    : TItemListLayout(parent)
    , FDesignParent(designParent) {
    setContentsMargins(0, 0, 0, 0);
    // Design positions count from the parent's outer corner, across its bevel.
    parent->setAttribute(Qt::WA_LayoutOnEntireRect);
}

void TAnchorLayout::AddWidget(QWidget *widget, const QRect &design, TAnchors anchors) {
    addChildWidget(widget);
    FItems.push_back({new QWidgetItem(widget), design, anchors});
    invalidate();
}

void TAnchorLayout::addItem(QLayoutItem *item) {
    // The geometry at this moment becomes the design, so a control must be in place before it is
    // added.
    const QRect design = item->widget() ? item->widget()->geometry() : item->geometry();
    FItems.push_back({item, design, akLeft | akTop});
    invalidate();
}

QSize TAnchorLayout::sizeHint() const {
    return FDesignParent;
}

void TAnchorLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    for (const TAnchored &anchored : FItems) {
        const QRect placed =
            AnchoredRect(anchored.Design, anchored.Anchors, FDesignParent, rect.size());
        // Straight to the widget: the design rectangle is exact, free of style margins.
        if (QWidget *widget = anchored.Item->widget())
            widget->setGeometry(placed.translated(rect.topLeft()));
        else
            anchored.Item->setGeometry(placed.translated(rect.topLeft()));
    }
}

int TAnchorLayout::LeastWidth(int Spacing) const {
    const auto holds = [this, Spacing](int width) {
        const QSize parent(width, FDesignParent.height());
        std::vector<QRect> placed;
        for (const TAnchored &anchored : FItems) {
            const QRect rect =
                AnchoredRect(anchored.Design, anchored.Anchors, FDesignParent, parent);
            // QRect::right() is the last column inside, so width - 1 still fits.
            if (rect.left() < 0 || rect.right() >= width)
                return false;
            placed.push_back(rect);
        }
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                // Controls that touch in the design keep touching; only the others must not meet.
                const bool apartInDesign = !FItems[i].Design.intersects(FItems[j].Design);
                // Only one of the two is widened, so the gap is Spacing, not twice that: with 4, a
                // control ending at column 9 lets the next start at 14.
                const QMargins room(Spacing, 0, Spacing, 0);
                if (apartInDesign && placed[i].marginsAdded(room).intersects(placed[j]))
                    return false;
            }
        return true;
    };
    // Narrows by one pixel at a time and stops at the first width that fails; the designed width
    // itself is taken as given.
    int width = FDesignParent.width();
    while (width > 0 && holds(width - 1))
        --width;
    return width;
}
