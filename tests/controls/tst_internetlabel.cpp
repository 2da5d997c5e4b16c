/*
 * Drives a hyperlink label in a small shown window with simulated mouse moves and clicks, and
 * checks colour, underline, tooltip, events and what gets opened. Before each test init() puts two
 * recorders in place: one notes each link and answers with openSucceeds, the other notes message
 * box requests. Tests choose the answer beforehand, act through Hover(), Leave(), clicks or
 * Visit(), then read opened, boxes and FontColor(). The two tests of the desktop path drop the
 * link recorder first.
 */
#include "controls/InternetLabel.h"
#include "util/LinkOpener.h"
#include "util/MessageBoxes.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Takes the links that the desktop hands to the test's own scheme.
class TSchemeHandler final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Opened;

public slots:
    // QDesktopServices calls this by its name, given as the string "Open" in desktopGetsTheLink(),
    // so it has to remain a slot with one QUrl argument.
    void Open(const QUrl &url) { Opened.append(url); }
};

// These repeat the label's default colours, which defaults() checks as TColor values. If a default
// changes, the colour here must follow, or comparisons with FontColor() fail.
const QColor Blue(0, 0, 255);
const QColor Purple(128, 0, 128);
const QColor Red(255, 0, 0);

} // namespace

// The hyperlink label with the mouse moved and clicked as a user would; links go to a recording
// opener, never to a browser.
class tst_InternetLabel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void styleStartsPlain();
    void hoverColoursAndUnderline_data();
    void hoverColoursAndUnderline();
    void clickOpensTheLink_data();
    void clickOpensTheLink();
    void leavingAfterAVisitKeepsTheVisitedColour();
    void clickThatOpensNothing_data();
    void clickThatOpensNothing();
    void linkActivatingStartsFromTheLink_data();
    void linkActivatingStartsFromTheLink();
    void clickFiresOnClickBeforeTheVisit();
    void onlyALeftClickOnTheLabelCounts();
    void colourSetters_data();
    void colourSetters();
    void visitedSetsTheColourAlsoUnderTheMouse();
    void linkHint_data();
    void linkHint();
    void about();
    void captionIsPlainText();
    void glowLightsTheBackgroundAroundTheText();
    void desktopGetsTheLink();
    void linkTheDesktopCannotTake();

private:
    void Hover();
    void Leave();
    QColor FontColor() const { return label->palette().color(QPalette::WindowText); }

    std::unique_ptr<QWidget> window;
    // Owned by window as its parent widget. It dangles after window.reset() in cleanup() until
    // init() sets it again.
    TInternetLabel *label = nullptr;
    QStringList opened;
    bool openSucceeds = true;
    std::unique_ptr<TScopedLinkOpener> opener;
    QList<TMessageBoxRequest> boxes;
    std::unique_ptr<TScopedMessageBoxPresenter> presenter;
};

void tst_InternetLabel::init() {
    opened.clear();
    openSucceeds = true;
    // The link is noted before the answer is given, so a failed attempt leaves an entry in opened
    // as well.
    opener = std::make_unique<TScopedLinkOpener>([this](const QString &link) {
        opened.append(link);
        return openSucceeds;
    });
    boxes.clear();
    presenter = std::make_unique<TScopedMessageBoxPresenter>(
        [this](const TMessageBoxRequest &request) { boxes.append(request); });

    window = std::make_unique<QWidget>();
    window->resize(300, 100);
    label = new TInternetLabel(window.get());
    label->setText(QStringLiteral("Home"));
    // In window coordinates the label covers x 50 to 149 and y 40 to 58. Hover() lands at (70, 49)
    // inside it, Leave() at (250, 90) outside; a new rectangle has to keep both true.
    label->setGeometry(50, 40, 100, 19);
    label->SetLink(QStringLiteral("https://example.org/home"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The mouse starts away from the label, wherever the window opened.
    Hover();
    // Coming from the label, this move really crosses its edge, so the label has seen the mouse
    // leave before a test attaches handlers.
    Leave();
}

void tst_InternetLabel::cleanup() {
    // The label is destroyed first, while the recorders that its calls would reach still exist.
    window.reset();
    presenter.reset();
    opener.reset();
}

void tst_InternetLabel::Hover() {
    QTest::mouseMove(label, QPoint(20, 9));
}

void tst_InternetLabel::Leave() {
    QTest::mouseMove(window.get(), QPoint(250, 90));
}

void tst_InternetLabel::defaults() {
    TInternetLabel fresh;
    QVERIFY(!fresh.About());
    QVERIFY(fresh.Link().isEmpty());
    QVERIFY(!fresh.LinkHint());
    QVERIFY(!fresh.Visited());
    QCOMPARE(fresh.VisitedColor(), RGBColor(128, 0, 128));
    QCOMPARE(fresh.NotVisitedColor(), RGBColor(0, 0, 255));
    QCOMPARE(fresh.OverColor(), RGBColor(255, 0, 0));
    QCOMPARE(fresh.GlowSize(), 0);
    QCOMPARE(fresh.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(fresh.palette().color(QPalette::WindowText), Blue);
    QVERIFY(!fresh.OnLinkActivating);
    QVERIFY(!fresh.OnMouseEnter);
    QVERIFY(!fresh.OnMouseLeave);
}

void tst_InternetLabel::styleStartsPlain() {
    QWidget parent;
    QFont styled = parent.font();
    styled.setBold(true);
    styled.setItalic(true);
    styled.setUnderline(true);
    styled.setStrikeOut(true);
    styled.setPointSize(17);
    // Qt passes a parent's font on to its children, so the label has to clear these four style
    // flags itself.
    parent.setFont(styled);
    TInternetLabel child(&parent);
    QVERIFY(!child.font().bold());
    QVERIFY(!child.font().italic());
    QVERIFY(!child.font().underline());
    QVERIFY(!child.font().strikeOut());
    // Only the style: the size still comes from the parent.
    QCOMPARE(child.font().pointSize(), 17);
}

// The column resting holds the colour expected both before the mouse comes and after it has gone.
// While the mouse is there, red wins even over visited.
void tst_InternetLabel::hoverColoursAndUnderline_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("visited");
    QTest::addColumn<QColor>("resting");
    QTest::newRow("bold, not visited") << true << false << Blue;
    QTest::newRow("plain, not visited") << false << false << Blue;
    QTest::newRow("bold, visited") << true << true << Purple;
}

void tst_InternetLabel::hoverColoursAndUnderline() {
    QFETCH(bool, bold);
    QFETCH(bool, visited);
    QFETCH(QColor, resting);
    int entered = 0;
    int left = 0;
    label->OnMouseEnter = [&entered, this](TInternetLabel *sender) {
        // A failing QCOMPARE returns from the lambda only. The count then stays at 0, and the
        // check of entered stops the test itself.
        QCOMPARE(sender, label);
        ++entered;
    };
    label->OnMouseLeave = [&left](TInternetLabel *) { ++left; };
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->SetVisited(visited);
    QCOMPARE(FontColor(), resting);

    Hover();
    QCOMPARE(entered, 1);
    QCOMPARE(FontColor(), Red);
    QVERIFY(label->font().underline());
    QCOMPARE(label->font().bold(), bold);

    Leave();
    QCOMPARE(left, 1);
    QCOMPARE(FontColor(), resting);
    QVERIFY(!label->font().underline());
    QCOMPARE(label->font().bold(), bold);
}

// The colour is the one shown right after the click, with the mouse still on the label: a visit
// replaces the red by purple, a failed one by blue.
void tst_InternetLabel::clickOpensTheLink_data() {
    QTest::addColumn<bool>("visitedBefore");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("opens") << false << true << Purple;
    QTest::newRow("opens again") << true << true << Purple;
    QTest::newRow("cannot open") << false << false << Blue;
    // A failed attempt also clears an earlier visit.
    QTest::newRow("cannot open any more") << true << false << Blue;
}

void tst_InternetLabel::clickOpensTheLink() {
    QFETCH(bool, visitedBefore);
    QFETCH(bool, succeeds);
    QFETCH(QColor, colour);
    label->SetVisited(visitedBefore);
    openSucceeds = succeeds;
    Hover();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 9));
    QCOMPARE(opened, QStringList{QStringLiteral("https://example.org/home")});
    QCOMPARE(label->Visited(), succeeds);
    // At once, with the mouse still over it and the text still underlined.
    QCOMPARE(FontColor(), colour);
    QVERIFY(label->font().underline());
}

void tst_InternetLabel::leavingAfterAVisitKeepsTheVisitedColour() {
    Hover();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 9));
    Leave();
    QCOMPARE(FontColor(), Purple);
    QVERIFY(!label->font().underline());
    Hover();
    QCOMPARE(FontColor(), Red);
}

// These rows end before an attempt is made, because the link is empty or because OnLinkActivating
// sets CanActivate to false. Unlike a failed attempt, which clears the visited flag, that leaves
// it as it was.
void tst_InternetLabel::clickThatOpensNothing_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("visited");
    QTest::newRow("empty link") << QString() << false << false;
    QTest::newRow("empty link, visited before") << QString() << false << true;
    QTest::newRow("refused") << QStringLiteral("https://example.org") << true << false;
    QTest::newRow("refused, visited before")
        << QStringLiteral("https://example.org") << true << true;
}

void tst_InternetLabel::clickThatOpensNothing() {
    QFETCH(QString, link);
    QFETCH(bool, refuse);
    QFETCH(bool, visited);
    label->SetLink(link);
    label->SetVisited(visited);
    int clicks = 0;
    label->OnClick = [&clicks](TInternetLabel *) { ++clicks; };
    if (refuse)
        label->OnLinkActivating = [](TInternetLabel *, bool &CanActivate) { CanActivate = false; };
    // Two ways in are tried, the click and a direct Visit(). Only the click fires OnClick, so
    // clicks ends at 1.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 9));
    label->Visit();
    QCOMPARE(clicks, 1);
    QVERIFY(opened.isEmpty());
    QCOMPARE(label->Visited(), visited);
    QCOMPARE(FontColor(), visited ? Purple : Blue);
}

void tst_InternetLabel::linkActivatingStartsFromTheLink_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("initial");
    QTest::newRow("link") << QStringLiteral("https://example.org") << true;
    QTest::newRow("no link") << QString() << false;
}

void tst_InternetLabel::linkActivatingStartsFromTheLink() {
    QFETCH(QString, link);
    QFETCH(bool, initial);
    label->SetLink(link);
    QList<bool> asked;
    label->OnLinkActivating = [&asked, this](TInternetLabel *sender, bool &CanActivate) {
        QCOMPARE(sender, label);
        asked.append(CanActivate);
        CanActivate = true; // a handler may also allow what the label would not
    };
    label->Visit();
    QCOMPARE(asked, QList<bool>{initial});
    // In the row without a link the handler's true overrules the label's false, so the opener is
    // called once with the empty text.
    QCOMPARE(opened, QStringList{link});
    QVERIFY(label->Visited());
}

void tst_InternetLabel::clickFiresOnClickBeforeTheVisit() {
    QStringList order;
    label->OnClick = [&order](TInternetLabel *) { order.append(QStringLiteral("click")); };
    label->OnLinkActivating = [&order](TInternetLabel *, bool &) {
        order.append(QStringLiteral("activating"));
    };
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 9));
    QCOMPARE(order, QStringList({QStringLiteral("click"), QStringLiteral("activating")}));
    QCOMPARE(opened.size(), 1);
}

void tst_InternetLabel::onlyALeftClickOnTheLabelCounts() {
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(20, 9));
    QTest::mouseClick(label, Qt::MiddleButton, {}, QPoint(20, 9));
    // Pressed on the label, let go elsewhere: no click.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(20, 9));
    // The label is 100 wide, so x 150 lies outside it, yet the release is sent to the label, as Qt
    // does for the widget that took the press. The label must check the position itself.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 9));
    QVERIFY(opened.isEmpty());
    QVERIFY(!label->Visited());
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(99, 18));
    QCOMPARE(opened.size(), 1);
}

// The column takesIt tells whether the setter recolours the text at once. It does so only when its
// colour is the one in use: the over colour with the mouse on the label, the other two with the
// mouse away and the visited flag matching.
void tst_InternetLabel::colourSetters_data() {
    QTest::addColumn<QString>("setter");
    QTest::addColumn<bool>("over");
    QTest::addColumn<bool>("visited");
    QTest::addColumn<bool>("takesIt");
    QTest::newRow("over colour, away") << "over" << false << false << false;
    QTest::newRow("over colour, over") << "over" << true << false << true;
    QTest::newRow("not visited, away") << "not visited" << false << false << true;
    QTest::newRow("not visited, away, visited") << "not visited" << false << true << false;
    QTest::newRow("not visited, over") << "not visited" << true << false << false;
    QTest::newRow("visited, away, visited") << "visited" << false << true << true;
    QTest::newRow("visited, away") << "visited" << false << false << false;
    QTest::newRow("visited, over, visited") << "visited" << true << true << false;
}

void tst_InternetLabel::colourSetters() {
    QFETCH(QString, setter);
    QFETCH(bool, over);
    QFETCH(bool, visited);
    QFETCH(bool, takesIt);
    label->SetVisited(visited);
    if (over)
        Hover();
    const QColor before = FontColor();
    const TColor green = RGBColor(0, 160, 0);
    if (setter == "over")
        label->SetOverColor(green);
    else if (setter == "visited")
        label->SetVisitedColor(green);
    else
        label->SetNotVisitedColor(green);
    QCOMPARE(FontColor(), takesIt ? QColor(0, 160, 0) : before);
    // The new colour is used from the next change on.
    if (over)
        Leave();
    else
        Hover();
    // By now the mouse has changed sides. If it was over, a resting colour shows, green when the
    // setter matches the visited flag: for "not visited, over" the comparison is false == false,
    // so green is expected. If it was away, the label is now hovered and only the over colour can
    // be green.
    const bool shows =
        over ? setter != "over" && (setter == "visited") == visited : setter == "over";
    QCOMPARE(FontColor() == QColor(0, 160, 0), shows);
}

void tst_InternetLabel::visitedSetsTheColourAlsoUnderTheMouse() {
    Hover();
    // SetVisited() recolours the text even while the over colour is showing, but the underline
    // belongs to the mouse and stays.
    label->SetVisited(true);
    QCOMPARE(FontColor(), Purple);
    label->SetVisited(false);
    QCOMPARE(FontColor(), Blue);
    QVERIFY(label->font().underline());
}

// With the hint on, SetLink() also puts the link into the tooltip. SetLinkHint() alone changes no
// tooltip, so a link set before the hint was switched on leaves the old tip.
void tst_InternetLabel::linkHint_data() {
    QTest::addColumn<bool>("hintFirst");
    QTest::addColumn<bool>("hintOn");
    QTest::addColumn<QString>("tip");
    QTest::newRow("on, then link") << true << true << "https://example.org/new";
    QTest::newRow("link, then on") << false << true << "old tip";
    QTest::newRow("off") << true << false << "old tip";
}

void tst_InternetLabel::linkHint() {
    QFETCH(bool, hintFirst);
    QFETCH(bool, hintOn);
    QFETCH(QString, tip);
    label->setToolTip(QStringLiteral("old tip"));
    if (hintFirst)
        label->SetLinkHint(hintOn);
    label->SetLink(QStringLiteral("https://example.org/new"));
    if (!hintFirst)
        label->SetLinkHint(hintOn);
    QCOMPARE(label->LinkHint(), hintOn);
    QCOMPARE(label->toolTip(), tip);
}

// About works as a trigger: setting it to true shows one box and the property still reads false
// afterwards. Setting it to false shows nothing.
void tst_InternetLabel::about() {
    label->SetAbout(false);
    QVERIFY(boxes.isEmpty());
    label->SetAbout(true);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].Text, QStringLiteral("Internet Label 2.0"));
    QCOMPARE(boxes[0].Kind, TBoxKind::PlainBox);
    QVERIFY(!label->About());
    QVERIFY(!label->property("About").toBool());
    // Never stored with the window's settings.
    const QMetaProperty about =
        label->metaObject()->property(label->metaObject()->indexOfProperty("About"));
    QVERIFY(!about.isStored());
}

void tst_InternetLabel::captionIsPlainText() {
    // QLabel's own default guesses the format and would take this for rich text, showing a bold
    // Home instead of the tags.
    label->setText(QStringLiteral("<b>Home</b>"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void tst_InternetLabel::glowLightsTheBackgroundAroundTheText() {
    QPalette background = window->palette();
    background.setColor(QPalette::Window, QColor(90, 90, 90));
    window->setPalette(background);
    window->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    const auto shot = [this](int glow) {
        label->SetGlowSize(glow);
        // Grabbing from the window brings its background in behind the label. RGB32 pixels are
        // opaque, so pixel() can be compared with qRgb() directly.
        return window->grab(label->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage plain = shot(0);
    const QImage glowing = shot(2);
    int lit = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) != qRgb(90, 90, 90))
                continue; // the letters themselves
            if (qGray(glowing.pixel(x, y)) > 90)
                ++lit;
        }
    QVERIFY2(lit > 20, qPrintable(QString::number(lit)));
    // Away from the letters the background stays as it was.
    QCOMPARE(glowing.pixel(0, 0), qRgb(90, 90, 90));
    QCOMPARE(glowing.pixel(glowing.width() - 1, glowing.height() - 1), qRgb(90, 90, 90));
    QCOMPARE(shot(0), plain);
    label->SetGlowSize(-3);
    QCOMPARE(label->GlowSize(), 0);
}

void tst_InternetLabel::desktopGetsTheLink() {
    // The desktop's own path, with a scheme whose handler is the test: nothing is started.
    opener.reset();
    TSchemeHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("twinsift-test"), &handler, "Open");
    label->SetLink(QStringLiteral("twinsift-test:home"));
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 9));
    // The handler is a local object, so it is taken out of QDesktopServices before the checks: a
    // failing QCOMPARE returns at once and would leave a destroyed object registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("twinsift-test"));
    QCOMPARE(handler.Opened, QList<QUrl>{QUrl(QStringLiteral("twinsift-test:home"))});
    QVERIFY(label->Visited());
}

void tst_InternetLabel::linkTheDesktopCannotTake() {
    // Blanks only make no address: the desktop is never asked, and the label shows it was not
    // visited.
    opener.reset();
    // Set beforehand so that the clearing shows. Two blanks are not an empty link: the label goes
    // on to an attempt, which fails and clears the flag, whereas an empty link would have left it
    // set.
    label->SetVisited(true);
    label->SetLink(QStringLiteral("  "));
    QVERIFY(!QUrl::fromUserInput(label->Link()).isValid());
    label->Visit();
    QVERIFY(!label->Visited());
    QCOMPARE(FontColor(), Blue);
}

QTEST_MAIN(tst_InternetLabel)
#include "tst_internetlabel.moc"
