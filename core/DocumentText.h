#pragma once

#include <QByteArray>
#include <QString>

// Text as a list editor stores it: UTF-8 with every line break (CR LF, a lone CR, a lone LF) as
// CR LF, and every lone surrogate, which UTF-8 cannot hold, as U+FFFD.
QByteArray ToDocumentUtf8(const QString &text);
