/*
 * Asks what to do with unsaved changes through a replaceable function, and builds the message box
 * that the default one shows. AskToSaveChanges calls whatever function Question() holds; the
 * default, AskModally, creates the box, runs it and turns the clicked button into an answer. The
 * answer travels as a number in a property that CreateSaveQuestion puts on each button and
 * SaveAnswerOf reads back.
 */
#include "app/SaveQuestion.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

TSaveAnswer AskModally(QWidget *Parent, const QString &FileName) {
    const std::unique_ptr<QMessageBox> box = CreateSaveQuestion(Parent, FileName);
    box->exec();
    return SaveAnswerOf(*box);
}

TSaveQuestion &Question() {
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialization.
    static TSaveQuestion question = AskModally;
    return question;
}

const char *const AnswerProperty = "twinsiftAnswer";

} // namespace

TSaveQuestion SetSaveQuestion(TSaveQuestion Question) {
    TSaveQuestion previous = std::exchange(::Question(), std::move(Question));
    // Calling an empty std::function throws, so the default takes its place and AskToSaveChanges
    // can call without a check.
    if (!::Question())
        ::Question() = AskModally;
    return previous;
}

TSaveAnswer AskToSaveChanges(QWidget *Parent, const QString &FileName) {
    return Question()(Parent, FileName);
}

std::unique_ptr<QMessageBox> CreateSaveQuestion(QWidget *Parent, const QString &FileName) {
    auto box = std::make_unique<QMessageBox>(Parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Twinsift"));
    // The file name is the user's: never let it be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("The left list has changes that are not saved."));
    box->setInformativeText(
        FileName.isEmpty() ? QStringLiteral("Save them to a file before closing?")
                           : QStringLiteral("Save them to \"%1\" before closing?").arg(FileName));
    const auto add = [&box](const QString &caption, QMessageBox::ButtonRole role,
                            TSaveAnswer answer) {
        QPushButton *button = box->addButton(caption, role);
        // A button without this property would read back as 0, which is TSaveAnswer::Save.
        button->setProperty(AnswerProperty, static_cast<int>(answer));
        return button;
    };
    box->setDefaultButton(add(QStringLiteral("&Save"), QMessageBox::AcceptRole, TSaveAnswer::Save));
    add(QStringLiteral("&Discard"), QMessageBox::DestructiveRole, TSaveAnswer::Discard);
    box->setEscapeButton(
        add(QStringLiteral("Cancel"), QMessageBox::RejectRole, TSaveAnswer::Cancel));
    return box;
}

TSaveAnswer SaveAnswerOf(const QMessageBox &Box) {
    const QAbstractButton *clicked = Box.clickedButton();
    // A box closed without a button (by its window frame) keeps the window open.
    return clicked ? static_cast<TSaveAnswer>(clicked->property(AnswerProperty).toInt())
                   : TSaveAnswer::Cancel;
}
