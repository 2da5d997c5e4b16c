#include "controls/memo/VexilMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Runs xclip on the primary selection while this program goes on answering the X server, as
// it must when it owns the selection xclip asks for.
QString Xclip(const QStringList &arguments, const QByteArray &input = {}) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments + QStringList{"-selection", "primary"});
    if (!xclip.waitForStarted(5000))
        return QStringLiteral("(xclip did not start)");
    xclip.write(input);
    xclip.closeWriteChannel();
    QElapsedTimer waited;
    waited.start();
    while (xclip.state() != QProcess::NotRunning && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

QString PrimaryOfAnotherProgram() {
    return Xclip({QStringLiteral("-o")});
}

void OfferAsAnotherProgram(const QString &text) {
    Xclip({QStringLiteral("-i")}, text.toUtf8());
    QTRY_COMPARE(QApplication::clipboard()->text(QClipboard::Selection), text);
}

} // namespace

// The list box in a real X server: the primary selection it offers and pastes, and what it
// draws.
class tst_ListBoxX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectionsOfTheUserAreOffered();
    void whatWasOfferedStaysWhileTheTextChanges();
    void selectionsByCodeAreNotOffered();
    void middleClickPastesThePrimarySelection();
    void middleClickOnAReadOnlyBoxDoesNothing();
    void middleClickPastesTheBoxOwnSelection();
    void selectedLineBreaksJoinTheirLines();

private:
    QPoint Inside(std::size_t position) const { return memo->PointOf(position) + QPoint(1, 2); }

    std::unique_ptr<QWidget> window;
    TVexilMemo *memo = nullptr;
};

void tst_ListBoxX11::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(QApplication::clipboard()->supportsSelection());
}

void tst_ListBoxX11::init() {
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    memo = new TVexilMemo(window.get());
    layout->addWidget(memo);
    window->resize(400, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    memo->setFocus();
    memo->SetText(QStringLiteral("one two three\r\nfour"));
}

void tst_ListBoxX11::cleanup() {
    window.reset();
}

void tst_ListBoxX11::selectionsOfTheUserAreOffered() {
    // By keys, across a line break, which other programs get as one '\n'.
    memo->SetSelStart(8);
    QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(PrimaryOfAnotherProgram(), QStringLiteral("three\nfour"));
    // By a double click on a word, and by Ctrl+A.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, Inside(5));
    QCOMPARE(PrimaryOfAnotherProgram(), QStringLiteral("two"));
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(PrimaryOfAnotherProgram(), QStringLiteral("one two three\nfour"));
    // By dragging the mouse.
    memo->SetSelStart(0);
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, Inside(0));
    QMouseEvent move(QEvent::MouseMove, Inside(2), memo->viewport()->mapToGlobal(Inside(2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &move);
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, Inside(2));
    QCOMPARE(PrimaryOfAnotherProgram(), QStringLiteral("on"));
}

void tst_ListBoxX11::whatWasOfferedStaysWhileTheTextChanges() {
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, Inside(5));
    QCOMPARE(memo->selectedText(), QStringLiteral("two"));
    // Typed over, then text added before it: the word offered is still the word.
    QTest::keyClicks(memo, "2");
    memo->SetSelStart(0);
    QTest::keyClicks(memo, "zero ");
    QCOMPARE(memo->Text(), QStringLiteral("zero one 2 three\r\nfour"));
    QCOMPARE(PrimaryOfAnotherProgram(), QStringLiteral("two"));
    // A click that only moves the caret keeps the offer, as in any text box.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, Inside(1));
    QCOMPARE(PrimaryOfAnotherProgram(), QStringLiteral("two"));
}

void tst_ListBoxX11::selectionsByCodeAreNotOffered() {
    OfferAsAnotherProgram(QStringLiteral("theirs"));
    memo->SetSelStart(0);
    memo->SetSelLength(3);
    memo->Search(QStringLiteral("four"));
    memo->CopyToClipboardAll();
    QCOMPARE(PrimaryOfAnotherProgram(), QStringLiteral("theirs"));
}

void tst_ListBoxX11::middleClickPastesThePrimarySelection() {
    OfferAsAnotherProgram(QStringLiteral("pasted\nlines "));
    QSignalSpy pasted(memo, &TPlainTextBox::TextPasted);
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, Inside(4));
    QCOMPARE(memo->Text(), QStringLiteral("one pasted\r\nlines two three\r\nfour"));
    QCOMPARE(memo->SelStart(), 18);
    QCOMPARE(pasted.count(), 1);
    memo->undo();
    QCOMPARE(memo->Text(), QStringLiteral("one two three\r\nfour"));
}

void tst_ListBoxX11::middleClickOnAReadOnlyBoxDoesNothing() {
    OfferAsAnotherProgram(QStringLiteral("pasted"));
    memo->setReadOnly(true);
    memo->SetSelStart(2);
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, Inside(4));
    QCOMPARE(memo->Text(), QStringLiteral("one two three\r\nfour"));
    QCOMPARE(memo->SelStart(), 2);
}

void tst_ListBoxX11::middleClickPastesTheBoxOwnSelection() {
    memo->SetSelStart(0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, Inside(19));
    QCOMPARE(memo->Text(), QStringLiteral("one two three\r\nfourone"));
}

// All selected, every line's selection runs on into the blank of its line break: no pixel
// between them is left out, whatever width the line's text has.
void tst_ListBoxX11::selectedLineBreaksJoinTheirLines() {
    QString text;
    for (int length = 1; length <= 12; ++length)
        text += "m " + QString(length, u'i') + " \r\n";
    memo->SetText(text);
    memo->selectAll();
    memo->viewport()->repaint();
    const QImage image = memo->viewport()->grab().toImage();
    const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
    for (int line = 0; line < 12; ++line) {
        const QPoint end = memo->PointOf(memo->Buffer().LineEnd(line));
        QVERIFY(end.y() + memo->RowHeight() <= image.height());
        const int y = end.y() + memo->RowHeight() / 2;
        // The blank that ends the line's text, then the line break's.
        for (int x = end.x() - 2; x <= end.x() + 2; ++x)
            QVERIFY2(image.pixelColor(x, y) == highlight,
                     qPrintable(QStringLiteral("line %1, x %2").arg(line).arg(x)));
    }
}

QTEST_MAIN(tst_ListBoxX11)
#include "tst_listboxx11.moc"
