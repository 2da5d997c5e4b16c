/*
 * Checks message box calls without putting a box on screen. Before each test a recorder is
 * installed in place of the presenter, so the requests raised by the Show calls land in a list
 * that the test then reads. A second group of tests skips the recorder, turns a request into a
 * QMessageBox and inspects the unshown widget. The switch for task dialogs is shared by the whole
 * program, so it is set back to on around each test.
 */
#include "util/MessageBoxes.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <optional>
#include <vector>

// Test table cells are stored by meta type, so the enums used as columns are declared to Qt before
// the first addColumn names them.
Q_DECLARE_METATYPE(TBoxKind)
Q_DECLARE_METATYPE(TBoxIcon)

namespace {

const QString Program = QStringLiteral("tst_messageboxes");

enum class TCall { Error, Info, InfoEx };

// Title and caption reach ShowInfoEx only; the other two calls drop them, so table rows for those
// calls leave both empty.
void Call(TCall call, const QString &text, const QString &title, const QString &caption) {
    switch (call) {
    case TCall::Error:
        ShowError(text);
        break;
    case TCall::Info:
        ShowInfo(text);
        break;
    case TCall::InfoEx:
        ShowInfoEx(text, title, caption);
        break;
    }
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope.
Q_DECLARE_METATYPE(TCall)

class TestMessageBoxes final : public QObject {
    Q_OBJECT

private slots:
    void taskDialogsAreOnByDefault();

    void init();
    void cleanup();

    void emptyTextShowsNothing_data();
    void emptyTextShowsNothing();
    void boxes_data();
    void boxes();
    void scopedPresenterRestoresThePreviousOne();

    void createdBox_data();
    void createdBox();
    void createdBoxShowsMarkupAsText();

private:
    // Read while the test object is being built, before init() first forces the switch on; read
    // any later, it would show the value set by init() and not the default.
    const bool FTaskDialogsAtStart = TaskDialogsAvailable();
    std::vector<TMessageBoxRequest> FShown;
    // Optional so that init() can create it and cleanup() can end it for each test. It is declared
    // after FShown and thus destroyed first, so the recorder is gone before the list it writes to.
    std::optional<TScopedMessageBoxPresenter> FRecorder;
};

void TestMessageBoxes::taskDialogsAreOnByDefault() {
    QVERIFY(FTaskDialogsAtStart);
}

// Qt Test runs this before each test function and again for each data row, so a row starts with an
// empty list and task dialogs on.
void TestMessageBoxes::init() {
    FShown.clear();
    FRecorder.emplace([this](const TMessageBoxRequest &request) { FShown.push_back(request); });
    SetTaskDialogsAvailable(true);
}

// Ending the recorder hands presenting back to whatever was installed before init(). The switch is
// reset too, since a row may have turned it off.
void TestMessageBoxes::cleanup() {
    FRecorder.reset();
    SetTaskDialogsAvailable(true);
}

void TestMessageBoxes::emptyTextShowsNothing_data() {
    QTest::addColumn<TCall>("call");
    QTest::addColumn<bool>("taskDialogs");

    QTest::newRow("error") << TCall::Error << true;
    QTest::newRow("info, task dialogs") << TCall::Info << true;
    QTest::newRow("info, plain boxes") << TCall::Info << false;
    QTest::newRow("info with title, task dialogs") << TCall::InfoEx << true;
    QTest::newRow("info with title, plain boxes") << TCall::InfoEx << false;
}

// Title and caption are filled in on purpose: for ShowInfoEx they must not be enough to raise a
// box when the text is empty.
void TestMessageBoxes::emptyTextShowsNothing() {
    QFETCH(TCall, call);
    QFETCH(bool, taskDialogs);
    SetTaskDialogsAvailable(taskDialogs);
    Call(call, QString(), QStringLiteral("Title"), QStringLiteral("Caption"));
    QCOMPARE(FShown.size(), size_t(0));
}

// The first five columns are the input for the call, the last five the request it must produce.
void TestMessageBoxes::boxes_data() {
    QTest::addColumn<TCall>("call");
    QTest::addColumn<bool>("taskDialogs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<TBoxKind>("kind");
    QTest::addColumn<TBoxIcon>("icon");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("shownText");

    // A null string compares equal to an empty one, so as an expected value it accepts either.
    const QString none;
    // The blank after the token goes and the one before it stays, hence "full \r\nTry".
    QTest::newRow("error, two lines")
        << TCall::Error << true << "Disk full CRLF Try again" << none << none << TBoxKind::PlainBox
        << TBoxIcon::Error << Program + " - Error" << none << "Disk full \r\nTry again";
    QTest::newRow("error never uses the task dialog")
        << TCall::Error << false << "Failed" << none << none << TBoxKind::PlainBox
        << TBoxIcon::Error << Program + " - Error" << none << "Failed";
    QTest::newRow("info, task dialogs")
        << TCall::Info << true << "Saved" << none << none << TBoxKind::TaskDialog
        << TBoxIcon::Information << Program << none << "Saved";
    // Same call as the row above, but with plain boxes the caption is empty instead of the program
    // name.
    QTest::newRow("info, plain boxes")
        << TCall::Info << false << "Saved" << none << none << TBoxKind::PlainBox
        << TBoxIcon::Information << none << none << "Saved";
    QTest::newRow("info with caption and title, task dialogs")
        << TCall::InfoEx << true << "Done CRLF 3 items"
        << "Summary"
        << "Report" << TBoxKind::TaskDialog << TBoxIcon::Information << "Report"
        << "Summary"
        << "Done \r\n3 items";
    // Neither the given caption nor the given title reaches a plain box: "Report" gives way to the
    // program name and "Summary" is dropped.
    QTest::newRow("info with caption and title, plain boxes")
        << TCall::InfoEx << false << "Done"
        << "Summary"
        << "Report" << TBoxKind::PlainBox << TBoxIcon::Information << Program << none << "Done";
    QTest::newRow("info with title only, task dialogs")
        << TCall::InfoEx << true << "Done"
        << "Summary" << none << TBoxKind::TaskDialog << TBoxIcon::Information << Program
        << "Summary"
        << "Done";
    // With no title given, the plain box has an empty caption, unlike the plain row above that has
    // a title.
    QTest::newRow("info with caption only, plain boxes")
        << TCall::InfoEx << false << "Done" << none << "Report" << TBoxKind::PlainBox
        << TBoxIcon::Information << none << none << "Done";
    // The token is replaced inside a word as well, so "XCRLFY" comes out as X, a line break and Y.
    QTest::newRow("file name holding the token")
        << TCall::Info << true << "Cannot write to \"/tmp/XCRLFY.txt\"" << none << none
        << TBoxKind::TaskDialog << TBoxIcon::Information << Program << none
        << "Cannot write to \"/tmp/X\r\nY.txt\"";
    QTest::newRow("line breaks already in the text stay")
        << TCall::Error << true << "one\r\ntwo" << none << none << TBoxKind::PlainBox
        << TBoxIcon::Error << Program + " - Error" << none << "one\r\ntwo";
}

void TestMessageBoxes::boxes() {
    QFETCH(TCall, call);
    QFETCH(bool, taskDialogs);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(TBoxKind, kind);
    QFETCH(TBoxIcon, icon);
    QFETCH(QString, shownCaption);
    QFETCH(QString, shownTitle);
    QFETCH(QString, shownText);

    SetTaskDialogsAvailable(taskDialogs);
    Call(call, text, title, caption);
    // A failed comparison leaves the function, so front() below is not reached with an empty list.
    QCOMPARE(FShown.size(), size_t(1));
    const TMessageBoxRequest &shown = FShown.front();
    QCOMPARE(shown.Kind, kind);
    QCOMPARE(shown.Icon, icon);
    QCOMPARE(shown.Caption, shownCaption);
    QCOMPARE(shown.Title, shownTitle);
    QCOMPARE(shown.Text, shownText);
}

void TestMessageBoxes::scopedPresenterRestoresThePreviousOne() {
    int inner = 0;
    {
        // Needs a name to live until the closing brace: it takes "first" alone, and its end brings
        // back the recorder, which then gets "second".
        const TScopedMessageBoxPresenter counting(
            [&inner](const TMessageBoxRequest &) { ++inner; });
        ShowError(QStringLiteral("first"));
    }
    ShowError(QStringLiteral("second"));
    QCOMPARE(inner, 1);
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown.front().Text, QStringLiteral("second"));
}

void TestMessageBoxes::createdBox_data() {
    QTest::addColumn<TBoxKind>("kind");
    QTest::addColumn<TBoxIcon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::Icon>("boxIcon");
    QTest::addColumn<QString>("mainText");
    QTest::addColumn<QString>("detailText");

    const QString message = QStringLiteral("first line\r\nsecond line");
    QTest::newRow("error box") << TBoxKind::PlainBox << TBoxIcon::Error << QString()
                               << QMessageBox::Critical << message << QString();
    QTest::newRow("plain information box")
        << TBoxKind::PlainBox << TBoxIcon::Information << QString() << QMessageBox::Information
        << message << QString();
    // With a title, the title becomes the main text and the message moves to the detail text;
    // without one, the message itself is the main text.
    QTest::newRow("task dialog with title")
        << TBoxKind::TaskDialog << TBoxIcon::Information << QStringLiteral("Summary")
        << QMessageBox::Information << QStringLiteral("Summary") << message;
    QTest::newRow("task dialog without title")
        << TBoxKind::TaskDialog << TBoxIcon::Information << QString() << QMessageBox::Information
        << message << QString();
}

void TestMessageBoxes::createdBox() {
    QFETCH(TBoxKind, kind);
    QFETCH(TBoxIcon, icon);
    QFETCH(QString, title);
    QFETCH(QMessageBox::Icon, boxIcon);
    QFETCH(QString, mainText);
    QFETCH(QString, detailText);

    // Text must stay equal to the message in createdBox_data(), from which the expected columns
    // are built.
    const TMessageBoxRequest request{.Kind = kind,
                                     .Icon = icon,
                                     .Caption = QStringLiteral("Twinsift - Error"),
                                     .Title = title,
                                     .Text = QStringLiteral("first line\r\nsecond line")};
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
    QCOMPARE(box->icon(), boxIcon);
    QCOMPARE(box->windowTitle(), QStringLiteral("Twinsift - Error"));
    QCOMPARE(box->text(), mainText);
    QCOMPARE(box->informativeText(), detailText);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->buttons().size(), 1);
    // The box is never shown, so the escape and default buttons must already be set when
    // CreateMessageBox returns.
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Ok));
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
}

void TestMessageBoxes::createdBoxShowsMarkupAsText() {
    const TMessageBoxRequest request{.Kind = TBoxKind::TaskDialog,
                                     .Icon = TBoxIcon::Information,
                                     .Caption = Program,
                                     .Title = QStringLiteral("<i>Title</i>"),
                                     .Text = QStringLiteral("<b>/tmp/a&b.txt</b>")};
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // The format of the box need not speak for the label holding the detail text, so each label is
    // checked by itself.
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    int textLabels = 0;
    for (const QLabel *label : labels) {
        if (label->text() == request.Title || label->text() == request.Text) {
            ++textLabels;
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
    // Title and text must each be found once; without this count the loop would pass even if no
    // label matched.
    QCOMPARE(textLabels, 2);
}

// Widgets need a QApplication, which this macro creates when Qt Widgets is part of the build.
QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
