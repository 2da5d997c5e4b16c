/*
 * Sets up a log view with unwrapped lines and scroll bars as needed.
 */
#include "controls/VexilLog.h"

TRichLog::TRichLog(QWidget *AOwner)
    : TVexilRichEdit(AOwner) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWrapMode(WrapNone);
}
