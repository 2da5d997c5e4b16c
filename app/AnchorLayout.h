#pragma once

#include "app/ItemListLayout.h"

#include <QFlags>
#include <QRect>
#include <QSize>

#include <vector>

// The parent edges whose distance a control keeps when its parent is resized.
enum TAnchorKind { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

// Where a control placed at design in a parent of designParent size goes in a parent of
// parent size. Per axis: anchored to both edges it stretches; to one edge it keeps its distance
// to that edge; to neither it floats so that its centre keeps its relative position.
QRect AnchoredRect(const QRect &design, TAnchors anchors, const QSize &designParent,
                   const QSize &parent);

// A control of a TAnchorLayout: where it was designed and which edges it keeps.
struct TAnchored {
    QLayoutItem *Item = nullptr;
    QRect Design;
    TAnchors Anchors;
};

// Places children at fixed design rectangles in the parent's whole rectangle (frame included,
// as the design counts it) and moves them by their anchors when the parent is resized.
class TAnchorLayout final : public TItemListLayout<TAnchored> {
    Q_OBJECT

public:
    TAnchorLayout(QWidget *parent, const QSize &designParent);

    void AddWidget(QWidget *widget, const QRect &design, TAnchors anchors);

    // The narrowest parent in which the controls that the design keeps apart stay at least
    // Spacing pixels apart and inside the parent, for a parent no wider than designed.
    int LeastWidth(int Spacing) const;

    // Plain addWidget() keeps the control where it is, anchored left and top.
    void addItem(QLayoutItem *item) override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    QSize FDesignParent;
};
