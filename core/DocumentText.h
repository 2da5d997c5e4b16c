#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// Text as a list editor stores it: UTF-8 with every line break (CR LF, a lone CR, a lone LF) as
// CR LF, and every lone surrogate, which UTF-8 cannot hold, as U+FFFD.
QByteArray ToDocumentUtf8(const QString &text);

// Whether every CR and LF of bytes is half of a CR LF pair.
bool HasOnlyCrLfBreaks(std::string_view bytes);
// The bytes with every lone CR and lone LF as CR LF (an LF before a CR is two line breaks).
std::string WithCrLfBreaks(std::string_view bytes);
