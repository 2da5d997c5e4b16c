/*
 * Turns error and information messages into box requests and sends each one through a replaceable
 * presenter. ShowError and ShowInfoEx build the request and convert its line breaks, and
 * PresentMessageBox then passes it to the installed presenter or, when none is set, to a modal
 * box. The presenter and the task-dialog switch are process-wide state, so a change affects the
 * messages that follow.
 */
#include "util/MessageBoxes.h"

#include "util/TextUtils.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>

namespace {

TMessageBoxPresenter CurrentPresenter; // empty: the modal QMessageBox
bool TaskDialogs = true;

void ShowModal(const TMessageBoxRequest &Request) {
    // The cast also fails for a plain QCoreApplication, so console programs take the log path as
    // well as code running before any application object exists.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Without a widget application no box can exist; the message must not get lost.
        QStringList parts{Request.Caption, Request.Title, Request.Text};
        // Drops empty parts so no stray separator appears: caption "App - Error", no title and
        // text "Disk full" log as "App - Error: Disk full".
        parts.removeAll(QString());
        qWarning().noquote() << parts.join(QStringLiteral(": "));
        return;
    }
    // The temporary owner keeps the box alive until exec returns, then destroys it.
    CreateMessageBox(Request, QApplication::activeWindow())->exec();
}

} // namespace

TMessageBoxPresenter SetMessageBoxPresenter(TMessageBoxPresenter Presenter) {
    TMessageBoxPresenter previous = std::move(CurrentPresenter);
    // Assigning is needed even for an empty Presenter, because a moved-from std::function has an
    // unspecified state.
    CurrentPresenter = std::move(Presenter);
    return previous;
}

void PresentMessageBox(const TMessageBoxRequest &Request) {
    if (CurrentPresenter)
        CurrentPresenter(Request);
    else
        ShowModal(Request);
}

std::unique_ptr<QMessageBox> CreateMessageBox(const TMessageBoxRequest &Request, QWidget *Parent) {
    auto box = std::make_unique<QMessageBox>(Parent);
    box->setIcon(Request.Icon == TBoxIcon::Error ? QMessageBox::Critical
                                                 : QMessageBox::Information);
    box->setWindowTitle(Request.Caption);
    // Messages carry file names and system texts: never let them be read as markup.
    box->setTextFormat(Qt::PlainText);
    if (Request.Kind == TBoxKind::TaskDialog && !Request.Title.isEmpty()) {
        box->setText(Request.Title);
        box->setInformativeText(Request.Text);
        // Qt creates this label only when the informative text is not empty, so the lookup must
        // follow setInformativeText and may yield null.
        if (auto *detail = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            detail->setTextFormat(Qt::PlainText);
    } else {
        box->setText(Request.Text);
    }
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    return box;
}

bool TaskDialogsAvailable() {
    return TaskDialogs;
}

void SetTaskDialogsAvailable(bool Available) {
    TaskDialogs = Available;
}

void ShowError(const QString &Text) {
    if (Text.isEmpty())
        return;
    PresentMessageBox({.Kind = TBoxKind::PlainBox,
                       .Icon = TBoxIcon::Error,
                       .Caption = AppName() + QStringLiteral(" - Error"),
                       .Title = {},
                       .Text = CrlfToLineBreak(Text)});
}

void ShowInfo(const QString &Text) {
    ShowInfoEx(Text, QString(), QString());
}

void ShowInfoEx(const QString &Text, const QString &Title, const QString &Caption) {
    if (Text.isEmpty())
        return;
    // An empty Caption falls back to the program name only in this branch.
    if (TaskDialogs) {
        PresentMessageBox({.Kind = TBoxKind::TaskDialog,
                           .Icon = TBoxIcon::Information,
                           .Caption = Caption.isEmpty() ? AppName() : Caption,
                           .Title = Title,
                           .Text = CrlfToLineBreak(Text)});
        return;
    }
    // The plain box shows neither Title nor Caption; a Title only decides whether it is named.
    PresentMessageBox({.Kind = TBoxKind::PlainBox,
                       .Icon = TBoxIcon::Information,
                       .Caption = Title.isEmpty() ? QString() : AppName(),
                       .Title = {},
                       .Text = CrlfToLineBreak(Text)});
}
