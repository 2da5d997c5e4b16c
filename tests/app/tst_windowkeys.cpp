/*
 * Sends real key presses to an active window and checks which button's clicked signal fires, how
 * often, and what the command left behind. Before each data row, init builds a new window behind
 * two scoped handlers: one notes the name of a file dialog and answers with no file, the other
 * fails the test on a message box. Each test confirms the focus before it sends a key, because the
 * result depends on where the key arrives.
 */
#include "app/FileDialogs.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <optional>

// The window's keys: Ctrl+O, Ctrl+S, Ctrl+Enter and F5 run their commands wherever the focus is
// in the window, and Enter presses a focused button (tst_mainwindow checks the hints).
class tst_WindowKeys : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shortcuts_data();
    void shortcuts();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInAListStillBreaksTheLine();

private:
    // Searches by object name at any depth and gives null for an unknown name, so the caller has
    // to check the result first.
    QWidget *Control(const QString &name) const { return FWindow->findChild<QWidget *>(name); }

    std::unique_ptr<TfrmTwinsift> FWindow;
    QStringList FDialogs;
    std::optional<TScopedFileChooser> FChooser;
    std::optional<TScopedMessageBoxPresenter> FPresenter;
};

void tst_WindowKeys::init() {
    // One test object serves all the rows, so the names noted in the row before have to go.
    FDialogs.clear();
    // The empty answer means that no file was picked: the dialog is noted, but nothing is loaded
    // or saved.
    FChooser.emplace([this](QFileDialog &dialog) {
        FDialogs += dialog.objectName();
        return QString();
    });
    // QFAIL returns from this lambda only: the test is marked as failed but runs on.
    FPresenter.emplace([](const TMessageBoxRequest &request) { QFAIL(qPrintable(request.Text)); });
    FWindow = std::make_unique<TfrmTwinsift>();
    FWindow->SearchProgressInterval = 0;
    FWindow->show();
    // A widget has the focus only while its window is active, so being exposed would not be enough
    // for the hasFocus checks.
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
}

void tst_WindowKeys::cleanup() {
    // The window goes before the handlers, just as it came after them, so it never lives without
    // them.
    FWindow.reset();
    FChooser.reset();
    FPresenter.reset();
}

void tst_WindowKeys::shortcuts_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("button");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers keypad = Qt::ControlModifier | Qt::KeypadModifier;
    // Five controls times five keys make 25 rows, with names such as "F5 in Log".
    for (const char *focus : {"lboxLeft", "lboxRight", "Log", "btnRemDupes", "chkCase"}) {
        const auto row = [focus](const char *keys, int key, Qt::KeyboardModifiers modifiers,
                                 const char *button) {
            QTest::addRow("%s in %s", keys, focus)
                << QString::fromLatin1(focus) << key << modifiers << QString::fromLatin1(button);
        };
        row("Ctrl+O", Qt::Key_O, ctrl, "btnLoadLeft");
        row("Ctrl+S", Qt::Key_S, ctrl, "btnSave");
        row("Ctrl+Return", Qt::Key_Return, ctrl, "btnStart");
        // Qt reports the keypad's Enter as Key_Enter with KeypadModifier, apart from the main
        // Key_Return, so it needs a row of its own.
        row("Ctrl+Enter on the keypad", Qt::Key_Enter, keypad, "btnStart");
        row("F5", Qt::Key_F5, Qt::NoModifier, "btnStart");
    }
}

void tst_WindowKeys::shortcuts() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, button);
    // Gives the search something to remove: "b" is also in the right list, so the left one goes
    // from "a\r\nb\r\n" to "a\r\n".
    FWindow->lboxLeft->SetText(QStringLiteral("a\r\nb\r\n"));
    FWindow->lboxRight->SetText(QStringLiteral("b"));
    QWidget *focused = Control(focus);
    QVERIFY(focused);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    auto *target = FWindow->findChild<QPushButton *>(button);
    QSignalSpy clicks(target, &QPushButton::clicked);

    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    // Exactly one: a key that reached the command by two ways fails here just like a key that
    // reached it by none.
    QCOMPARE(clicks.count(), 1);
    // What the button's command does, and nothing typed into a list.
    if (button == "btnStart") {
        // Compared without waiting, so the command has to be finished when keyClick returns.
        QCOMPARE(FWindow->windowTitle(), QStringLiteral("Done"));
        QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("a\r\n"));
    } else {
        // Comparing the whole list also fails a row in which a second dialog opened.
        QCOMPARE(FDialogs, QStringList{button == "btnSave" ? QStringLiteral("SaveDialog")
                                                           : QStringLiteral("OpenDialog")});
        QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("a\r\nb\r\n"));
    }
    QCOMPARE(FWindow->lboxRight->Text(), QStringLiteral("b"));
    // Running a command must not take the focus from the control the user was in.
    QVERIFY(focused->hasFocus());
}

void tst_WindowKeys::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    for (const char *button : {"btnStart", "btnLoadLeft", "btnSave", "btnRemDupes", "Button1",
                               "Button2", "btnLoadRight"}) {
        QTest::addRow("Return on %s", button) << QString::fromLatin1(button) << int(Qt::Key_Return);
        QTest::addRow("Enter on %s", button) << QString::fromLatin1(button) << int(Qt::Key_Enter);
    }
}

void tst_WindowKeys::enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    auto *target = FWindow->findChild<QPushButton *>(button);
    QVERIFY(target);
    QSignalSpy clicks(target, &QPushButton::clicked);
    QList<QPushButton *> others = FWindow->findChildren<QPushButton *>();
    // With the target taken out, the buttons left must all stay silent, so an Enter that also
    // pressed another one would show.
    others.removeOne(target);
    // QSignalSpy cannot be copied, so the list holds shared pointers to the spies.
    QList<std::shared_ptr<QSignalSpy>> otherClicks;
    for (QPushButton *other : others)
        otherClicks.append(std::make_shared<QSignalSpy>(other, &QPushButton::clicked));

    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(clicks.count(), 1);
    for (const auto &spy : otherClicks)
        QCOMPARE(spy->count(), 0);
}

// Without Ctrl, Enter belongs to the list. A new window's list is empty, so typing a, Return and b
// gives exactly "a\r\nb", and the search button must not be clicked.
void tst_WindowKeys::enterInAListStillBreaksTheLine() {
    FWindow->lboxLeft->setFocus();
    QTRY_VERIFY(FWindow->lboxLeft->hasFocus());
    QSignalSpy clicks(FWindow->btnStart, &QPushButton::clicked);
    QTest::keyClicks(FWindow->lboxLeft, "a");
    QTest::keyClick(FWindow->lboxLeft, Qt::Key_Return);
    QTest::keyClicks(FWindow->lboxLeft, "b");
    QCOMPARE(FWindow->lboxLeft->Text(), QStringLiteral("a\r\nb"));
    QCOMPARE(clicks.count(), 0);
}

QTEST_MAIN(tst_WindowKeys)
#include "tst_windowkeys.moc"
