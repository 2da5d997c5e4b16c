/*
 * Words the message through ErrorBoxText and presents it as a plain error box; the catch branches
 * of RunGuarded end here.
 */
#include "app/HandlerGuard.h"

#include "core/MessageTexts.h"
#include "util/MessageBoxes.h"

void ShowApplicationError(const QString &message) {
    PresentMessageBox(TMessageBoxRequest{TBoxKind::PlainBox,
                                         TBoxIcon::Error,
                                         QStringLiteral("Twinsift"),
                                         {},
                                         ErrorBoxText(message)});
}
