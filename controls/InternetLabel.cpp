/*
 * Shows a caption as a link and turns mouse events into the opening of that link. A left press and
 * release on the label leads to Click, which runs OnClick and then Visit; Visit asks
 * CanActivateLink, passes the link to OpenLink and records the outcome in FVisited. The caption's
 * colour is kept in the label's own palette and is changed through SetFontColor alone. Handlers
 * may be left unset, so each is tested before it is called.
 */
#include "controls/InternetLabel.h"

#include "controls/ColorConversion.h"
#include "util/LinkOpener.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace {

constexpr qreal GlowOpacity = 0.7;

} // namespace

TInternetLabel::TInternetLabel(QWidget *AOwner)
    : QLabel(AOwner) {
    // A caption is shown as it is written, never read as markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    SetFontColor(FNVisitedCl);
    // Only the style is set here; family and size still come from the parent.
    QFont plain;
    // Qt marks an attribute as set even when it gets its default value, and only unmarked ones are
    // taken from the parent. Without these calls a bold parent would make the caption bold.
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    setFont(plain);
}

void TInternetLabel::SetAbout(bool value) {
    if (!value)
        return;
    PresentMessageBox({.Kind = TBoxKind::PlainBox,
                       .Icon = TBoxIcon::Information,
                       .Caption = QApplication::applicationName(),
                       .Title = {},
                       .Text = QStringLiteral("Internet Label 2.0")});
}

void TInternetLabel::SetLink(const QString &value) {
    FLink = value;
    if (FAutoHint)
        setToolTip(value);
}

void TInternetLabel::SetVisited(bool value) {
    FVisited = value;
    SetFontColor(RestingColor());
}

// A new colour shows at once only when it is the one for the label's present state; otherwise it
// is just stored. The two setters below work the same way.
void TInternetLabel::SetVisitedColor(TColor value) {
    FVisitedCl = value;
    if (FVisited && !FMouseOver)
        SetFontColor(value);
}

void TInternetLabel::SetNotVisitedColor(TColor value) {
    FNVisitedCl = value;
    if (!FVisited && !FMouseOver)
        SetFontColor(value);
}

void TInternetLabel::SetOverColor(TColor value) {
    FOverCl = value;
    if (FMouseOver)
        SetFontColor(value);
}

void TInternetLabel::SetGlowSize(int value) {
    FGlowSize = std::max(value, 0);
    update();
}

bool TInternetLabel::CanActivateLink() {
    bool canActivate = !FLink.isEmpty();
    // The handler gets the default answer and may turn it either way, so it can also let an empty
    // link through.
    if (OnLinkActivating)
        OnLinkActivating(this, canActivate);
    return canActivate;
}

void TInternetLabel::Visit() {
    if (!CanActivateLink())
        return;
    // A failure may be reported after the label is gone; the QPointer is null by then and the
    // report is dropped.
    const QPointer<TInternetLabel> label(this);
    const bool opened = OpenLink(FLink, [label] {
        if (label)
            label->LinkFailed();
    });
    if (opened)
        SetVisited(true);
    else
        LinkFailed();
}

// Also runs after an opening that first counted as a success, so it takes the visited state back.
// That happens before the handler is called, which therefore finds Visited false.
void TInternetLabel::LinkFailed() {
    SetVisited(false);
    if (OnLinkFailed)
        OnLinkFailed(this);
}

void TInternetLabel::Click() {
    if (OnClick)
        OnClick(this);
    Visit();
}

// Changes a copy of the palette in one role, WindowText, and sets it back, so the other colours
// stay as they are.
void TInternetLabel::SetFontColor(TColor value) {
    QPalette own = palette();
    own.setColor(QPalette::WindowText, ToQColor(value));
    setPalette(own);
}

void TInternetLabel::SetUnderline(bool value) {
    QFont own = font();
    own.setUnderline(value);
    setFont(own);
}

void TInternetLabel::enterEvent(QEnterEvent *) {
    FMouseOver = true;
    SetFontColor(FOverCl);
    SetUnderline(true);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TInternetLabel::leaveEvent(QEvent *) {
    FMouseOver = false;
    SetUnderline(false);
    SetFontColor(RestingColor());
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TInternetLabel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    // Qt sends the release to the label that took the press, even when the mouse has left it by
    // then; that is why the release tests the position.
    FPressed = true;
    event->accept();
}

void TInternetLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QLabel::mouseReleaseEvent(event);
    event->accept();
    // A click is a press and a release on the label; letting go elsewhere takes the click back.
    const bool click = FPressed && rect().contains(event->position().toPoint());
    // Cleared before Click, so that a handler running its own event loop does not find an old
    // press.
    FPressed = false;
    if (click)
        Click();
}

void TInternetLabel::paintEvent(QPaintEvent *event) {
    // The halo comes first because the label then paints its caption over it.
    if (FGlowSize > 0 && !text().isEmpty())
        PaintGlow();
    QLabel::paintEvent(event);
}

void TInternetLabel::PaintGlow() {
    // The caption drawn in white at every offset within the glow's radius gives the halo's
    // shape; laid under the caption half see-through, it lights the background around it.
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: at a ratio of 2, a label of 100 by 20 gets 200 by 40.
    // Setting the ratio on the image lets the drawing below keep to the label's coordinates.
    QImage halo(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    halo.setDevicePixelRatio(ratio);
    halo.fill(Qt::transparent);
    QPainter haloPainter(&halo);
    haloPainter.setFont(font());
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    const QRect area =
        contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    // Area and flags have to place the text where the label itself does, or the halo would sit
    // beside the letters.
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) |
                      (wordWrap() ? Qt::TextWordWrap : 0);
    // The caption is drawn once for each offset in the circle, 5 times for a size of 1 and 13
    // times for 2, so the cost grows with the square of the size.
    for (int dy = -FGlowSize; dy <= FGlowSize; ++dy)
        for (int dx = -FGlowSize; dx <= FGlowSize; ++dx)
            if (dx * dx + dy * dy <= FGlowSize * FGlowSize)
                style()->drawItemText(&haloPainter, area.translated(dx, dy), flags, white,
                                      isEnabled(), text(), QPalette::WindowText);
    haloPainter.end();

    QPainter painter(this);
    // The opacity applies once to the finished halo. Set on the single copies, it would add up
    // where they overlap.
    painter.setOpacity(GlowOpacity);
    painter.drawImage(0, 0, halo);
}
