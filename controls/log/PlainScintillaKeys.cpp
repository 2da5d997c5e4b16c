#include "controls/log/PlainScintilla.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace {

constexpr int Keys(Qt::KeyboardModifiers modifiers, Qt::Key key) {
    return QKeyCombination(modifiers, key).toCombined();
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

struct TBinding {
    QsciCommand::Command command;
    int key;
    int alternateKey;
};

// The keys of a plain multi-line text box: caret movement and selection with the arrows, Home,
// End and the page keys, Ctrl moving by words or to either end of the text (and with the
// vertical arrows moving as the arrows alone do); Backspace and Delete, by words with Ctrl; cut,
// copy, paste, undo and redo; select all; Enter; Insert.
const TBinding PlainBindings[] = {
    {QsciCommand::CharLeft, Keys(None, Qt::Key_Left), 0},
    {QsciCommand::CharLeftExtend, Keys(Shift, Qt::Key_Left), 0},
    {QsciCommand::CharRight, Keys(None, Qt::Key_Right), 0},
    {QsciCommand::CharRightExtend, Keys(Shift, Qt::Key_Right), 0},
    {QsciCommand::WordLeft, Keys(Ctrl, Qt::Key_Left), 0},
    {QsciCommand::WordLeftExtend, Keys(CtrlShift, Qt::Key_Left), 0},
    {QsciCommand::WordRight, Keys(Ctrl, Qt::Key_Right), 0},
    {QsciCommand::WordRightExtend, Keys(CtrlShift, Qt::Key_Right), 0},
    {QsciCommand::LineUp, Keys(None, Qt::Key_Up), Keys(Ctrl, Qt::Key_Up)},
    {QsciCommand::LineUpExtend, Keys(Shift, Qt::Key_Up), Keys(CtrlShift, Qt::Key_Up)},
    {QsciCommand::LineDown, Keys(None, Qt::Key_Down), Keys(Ctrl, Qt::Key_Down)},
    {QsciCommand::LineDownExtend, Keys(Shift, Qt::Key_Down), Keys(CtrlShift, Qt::Key_Down)},
    // Home and End go to the ends of the line as it shows on screen, whatever it starts with.
    {QsciCommand::HomeDisplay, Keys(None, Qt::Key_Home), 0},
    {QsciCommand::HomeDisplayExtend, Keys(Shift, Qt::Key_Home), 0},
    {QsciCommand::LineEndDisplay, Keys(None, Qt::Key_End), 0},
    {QsciCommand::LineEndDisplayExtend, Keys(Shift, Qt::Key_End), 0},
    {QsciCommand::DocumentStart, Keys(Ctrl, Qt::Key_Home), 0},
    {QsciCommand::DocumentStartExtend, Keys(CtrlShift, Qt::Key_Home), 0},
    {QsciCommand::DocumentEnd, Keys(Ctrl, Qt::Key_End), 0},
    {QsciCommand::DocumentEndExtend, Keys(CtrlShift, Qt::Key_End), 0},
    {QsciCommand::PageUp, Keys(None, Qt::Key_PageUp), 0},
    {QsciCommand::PageUpExtend, Keys(Shift, Qt::Key_PageUp), 0},
    {QsciCommand::PageDown, Keys(None, Qt::Key_PageDown), 0},
    {QsciCommand::PageDownExtend, Keys(Shift, Qt::Key_PageDown), 0},
    {QsciCommand::DeleteBack, Keys(None, Qt::Key_Backspace), Keys(Shift, Qt::Key_Backspace)},
    {QsciCommand::Delete, Keys(None, Qt::Key_Delete), 0},
    {QsciCommand::DeleteWordLeft, Keys(Ctrl, Qt::Key_Backspace), 0},
    {QsciCommand::DeleteWordRight, Keys(Ctrl, Qt::Key_Delete), 0},
    {QsciCommand::SelectionCut, Keys(Ctrl, Qt::Key_X), Keys(Shift, Qt::Key_Delete)},
    {QsciCommand::SelectionCopy, Keys(Ctrl, Qt::Key_C), Keys(Ctrl, Qt::Key_Insert)},
    {QsciCommand::Paste, Keys(Ctrl, Qt::Key_V), Keys(Shift, Qt::Key_Insert)},
    {QsciCommand::Undo, Keys(Ctrl, Qt::Key_Z), Keys(Alt, Qt::Key_Backspace)},
    {QsciCommand::Redo, Keys(Ctrl, Qt::Key_Y), Keys(CtrlShift, Qt::Key_Z)},
    {QsciCommand::SelectAll, Keys(Ctrl, Qt::Key_A), 0},
    {QsciCommand::Newline, Keys(None, Qt::Key_Return), Keys(Shift, Qt::Key_Return)},
    {QsciCommand::EditToggleOvertype, Keys(None, Qt::Key_Insert), 0},
};

} // namespace

void TPlainScintilla::UsePlainTextBoxKeys() {
    // Every command of the component loses its keys first, so that clearing a command never
    // takes away a key just given to another one. Only the commands of a plain text box get
    // keys again; duplicating, transposing, cutting or deleting whole lines, changing case,
    // rectangular selection, zoom and the rest keep none.
    QList<QsciCommand *> &commands = standardCommands()->commands();
    for (QsciCommand *command : commands) {
        command->setKey(0);
        command->setAlternateKey(0);
    }
    for (QsciCommand *command : commands) {
        const auto binding =
            std::find_if(std::begin(PlainBindings), std::end(PlainBindings),
                         [command](const TBinding &b) { return b.command == command->command(); });
        if (binding == std::end(PlainBindings))
            continue;
        command->setKey(binding->key);
        command->setAlternateKey(binding->alternateKey);
    }
}

void TPlainScintilla::keyPressEvent(QKeyEvent *e) {
    // A key that is no command of a plain text box either types its character or, held with
    // Ctrl, Alt or Meta or typing nothing printable (Escape, the function keys), does nothing
    // and goes on to the window, as in any text box.
    const Qt::KeyboardModifiers modifiers = e->modifiers() & ~Qt::KeypadModifier;
    // The keypad's Enter is Enter to Scintilla.
    const auto key = e->key() == Qt::Key_Enter ? Qt::Key_Return : static_cast<Qt::Key>(e->key());
    const bool command = standardCommands()->boundTo(Keys(modifiers, key)) != nullptr;
    const bool commandModifier =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool typesText = !e->text().isEmpty() && e->text().front().isPrint();
    if (!command && (commandModifier || !typesText)) {
        e->ignore();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}
