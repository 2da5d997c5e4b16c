#pragma once

#include <QLayout>
#include <QWidget>

// The side of its parent that a control is docked to; alClient fills what the docked controls
// leave, alNone is not docked at all.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A parent's layout that docks the parent's children to its edges. A control that changes the
// docking or the size of a docked control (the splitter bar) goes through the site, so that the
// layout keeps what it was given instead of undoing it at the next resize.
class TDockSite {
public:
    virtual ~TDockSite() = default;

    // Where Control is docked; alNone for a control the site does not place.
    virtual TAlign AlignOf(const QWidget *Control) const = 0;
    // Docks a control the site places to another edge; alNone is ignored.
    virtual void SetAlignOf(const QWidget *Control, TAlign Align) = 0;
    // Gives a control docked to an edge a new thickness (its width when docked left or right,
    // its height otherwise) and places the children at once. False, changing nothing, when the
    // site does not dock Control to an edge.
    virtual bool SetDockedExtent(const QWidget *Control, int Extent) = 0;
};

// The dock site that lays out Parent's children, or nullptr.
inline TDockSite *DockSiteOf(const QWidget *Parent) {
    return Parent ? dynamic_cast<TDockSite *>(Parent->layout()) : nullptr;
}
