#pragma once

#include "util/ScopedHook.h"

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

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

    bool operator==(const TMessageBoxRequest &) const = default;
};

// Shows a box modally with one OK button. Tests replace the presenter to record boxes instead
// of blocking; SetMessageBoxPresenter returns the previous one. An empty presenter restores
// the default (a modal QMessageBox).
using TMessageBoxPresenter = std::function<void(const TMessageBoxRequest &)>;
TMessageBoxPresenter SetMessageBoxPresenter(TMessageBoxPresenter Presenter);
void PresentMessageBox(const TMessageBoxRequest &Request);

// Installs a presenter for the lifetime of the guard and restores the previous one afterwards.
using TScopedMessageBoxPresenter = TScopedHook<TMessageBoxPresenter, SetMessageBoxPresenter>;

// The box the default presenter shows for Request, not yet shown: plain text, the request's
// icon and caption, and a single OK button.
std::unique_ptr<QMessageBox> CreateMessageBox(const TMessageBoxRequest &Request,
                                              QWidget *Parent = nullptr);

// Whether ShowInfoEx uses the task-dialog presentation; on by default.
bool TaskDialogsAvailable();
void SetTaskDialogsAvailable(bool Available);

void ShowError(const QString &Text);
void ShowInfo(const QString &Text);
void ShowInfoEx(const QString &Text, const QString &Title, const QString &Caption);
