#include "controls/VexilSplitter.h"

#include "controls/ColorConversion.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>

// The band a drag shows in rsLine and rsPattern. It lies over the parent's other children and
// inverts what they show beneath it, every pixel or every other one, by exclusive or. Being a
// widget of its own, it never touches the pixels beneath: hiding it gives back exactly the
// screen that was there.
class TDragBand final : public QWidget {
public:
    TDragBand(QWidget *parent, bool checkerboard)
        : QWidget(parent)
        , FCheckerboard(checkerboard) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (!FCheckerboard) {
            painter.fillRect(rect(), Qt::white);
            return;
        }
        // White pixels invert, black ones leave the pixel as it is; the pattern is anchored to
        // the parent, so it does not crawl along with the band.
        QBrush brush(Checkerboard());
        brush.setTransform(QTransform::fromTranslate(-x(), -y()));
        painter.fillRect(rect(), brush);
    }

private:
    static QImage Checkerboard() {
        QImage image(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
        return image;
    }

    bool FCheckerboard;
};

TVexilSplitter::TVexilSplitter(QWidget *AOwner)
    : QWidget(AOwner) {
    resize(3, height());
    setCursor(Qt::SplitHCursor);
}

TVexilSplitter::~TVexilSplitter() {
    // A bar that goes away in the middle of a drag leaves no band and no key watch behind.
    CloseDragSurface();
}

void TVexilSplitter::SetAlign(TAlign value) {
    if (value == FAlign)
        return;
    const bool wasHorizontal = DockedHorizontally();
    FAlign = value;
    TDockSite *site = DockSiteOf(parentWidget());
    if (site && site->AlignOf(this) != alNone) {
        site->SetAlignOf(this, value);
    } else if (value != alNone && value != alClient && wasHorizontal != DockedHorizontally()) {
        // Turned across: the bar keeps its thickness.
        resize(height(), width());
    }
    AlignChanged();
}

void TVexilSplitter::AlignChanged() {
    const Qt::CursorShape shape = cursor().shape();
    if (shape != Qt::SplitHCursor && shape != Qt::SplitVCursor)
        return;
    setCursor(FAlign == alTop || FAlign == alBottom ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void TVexilSplitter::SetBeveled(bool value) {
    FBeveled = value;
    repaint();
}

TColor TVexilSplitter::Color() const {
    return ToTColor(palette().color(QPalette::Window));
}

void TVexilSplitter::SetColor(TColor value) {
    QPalette own = palette();
    own.setColor(QPalette::Window, ToQColor(value));
    setPalette(own);
}

void TVexilSplitter::SetParentColor(bool value) {
    if (value)
        setPalette(QPalette()); // nothing of its own: everything comes from the parent again
    else
        SetColor(Color());
}

void TVexilSplitter::SetMinSize(int value) {
    // A size of 0 or less is no size at all; the smallest is one pixel.
    FMinSize = std::max(value, 1);
}

bool TVexilSplitter::FireCanResize(int &NewSize) {
    bool accept = true;
    if (OnCanResize)
        OnCanResize(this, NewSize, accept);
    return accept;
}

bool TVexilSplitter::QueryResize(int &NewSize) {
    const bool accept = FireCanResize(NewSize);
    if (accept && FAutoSnap && NewSize <= FMinSize)
        NewSize = 0;
    return accept;
}

QWidget *TVexilSplitter::FindSizedControl() const {
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    const QRect bar = geometry();
    QPoint probe;
    switch (FAlign) {
    case alTop:
        probe = {bar.left(), bar.top() - 1};
        break;
    case alBottom:
        probe = {bar.left(), bar.top() + bar.height()};
        break;
    case alLeft:
        probe = {bar.left() - 1, bar.top()};
        break;
    case alRight:
        probe = {bar.left() + bar.width(), bar.top()};
        break;
    default:
        return nullptr;
    }
    // A control collapsed to nothing still owns the line of pixels on its side of the bar.
    const bool growsBack = FAlign == alTop || FAlign == alLeft;
    for (QObject *child : parent->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow() || !control->isVisibleTo(parent) ||
            !control->isEnabledTo(parent))
            continue;
        QRect bounds = control->geometry();
        if (bounds.width() == 0)
            bounds.adjust(growsBack ? -1 : 0, 0, growsBack ? 0 : 1, 0);
        if (bounds.height() == 0)
            bounds.adjust(0, growsBack ? -1 : 0, 0, growsBack ? 0 : 1);
        if (bounds.contains(probe))
            return control;
    }
    return nullptr;
}

void TVexilSplitter::ComputeSplit(QPoint MousePos, int &Split, int &NewSize) const {
    // In 64 bits: a drag far outside the screen must not wrap around.
    qint64 split = DockedHorizontally() ? MousePos.x() - FDownPos.x() : MousePos.y() - FDownPos.y();
    const qint64 width = FControl ? FControl->width() : 0;
    const qint64 height = FControl ? FControl->height() : 0;
    qint64 size = 0;
    switch (FAlign) {
    case alLeft:
        size = width + split;
        break;
    case alRight:
        size = width - split;
        break;
    case alTop:
        size = height + split;
        break;
    case alBottom:
        size = height - split;
        break;
    default:
        break;
    }
    const qint64 newSize = std::clamp<qint64>(size, FMinSize, INT_MAX);
    if (newSize > size) {
        // The band stops where the control would be MinSize.
        split += FAlign == alLeft || FAlign == alTop ? newSize - size : size - newSize;
    }
    Split = static_cast<int>(std::clamp<qint64>(split, INT_MIN, INT_MAX));
    NewSize = static_cast<int>(newSize);
}

void TVexilSplitter::ApplyNewSize() {
    if (FNewSize == FOldSize || !FControl)
        return;
    TDockSite *site = DockSiteOf(parentWidget());
    if (!site || !site->SetDockedExtent(FControl, FNewSize))
        SizeWithoutLayout();
    repaint();
    if (OnMoved)
        OnMoved(this);
    FOldSize = FNewSize;
}

void TVexilSplitter::SizeWithoutLayout() {
    // Docked right or bottom, the far edge stays where it is, also when the control's own
    // limits change the size.
    const QRect bounds = FControl->geometry();
    switch (FAlign) {
    case alLeft:
        FControl->resize(FNewSize, bounds.height());
        break;
    case alTop:
        FControl->resize(bounds.width(), FNewSize);
        break;
    case alRight: {
        const int width = std::clamp(FNewSize, FControl->minimumWidth(),
                                     std::max(FControl->minimumWidth(), FControl->maximumWidth()));
        FControl->setGeometry(bounds.right() + 1 - width, bounds.top(), width, bounds.height());
        break;
    }
    case alBottom: {
        const int height =
            std::clamp(FNewSize, FControl->minimumHeight(),
                       std::max(FControl->minimumHeight(), FControl->maximumHeight()));
        FControl->setGeometry(bounds.left(), bounds.bottom() + 1 - height, bounds.width(), height);
        break;
    }
    default:
        break;
    }
    // Nothing else moves the bar either: it keeps to the control's edge itself.
    const QRect sized = FControl->geometry();
    switch (FAlign) {
    case alLeft:
        move(sized.right() + 1, y());
        break;
    case alRight:
        move(sized.left() - width(), y());
        break;
    case alTop:
        move(x(), sized.bottom() + 1);
        break;
    case alBottom:
        move(x(), sized.top() - height());
        break;
    default:
        break;
    }
}

void TVexilSplitter::OpenDragSurface() {
    if (ShowsBand() && parentWidget())
        FBand = new TDragBand(parentWidget(), FResizeStyle == rsPattern);
    // Escape must reach the bar wherever the focus is, so every key is looked at on its way.
    qApp->installEventFilter(this);
}

void TVexilSplitter::CloseDragSurface() {
    if (qApp)
        qApp->removeEventFilter(this);
    delete FBand;
}

void TVexilSplitter::ToggleDragLine() {
    if (!FBand)
        return;
    if (FBand->isVisible()) {
        FBand->hide();
        return;
    }
    const QRect bar = geometry();
    FBand->setGeometry(DockedHorizontally() ? bar.translated(FSplit, 0)
                                            : bar.translated(0, FSplit));
    FBand->raise();
    FBand->show();
}

void TVexilSplitter::MoveDragLine(int Split) {
    if (FBand && FBand->isVisible())
        ToggleDragLine();
    FSplit = Split;
    ToggleDragLine();
}

void TVexilSplitter::EndSizing() {
    if (FDragging) {
        if (FBand && FBand->isVisible())
            ToggleDragLine();
        FControl = nullptr;
        FDragging = false;
        CloseDragSurface();
    }
    if (OnMoved)
        OnMoved(this);
}

void TVexilSplitter::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Color()));
    if (FBeveled) {
        // Windows-style rectangles: the right and bottom edges lie outside.
        int left = 0, top = 0, right = width(), bottom = height();
        if (DockedHorizontally()) {
            left += 1, right -= 1, top -= 2, bottom += 2;
        } else {
            left -= 2, right += 2, top += 1, bottom -= 1;
        }
        const auto frame = [&painter](int l, int t, int r, int b, const QColor &color) {
            if (r <= l || b <= t)
                return;
            painter.fillRect(l, t, r - l, 1, color);
            painter.fillRect(l, b - 1, r - l, 1, color);
            painter.fillRect(l, t, 1, b - t, color);
            painter.fillRect(r - 1, t, 1, b - t, color);
        };
        frame(left + 1, top + 1, right + 1, bottom + 1, palette().color(QPalette::Light));
        frame(left - 1, top - 1, right - 1, bottom - 1, palette().color(QPalette::Dark));
    }
    painter.end();
    if (OnPaint)
        OnPaint(this);
}

void TVexilSplitter::mousePressEvent(QMouseEvent *event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || FDragging)
        return;
    event->accept();
    FControl = FindSizedControl();
    FDownPos = event->position().toPoint();
    if (!FControl)
        return;
    FDragging = true;
    ComputeSplit(FDownPos, FSplit, FNewSize);
    OpenDragSurface();
    if (ShowsBand())
        ToggleDragLine();
}

void TVexilSplitter::mouseMoveEvent(QMouseEvent *event) {
    QWidget::mouseMoveEvent(event);
    if (!FDragging || !FControl || !(event->buttons() & Qt::LeftButton))
        return;
    event->accept();
    int split = 0;
    int newSize = 0;
    ComputeSplit(event->position().toPoint(), split, newSize);
    if (!QueryResize(newSize))
        return;
    FNewSize = newSize;
    if (ShowsBand())
        MoveDragLine(split);
    else
        FSplit = split;
    if (FResizeStyle == rsUpdate)
        ApplyNewSize();
}

void TVexilSplitter::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    if (!FDragging)
        return;
    event->accept();
    if (FBand && FBand->isVisible())
        ToggleDragLine();
    ApplyNewSize();
    EndSizing();
}

bool TVexilSplitter::eventFilter(QObject *watched, QEvent *event) {
    if (FDragging && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target->window() == window()) {
            // The drag takes the Escape: the focused control does not see it.
            EndSizing();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
