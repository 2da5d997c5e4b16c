#pragma once

#include "core/Color.h"

#include <QLabel>

#include <functional>

class TInternetLabel;
// Asked before the link is opened; setting CanActivate to false cancels the opening.
using TOnLinkActivating = std::function<void(TInternetLabel *Sender, bool &CanActivate)>;
using TLabelEvent = std::function<void(TInternetLabel *Sender)>;

// A label that works as a hyperlink: its caption shows one colour for a link not yet visited and
// another for a visited one, turns to the hover colour and underlines itself while the mouse is
// over it, and a click opens Link with the desktop's default handler. Visited follows whether
// that opening succeeded.
class TInternetLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool About READ About WRITE SetAbout STORED false)
    Q_PROPERTY(QString Link READ Link WRITE SetLink)
    Q_PROPERTY(bool LinkHint READ LinkHint WRITE SetLinkHint)
    Q_PROPERTY(bool Visited READ Visited WRITE SetVisited)
    Q_PROPERTY(int GlowSize READ GlowSize WRITE SetGlowSize)

public:
    explicit TInternetLabel(QWidget *AOwner = nullptr);

    TLabelEvent OnClick;
    TLabelEvent OnMouseEnter;
    TLabelEvent OnMouseLeave;
    TOnLinkActivating OnLinkActivating;
    // The link could not be opened: at once, or when the desktop reports it later. The label
    // itself shows no message.
    TLabelEvent OnLinkFailed;

    // Always false; setting it to true tells the label's name and version.
    bool About() const { return false; }
    void SetAbout(bool value);
    QString Link() const { return FLink; }
    // With LinkHint on, the hint becomes the new link.
    void SetLink(const QString &value);
    // Takes effect at the next change of Link.
    bool LinkHint() const { return FAutoHint; }
    void SetLinkHint(bool value) { FAutoHint = value; }
    bool Visited() const { return FVisited; }
    void SetVisited(bool value);
    TColor VisitedColor() const { return FVisitedCl; }
    void SetVisitedColor(TColor value);
    TColor NotVisitedColor() const { return FNVisitedCl; }
    void SetNotVisitedColor(TColor value);
    TColor OverColor() const { return FOverCl; }
    void SetOverColor(TColor value);
    // The width of the soft light halo around the caption's letters; 0 draws none.
    int GlowSize() const { return FGlowSize; }
    void SetGlowSize(int value);

    // Opens the link when CanActivateLink allows it; Visited then tells whether it opened.
    void Visit();

protected:
    // True for a link that is not empty, unless OnLinkActivating says otherwise.
    virtual bool CanActivateLink();
    // A click: OnClick first, then Visit.
    virtual void Click();

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    QString FLink;
    bool FAutoHint = false;
    bool FVisited = false;
    TColor FVisitedCl = clPurple;
    TColor FNVisitedCl = clBlue;
    TColor FOverCl = clRed;

private:
    // The colour the caption has while the mouse is away.
    TColor RestingColor() const { return FVisited ? FVisitedCl : FNVisitedCl; }
    void LinkFailed();
    void SetFontColor(TColor value);
    void SetUnderline(bool value);
    void PaintGlow();

    bool FMouseOver = false;
    bool FPressed = false;
    int FGlowSize = 0;
};
