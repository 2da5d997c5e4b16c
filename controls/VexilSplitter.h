#pragma once

#include "controls/DockSite.h"
#include "core/Color.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class TDragBand;

// What a drag shows: nothing until the button is released (rsNone), a band that follows the
// mouse and sizes on release (rsLine, rsPattern with a checkerboard band), or the new size live
// (rsUpdate).
enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

class TVexilSplitter;
// Asked at every mouse move of a drag with the proposed size; the handler may change NewSize or
// refuse the move by setting Accept to false.
using TCanResizeEvent = std::function<void(TVexilSplitter *Sender, int &NewSize, bool &Accept)>;
using TSplitterEvent = std::function<void(TVexilSplitter *Sender)>;

// A thin bar docked to one side of its parent. Dragging it with the left mouse button changes
// the size of the control next to it on its docked side: the width of a control docked left or
// right, the height of one docked top or bottom. The control is found by where it lies, so a
// control collapsed to nothing is still found. When the parent is laid out by a dock site, the
// new size goes to the site, which keeps it.
//
// Escape ends a drag wherever the keyboard focus is in the bar's window.
class TVexilSplitter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AutoSnap READ AutoSnap WRITE SetAutoSnap)
    Q_PROPERTY(bool Beveled READ Beveled WRITE SetBeveled)
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)

public:
    explicit TVexilSplitter(QWidget *AOwner = nullptr);
    ~TVexilSplitter() override;

    TCanResizeEvent OnCanResize;
    // After each size given to the sized control, and once more at the end of every drag.
    TSplitterEvent OnMoved;
    // After the bar has painted itself.
    TSplitterEvent OnPaint;

    TAlign Align() const { return FAlign; }
    // Docks the bar to another side (through the parent's dock site when there is one) and
    // turns a split cursor to match the new side.
    void SetAlign(TAlign value);
    // A drag that reaches MinSize collapses the sized control to 0.
    bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool value) { FAutoSnap = value; }
    // A one-pixel highlight and shadow line along the bar.
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool value);
    // The fill of the bar; the parent's colour while ParentColor is on.
    TColor Color() const;
    void SetColor(TColor value);
    bool ParentColor() const { return !testAttribute(Qt::WA_SetPalette); }
    void SetParentColor(bool value);
    // The smallest size a drag gives the sized control before snapping; at least 1.
    int MinSize() const { return FMinSize; }
    void SetMinSize(int value);
    TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle value) { FResizeStyle = value; }

    // A drag is in progress.
    bool Dragging() const { return FDragging; }

protected:
    // Runs after every change of Align: a split cursor follows the bar's orientation.
    virtual void AlignChanged();
    // Accept starts true; OnCanResize may change it and NewSize.
    virtual bool FireCanResize(int &NewSize);
    // As FireCanResize, then snaps an accepted size of MinSize or less to 0 when AutoSnap is on.
    virtual bool QueryResize(int &NewSize);
    // Ends a drag in progress, giving up what it has not applied, then fires OnMoved in any case.
    virtual void EndSizing();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool DockedHorizontally() const { return FAlign == alLeft || FAlign == alRight; }
    QWidget *FindSizedControl() const;
    void ComputeSplit(QPoint MousePos, int &Split, int &NewSize) const;
    void ApplyNewSize();
    // No layout keeps the size: it is set on the control, and the bar moves along.
    void SizeWithoutLayout();
    void OpenDragSurface();
    void CloseDragSurface();
    void ToggleDragLine();
    void MoveDragLine(int Split);
    bool ShowsBand() const { return FResizeStyle == rsLine || FResizeStyle == rsPattern; }

    TAlign FAlign = alLeft;
    bool FAutoSnap = true;
    bool FBeveled = false;
    bool FDragging = false;
    // The control being sized; it may vanish during a drag.
    QPointer<QWidget> FControl;
    QPoint FDownPos;
    // Drawn over the parent during a drag in rsLine and rsPattern.
    QPointer<TDragBand> FBand;
    int FMinSize = 1;
    int FNewSize = 0;
    int FOldSize = -1;
    TResizeStyle FResizeStyle = rsUpdate;
    int FSplit = 0;
};
