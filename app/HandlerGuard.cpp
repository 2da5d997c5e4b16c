#include "app/HandlerGuard.h"

#include "util/MessageBoxes.h"

QString ErrorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowApplicationError(const QString &message) {
    PresentMessageBox(TMessageBoxRequest{TBoxKind::PlainBox,
                                         TBoxIcon::Error,
                                         QStringLiteral("Twinsift"),
                                         {},
                                         ErrorBoxText(message)});
}
