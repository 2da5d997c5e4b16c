/*
 * Presses keys, drags and turns the wheel on two editors, the memo and the log, and checks text,
 * selection, clipboard and view afterwards. QtTest runs init before and cleanup after each data
 * row, so every row starts with a new window, the same sample text and "clip" on the clipboard. A
 * row names its editor by TControl, control() turns that into a TEditor, and the checks read
 * either kind through the same calls. A watcher on the window tells a key the editor used from one
 * it passed on. KeptCommandKeys ties the key tests together: what it lists is left out of the rows
 * that must do nothing.
 */
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Positions here are bytes; the texts are ASCII, so they are also characters.
// "one two" 0-6, break 7-8, "  three four" 9-20, break 21-22, "five" 23-26.
const QString Sample = QStringLiteral("one two\r\n  three four\r\nfive");

// Travels through the data tables as a column of its own, which is why it is registered as a
// metatype further down.
enum class TControl { Memo, Log };

// Gives the prefix of the row names, so that a failing row reads "list: Ctrl+D" or "log: Ctrl+D".
const char *Name(TControl control) {
    return control == TControl::Memo ? "list" : "log";
}

// The key comes as a plain int because the data column holds ints; QKeySequence turns it, with its
// modifiers, into text such as "Ctrl+Shift+L".
QString KeyName(int key, Qt::KeyboardModifiers modifiers) {
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString();
}

// The keys of a plain text box that are held with Ctrl or Alt. The list editor selects all on
// Ctrl+A whatever other modifiers are held.
QList<QKeyCombination> KeptCommandKeys(TControl control) {
    // This is the list of exceptions for removedKeysDoNothing_data. A combination added to an
    // editor has to be added here too, or that test goes on demanding that it changes nothing and
    // reaches the window.
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QList<QKeyCombination> keys;
    // The six movement keys go in twice, with Ctrl and with Ctrl+Shift, which makes 12 entries.
    // PageUp and PageDown are not among them, so with Ctrl they must do nothing.
    for (const Qt::Key key :
         {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) {
        keys.append(QKeyCombination(ctrl, key));
        keys.append(QKeyCombination(ctrlShift, key));
    }
    // These nine are kept with Ctrl alone. Ctrl+Shift+Backspace and Ctrl+Shift+Delete, for
    // example, stay among the keys that must do nothing.
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_X, Qt::Key_C,
                              Qt::Key_Insert, Qt::Key_V, Qt::Key_Z, Qt::Key_Y, Qt::Key_A})
        keys.append(QKeyCombination(ctrl, key));
    keys.append(QKeyCombination(ctrlShift, Qt::Key_Z));
    keys.append(QKeyCombination(Qt::AltModifier, Qt::Key_Backspace));
    // Adds Ctrl+Shift+A, Ctrl+Alt+A and Ctrl+Alt+Shift+A for the memo: 26 entries against 23 for
    // the log, where the same three must do nothing.
    if (control == TControl::Memo) {
        // The single flags are wrapped because the elements of a braced list in a range loop must
        // all have one type, and two flags joined by | already are Qt::KeyboardModifiers.
        for (const Qt::KeyboardModifiers others :
             {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
              Qt::AltModifier | Qt::ShiftModifier})
            keys.append(QKeyCombination(ctrl | others, Qt::Key_A));
    }
    return keys;
}

// Counts the key presses that reach the window, that is, those the control left alone. The
// modifier keys, which the test presses on their own first, do not count.
class TKeyWatcher : public QObject {
public:
    // Set back to 0 by init, so a test reads the presses of its own row only.
    int Presses = 0;

protected:
    // The filter sits on the window, not on the editors. A key press that an editor ignores is
    // passed by Qt to the parent widget and is seen here; one that it accepts ends at the editor.
    bool eventFilter(QObject *, QEvent *e) override {
        // The release of an ignored key travels up as well and would count the same key twice.
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Ctrl+D arrives as a press of Control and then a press of D; with Control left out the
        // count is 1, as for a key without modifiers.
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
            key != Qt::Key_Meta)
            ++Presses;
        // False lets the event go on, so the watcher only counts and the window still handles the
        // key.
        return false;
    }
};

// One of the two kinds of text box under test, through what the test reads and sets: the list
// editor is a box of our own, the log a Scintilla editor.
class TEditor {
public:
    // Exactly one of the two pointers is set. Every method asks FMemo first and uses FLog when
    // that is null, so an editor with both null must not be made.
    TEditor(TVexilMemo *memo, TRichLog *log)
        : FMemo(memo)
        , FLog(log) {}

    // The cast gives the two branches a common type, as pointers to two different widget classes
    // have none that the conditional operator finds by itself. Keys are sent to this widget.
    QWidget *Widget() const { return FMemo ? static_cast<QWidget *>(FMemo) : FLog; }
    // Mouse and wheel events go here: in a scroll area the viewport receives them, and the points
    // from PointOf are relative to it.
    QWidget *Viewport() const { return FMemo ? FMemo->viewport() : FLog->viewport(); }
    QString Text() const { return FMemo ? FMemo->Text() : FLog->text(); }
    void SetText(const QString &text) {
        if (FMemo)
            FMemo->SetText(text);
        else
            FLog->setText(text);
    }
    // Positions are returned as long for both editors, because QCOMPARE wants the same type on
    // both sides; hence also literals such as 4L in the tests.
    long Anchor() const {
        return FMemo ? long(FMemo->Anchor())
                     : FLog->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    }
    long Caret() const {
        return FMemo ? long(FMemo->Caret())
                     : FLog->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    }
    // The order matters: the anchor is the fixed end and the caret the moving one, so an anchor
    // greater than the caret selects backwards. Two equal values place the caret without a
    // selection.
    void Select(long anchor, long caret) {
        if (FMemo)
            FMemo->SetSelection(std::size_t(anchor), std::size_t(caret));
        else
            FLog->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor),
                                caret);
        Widget()->setFocus();
    }
    QString SelectedText() const { return FMemo ? FMemo->selectedText() : FLog->selectedText(); }
    // Scintilla counts displayed lines here, which differ from lines of the text once something
    // wraps. The tests therefore only compare the value with an earlier one or with 0.
    long FirstVisibleLine() const {
        return FMemo ? FMemo->FirstVisibleLine()
                     : FLog->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    }
    long LineStart(int line) const {
        return FMemo ? long(FMemo->Buffer().LineStart(line))
                     : FLog->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                           static_cast<unsigned long>(line));
    }
    long LineOf(long position) const {
        return FMemo ? FMemo->Buffer().LineOf(std::size_t(position))
                     : FLog->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                           static_cast<unsigned long>(position));
    }
    // The point of a position in the viewport, a little into the character after it.
    QPoint PointOf(long position) const {
        // Both Scintilla messages ignore their first argument and take the position as the second,
        // so a plain 0 fills the gap.
        const QPoint point =
            FMemo ? FMemo->PointOf(std::size_t(position))
                  : QPoint(int(FLog->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL,
                                                   position)),
                           int(FLog->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                                   position)));
        // The shift of 1 right and 2 down keeps the point off the edges that two neighbouring
        // characters or rows share, where a hit test could choose either.
        return point + QPoint(1, 2);
    }
    // One selection, not a rectangle: what a plain text box has.
    bool SelectsPlainly() const {
        // Only the log is really asked; for the memo the answer is true at once. Three conditions
        // have to hold together, as Scintilla keeps the selection mode, the rectangle and the
        // number of selections apart.
        return FMemo || (FLog->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE) ==
                             QsciScintillaBase::SC_SEL_STREAM &&
                         FLog->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE) == 0 &&
                         FLog->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS) == 1);
    }
    // What zooming would change: the size the text is drawn at.
    long Zoom() const {
        // The two numbers have different units, a row height and a zoom level, so a value means
        // something only against an earlier one of the same editor.
        return FMemo ? FMemo->RowHeight() : FLog->SendScintilla(QsciScintillaBase::SCI_GETZOOM);
    }
    // What a key that switches typing over would change.
    bool Overwrites() const {
        // The rows with Insert and modifiers depend on this check: a switch to overwriting changes
        // neither text nor selection and would otherwise go unseen.
        return FMemo ? FMemo->TypeMode() == tmOverwrite : FLog->overwriteMode();
    }

private:
    // Neither pointer is owned. The boxes belong to the test's window, so a TEditor may be copied
    // freely but must not outlive the row.
    TVexilMemo *FMemo;
    TRichLog *FLog;
};

} // namespace

// Needed before TControl can be a data column or be fetched by QFETCH. It stands outside the
// unnamed namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(TControl)

// Both lists and the log are plain text boxes: they keep the keys such a box has, and no
// other command of the text component.
class tst_PlainKeys : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void removedKeysDoNothing_data();
    void removedKeysDoNothing();
    void keptKeys_data();
    void keptKeys();
    void pageKeys_data();
    void pageKeys();
    void undoAndRedo_data();
    void undoAndRedo();
    void altDragSelectsPlainly_data();
    void altDragSelectsPlainly();
    void ctrlWheelScrollsWithoutZoom_data();
    void ctrlWheelScrollsWithoutZoom();

private:
    // Wraps the box that a row asks for; call it after init, which makes the boxes.
    TEditor control(TControl which) const;

    // Owns both boxes as their parent. The two pointers below are valid from init until cleanup
    // destroys the window.
    std::unique_ptr<QWidget> window;
    TVexilMemo *memo = nullptr;
    TRichLog *log = nullptr;
    // Lives as long as the test object, across all the windows, which is why init installs it anew
    // each time.
    TKeyWatcher watcher;
};

void tst_PlainKeys::init() {
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    memo = new TVexilMemo(window.get());
    log = new TRichLog(window.get());
    layout->addWidget(memo);
    layout->addWidget(log);
    window->resize(400, 300);
    window->show();
    // Waits until the window is really shown and laid out, since points, page sizes and scrolling
    // depend on the size the boxes got. If this fails, init returns and the row's test is not run.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->installEventFilter(&watcher);
    // Starts the count at 0 for this row, before the test sends its first key.
    watcher.Presses = 0;
    memo->SetText(Sample);
    log->Lines().SetText(Sample);
    // A known content on the clipboard makes an unwanted copy or cut visible: the text would no
    // longer be "clip".
    QApplication::clipboard()->setText("clip");
}

void tst_PlainKeys::cleanup() {
    // Deleting the window deletes the memo and the log with it.
    window.reset();
}

TEditor tst_PlainKeys::control(TControl which) const {
    // Passing null for the other box keeps the rule of TEditor that one pointer is set.
    return which == TControl::Memo ? TEditor(memo, nullptr) : TEditor(nullptr, log);
}

void tst_PlainKeys::removedKeysDoNothing_data() {
    QTest::addColumn<TControl>("which");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QList<int> keys;
    // The loops rely on the codes of the letters, and those of the digits, following one another
    // without gaps.
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        keys.append(key);
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
        keys.append(key);
    keys += {Qt::Key_Plus,      Qt::Key_Minus,       Qt::Key_Equal,        Qt::Key_Slash,
             Qt::Key_Backslash, Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_Comma,
             Qt::Key_Period,    Qt::Key_Semicolon,   Qt::Key_Apostrophe,   Qt::Key_QuoteLeft,
             Qt::Key_Space,     Qt::Key_Up,          Qt::Key_Down,         Qt::Key_Left,
             Qt::Key_Right,     Qt::Key_Home,        Qt::Key_End,          Qt::Key_PageUp,
             Qt::Key_PageDown,  Qt::Key_Insert,      Qt::Key_Delete,       Qt::Key_Backspace,
             Qt::Key_Return,    Qt::Key_Escape};
    // No modifier and Shift alone are missing on purpose: with those the keys type, move or
    // select, and keptKeys covers what they do.
    const Qt::KeyboardModifiers modifierSets[] = {
        Qt::ControlModifier,
        Qt::ControlModifier | Qt::ShiftModifier,
        Qt::AltModifier,
        Qt::AltModifier | Qt::ShiftModifier,
        Qt::ControlModifier | Qt::AltModifier,
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
        Qt::MetaModifier,
    };
    for (const TControl which : {TControl::Memo, TControl::Log}) {
        const QList<QKeyCombination> kept = KeptCommandKeys(which);
        // Escape cancels nothing in a plain text box: it goes on to the window.
        QTest::addRow("%s: Escape", Name(which))
            << which << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
        for (const Qt::KeyboardModifiers modifiers : modifierSets) {
            for (const int key : keys) {
                // The 62 keys with 7 sets of modifiers give 434 combinations. Less the kept ones,
                // that leaves 408 for the memo and 411 for the log, and each also has its Escape
                // row.
                if (kept.contains(QKeyCombination(modifiers, Qt::Key(key))))
                    continue;
                QTest::addRow("%s: %s", Name(which), qPrintable(KeyName(key, modifiers)))
                    << which << key << modifiers;
            }
        }
    }
}

void tst_PlainKeys::removedKeysDoNothing() {
    // Among them Ctrl+D (duplicate), Ctrl+L (cut line), Ctrl+Shift+L (delete line), Ctrl+T
    // (swap lines), Ctrl+Shift+T (copy line), Ctrl+U and Ctrl+Shift+U (change case),
    // Ctrl+Shift+Backspace and Ctrl+Shift+Delete (delete to either end of the line),
    // Alt+Shift with the arrows (rectangular selection), Ctrl+Plus and Ctrl+Minus (zoom).
    QFETCH(TControl, which);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TEditor editor = control(which);
    // Selects bytes 4 to 11, "two", the break, two blanks and a "t". With a selection across two
    // lines, a key that moves, deletes, copies, changes case or works on lines leaves a trace in
    // at least one of the checks.
    editor.Select(4, 12);
    // Zoom and top line are read after Select, which may itself scroll, so that a later difference
    // comes from the key.
    const long zoom = editor.Zoom();
    const long top = editor.FirstVisibleLine();
    // The cast picks the overload for key codes rather than the one for characters.
    QTest::keyClick(editor.Widget(), Qt::Key(key), modifiers);
    QCOMPARE(editor.Text(), Sample);
    QCOMPARE(editor.Anchor(), 4L);
    QCOMPARE(editor.Caret(), 12L);
    QVERIFY(editor.SelectsPlainly());
    QCOMPARE(QApplication::clipboard()->text(), QString("clip"));
    QCOMPARE(editor.Zoom(), zoom);
    QCOMPARE(editor.FirstVisibleLine(), top);
    QCOMPARE(editor.Overwrites(), false);
    // The key goes on to the window, which may have a use for it.
    QCOMPARE(watcher.Presses, 1);
}

void tst_PlainKeys::keptKeys_data() {
    QTest::addColumn<TControl>("which");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchorAfter");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<QString>("clipboard");
    // A default-made flag set is empty, that is, no modifier held.
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The fields stand in the order of the columns above. The values are streamed in that order
    // too, so a new column needs a change in all three places.
    struct TRow {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int anchor, caret;
        QString text;
        int anchorAfter, caretAfter;
        QString clipboard;
    };
    // A copy is changed, as remove works in place and Sample is shared by all rows. The result
    // begins with the blank before "two".
    const QString afterCut = QString(Sample).remove(0, 3);
    // Each row gives the key, the selection before it, then text, selection and clipboard after
    // it. Ctrl+Delete at 0 removes "one ", four bytes; Enter at 3 inserts a break of two bytes, so
    // the caret lands at 5. Ctrl+A leaves the anchor at the end, 27, and the caret at 0.
    const TRow rows[] = {
        {"Left", Qt::Key_Left, none, 5, 5, Sample, 4, 4, "clip"},
        {"Shift+Left", Qt::Key_Left, shift, 5, 5, Sample, 5, 4, "clip"},
        {"Right", Qt::Key_Right, none, 5, 5, Sample, 6, 6, "clip"},
        {"Shift+Right", Qt::Key_Right, shift, 5, 5, Sample, 5, 6, "clip"},
        {"Ctrl+Left: word start", Qt::Key_Left, ctrl, 6, 6, Sample, 4, 4, "clip"},
        {"Ctrl+Shift+Left", Qt::Key_Left, ctrlShift, 6, 6, Sample, 6, 4, "clip"},
        {"Ctrl+Right: next word", Qt::Key_Right, ctrl, 0, 0, Sample, 4, 4, "clip"},
        {"Ctrl+Shift+Right", Qt::Key_Right, ctrlShift, 0, 0, Sample, 0, 4, "clip"},
        {"Up", Qt::Key_Up, none, 9, 9, Sample, 0, 0, "clip"},
        {"Ctrl+Up moves as Up", Qt::Key_Up, ctrl, 9, 9, Sample, 0, 0, "clip"},
        {"Shift+Up", Qt::Key_Up, shift, 9, 9, Sample, 9, 0, "clip"},
        {"Ctrl+Shift+Up", Qt::Key_Up, ctrlShift, 9, 9, Sample, 9, 0, "clip"},
        {"Down", Qt::Key_Down, none, 0, 0, Sample, 9, 9, "clip"},
        {"Ctrl+Down moves as Down", Qt::Key_Down, ctrl, 0, 0, Sample, 9, 9, "clip"},
        {"Shift+Down", Qt::Key_Down, shift, 0, 0, Sample, 0, 9, "clip"},
        {"Ctrl+Shift+Down", Qt::Key_Down, ctrlShift, 0, 0, Sample, 0, 9, "clip"},
        {"Home: start of the line, blanks included", Qt::Key_Home, none, 14, 14, Sample, 9, 9,
         "clip"},
        {"Shift+Home", Qt::Key_Home, shift, 14, 14, Sample, 14, 9, "clip"},
        {"End", Qt::Key_End, none, 9, 9, Sample, 21, 21, "clip"},
        {"Shift+End", Qt::Key_End, shift, 9, 9, Sample, 9, 21, "clip"},
        {"Ctrl+Home", Qt::Key_Home, ctrl, 14, 14, Sample, 0, 0, "clip"},
        {"Ctrl+Shift+Home", Qt::Key_Home, ctrlShift, 14, 14, Sample, 14, 0, "clip"},
        {"Ctrl+End", Qt::Key_End, ctrl, 14, 14, Sample, 27, 27, "clip"},
        {"Ctrl+Shift+End", Qt::Key_End, ctrlShift, 14, 14, Sample, 14, 27, "clip"},
        {"Backspace", Qt::Key_Backspace, none, 5, 5, QString(Sample).remove(4, 1), 4, 4, "clip"},
        {"Shift+Backspace", Qt::Key_Backspace, shift, 5, 5, QString(Sample).remove(4, 1), 4, 4,
         "clip"},
        {"Ctrl+Backspace: the word", Qt::Key_Backspace, ctrl, 7, 7, QString(Sample).remove(4, 3), 4,
         4, "clip"},
        {"Delete", Qt::Key_Delete, none, 4, 4, QString(Sample).remove(4, 1), 4, 4, "clip"},
        {"Ctrl+Delete: the word", Qt::Key_Delete, ctrl, 0, 0, QString(Sample).remove(0, 4), 0, 0,
         "clip"},
        {"Ctrl+X", Qt::Key_X, ctrl, 0, 3, afterCut, 0, 0, "one"},
        {"Shift+Delete cuts", Qt::Key_Delete, shift, 0, 3, afterCut, 0, 0, "one"},
        {"Ctrl+C", Qt::Key_C, ctrl, 0, 3, Sample, 0, 3, "one"},
        {"Ctrl+Insert copies", Qt::Key_Insert, ctrl, 0, 3, Sample, 0, 3, "one"},
        {"Ctrl+V", Qt::Key_V, ctrl, 0, 0, "clip" + Sample, 4, 4, "clip"},
        {"Shift+Insert pastes", Qt::Key_Insert, shift, 0, 0, "clip" + Sample, 4, 4, "clip"},
        {"Ctrl+A", Qt::Key_A, ctrl, 5, 5, Sample, 27, 0, "clip"},
        {"Enter", Qt::Key_Return, none, 3, 3, QString(Sample).insert(3, "\r\n"), 5, 5, "clip"},
        {"Shift+Enter", Qt::Key_Return, shift, 3, 3, QString(Sample).insert(3, "\r\n"), 5, 5,
         "clip"},
    };
    for (const TControl which : {TControl::Memo, TControl::Log}) {
        for (const TRow &row : rows) {
            // QtTest checks each streamed value against the type of its column, so the fields are
            // plain int and QString.
            QTest::addRow("%s: %s", Name(which), row.name)
                << which << row.key << row.modifiers << row.anchor << row.caret << row.text
                << row.anchorAfter << row.caretAfter << row.clipboard;
        }
    }
    // For the memo only, in step with KeptCommandKeys: in the log this combination must do
    // nothing.
    QTest::addRow("list: Ctrl+Shift+A")
        << TControl::Memo << int(Qt::Key_A) << ctrlShift << 5 << 5 << Sample << 27 << 0 << "clip";
    QTest::addRow("list: keypad Enter") << TControl::Memo << int(Qt::Key_Enter) << none << 3 << 3
                                        << QString(Sample).insert(3, "\r\n") << 5 << 5 << "clip";
}

void tst_PlainKeys::keptKeys() {
    QFETCH(TControl, which);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, text);
    QFETCH(int, anchorAfter);
    QFETCH(int, caretAfter);
    QFETCH(QString, clipboard);
    TEditor editor = control(which);
    editor.Select(anchor, caret);
    QTest::keyClick(editor.Widget(), Qt::Key(key), modifiers);
    QCOMPARE(editor.Text(), text);
    QCOMPARE(editor.Anchor(), long(anchorAfter));
    QCOMPARE(editor.Caret(), long(caretAfter));
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    // The opposite of removedKeysDoNothing: an editor that acts on a key must also accept it, or
    // the window would act on it a second time.
    QCOMPARE(watcher.Presses, 0);
}

void tst_PlainKeys::pageKeys_data() {
    QTest::addColumn<TControl>("which");
    QTest::addColumn<int>("key");
    // extend stands for Shift held, and down for the direction the caret is expected to go.
    QTest::addColumn<bool>("extend");
    QTest::addColumn<bool>("down");
    for (const TControl which : {TControl::Memo, TControl::Log}) {
        QTest::addRow("%s: PageDown", Name(which))
            << which << int(Qt::Key_PageDown) << false << true;
        QTest::addRow("%s: Shift+PageDown", Name(which))
            << which << int(Qt::Key_PageDown) << true << true;
        QTest::addRow("%s: PageUp", Name(which)) << which << int(Qt::Key_PageUp) << false << false;
        QTest::addRow("%s: Shift+PageUp", Name(which))
            << which << int(Qt::Key_PageUp) << true << false;
    }
}

void tst_PlainKeys::pageKeys() {
    // A page is less than the text: the caret moves by several lines, not to either end.
    QFETCH(TControl, which);
    QFETCH(int, key);
    QFETCH(bool, extend);
    QFETCH(bool, down);
    TEditor editor = control(which);
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    editor.SetText(text);
    const long start = editor.LineStart(100);
    editor.Select(start, start);
    QTest::keyClick(editor.Widget(), Qt::Key(key), extend ? Qt::ShiftModifier : Qt::NoModifier);
    const long caret = editor.Caret();
    const long line = editor.LineOf(caret);
    QVERIFY2(down ? line > 102 && line < 199 : line < 98 && line > 0,
             qPrintable(QString::number(line)));
    // With Shift the anchor stays where the selection began; without it the anchor follows the
    // caret and nothing is selected.
    QCOMPARE(editor.Anchor(), extend ? start : caret);
    QCOMPARE(editor.Text(), text);
}

void tst_PlainKeys::undoAndRedo_data() {
    // The log keeps no undo history; the lists do.
    QTest::addColumn<TControl>("which");
    // A combination is one column here, as each row needs two of them.
    QTest::addColumn<QKeyCombination>("undo");
    QTest::addColumn<QKeyCombination>("redo");
    QTest::newRow("list: Ctrl+Z, Ctrl+Y")
        << TControl::Memo << QKeyCombination(Qt::ControlModifier, Qt::Key_Z)
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    QTest::newRow("list: Alt+Backspace, Ctrl+Shift+Z")
        << TControl::Memo << QKeyCombination(Qt::AltModifier, Qt::Key_Backspace)
        << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

void tst_PlainKeys::undoAndRedo() {
    QFETCH(TControl, which);
    QFETCH(QKeyCombination, undo);
    QFETCH(QKeyCombination, redo);
    TEditor editor = control(which);
    editor.Select(0, 0);
    // Typed at the start of the text, so the result is simply "x" before the sample.
    QTest::keyClicks(editor.Widget(), "x");
    QCOMPARE(editor.Text(), "x" + Sample);
    QTest::keyClick(editor.Widget(), undo.key(), undo.keyboardModifiers());
    // One undo takes back the "x" and no more: the text that init set stays.
    QCOMPARE(editor.Text(), Sample);
    QTest::keyClick(editor.Widget(), redo.key(), redo.keyboardModifiers());
    QCOMPARE(editor.Text(), "x" + Sample);
}

// Shared by the two mouse tests, which need no other data than the editor.
static void BothControls() {
    QTest::addColumn<TControl>("which");
    QTest::newRow("list") << TControl::Memo;
    QTest::newRow("log") << TControl::Log;
}

void tst_PlainKeys::altDragSelectsPlainly_data() {
    BothControls();
}

void tst_PlainKeys::altDragSelectsPlainly() {
    QFETCH(TControl, which);
    TEditor editor = control(which);
    editor.Widget()->setFocus();
    // Asks anew for each use, so a point is right even if the press has scrolled the box.
    const auto point = [&editor](long position) { return editor.PointOf(position); };
    // From "two" on the first line to "three" on the second, Alt held all along.
    QWidget *viewport = editor.Viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::AltModifier, point(4));
    // Built by hand because QTest::mouseMove takes no modifiers. In a move event no button is the
    // cause, hence NoButton, while the left one is listed as held; without that it would be no
    // drag.
    QMouseEvent move(QEvent::MouseMove, point(13), viewport->mapToGlobal(point(13)), Qt::NoButton,
                     Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::AltModifier, point(13));

    QVERIFY(editor.SelectsPlainly());
    QCOMPARE(editor.Anchor(), 4L);
    QCOMPARE(editor.Caret(), 13L);
    // Bytes 4 to 12: "two", the break, both blanks and "th". A rectangle would have left out part
    // of the first line or the break.
    QCOMPARE(editor.SelectedText(), QString("two\r\n  th"));
}

void tst_PlainKeys::ctrlWheelScrollsWithoutZoom_data() {
    BothControls();
}

void tst_PlainKeys::ctrlWheelScrollsWithoutZoom() {
    QFETCH(TControl, which);
    TEditor editor = control(which);
    QString longText;
    for (int i = 0; i < 200; ++i)
        longText += QString::number(i) + "\r\n";
    editor.SetText(longText);
    const long zoom = editor.Zoom();
    const QPoint centre = editor.Viewport()->rect().center();
    // An angle of -120 is one notch of an ordinary wheel, turned to scroll down. The empty point
    // says that there is no pixel distance.
    QWheelEvent wheel(centre, editor.Viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.Viewport(), &wheel);

    QCOMPARE(editor.Zoom(), zoom);
    // Only some movement is asked for, since the number of lines per notch is a setting of the
    // desktop.
    QVERIFY(editor.FirstVisibleLine() > 0);
}

// Makes a main function with a QApplication, which widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_PlainKeys)
#include "tst_plainkeys.moc"
