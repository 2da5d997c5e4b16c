#pragma once

#include <QString>

#include <functional>

// How a box is presented: the task dialog shows Title as main text and the message as detail;
// the plain message box shows only the message.
enum class TBoxKind { PlainBox, TaskDialog };
enum class TBoxIcon { Information, Error };

struct TMessageBoxRequest {
    TBoxKind Kind = TBoxKind::PlainBox;
    TBoxIcon Icon = TBoxIcon::Information;
    QString Caption; // window title
    QString Title;   // main instruction of a task dialog; empty for a plain box
    QString Text;    // the message, line breaks already converted
};

// Shows a box modally with one OK button. Tests replace the presenter to record boxes instead
// of blocking; SetMessageBoxPresenter returns the previous one. An empty presenter restores
// the default (a modal QMessageBox).
using TMessageBoxPresenter = std::function<void(const TMessageBoxRequest &)>;
TMessageBoxPresenter SetMessageBoxPresenter(TMessageBoxPresenter Presenter);
void PresentMessageBox(const TMessageBoxRequest &Request);

// Whether ShowInfoEx uses the task-dialog presentation; on by default.
bool TaskDialogsAvailable();
void SetTaskDialogsAvailable(bool Available);

void ShowError(const QString &Text);
void ShowInfo(const QString &Text);
void ShowInfoEx(const QString &Text, const QString &Title, const QString &Caption);
