#pragma once

#include "core/NearMisses.h"
#include "core/TextFileCodec.h"

#include <QString>
#include <QStringList>

// Texts that the window and twinsift-cli both show the user, so that the two say the same.

// The text of an error's message as the error box and twinsift-cli show it: closed by a "."
// when the code of its last character is above that of ".".
QString ErrorBoxText(const QString &message);

// The warnings about what reading a list file dropped or replaced: the last byte of half a
// UTF-16 character, surrogates without their partner. Each begins with Name, the file as the
// message names it. They hold for any list read, whether or not it is written back.
QStringList ReadingLossWarnings(const QString &Name, TDecodeIssues Issues);

// The warning that Name, a list file as the message names it, was written in After instead of
// Before, and why (Change is not TFormatChange::None).
QString FormatChangeWarning(const QString &Name, TTextEncoding Before, TTextEncoding After,
                            TFormatChange Change);
// The differences of a near miss, as in "differs only by " and the text: "letter case",
// "blanks or invisible characters at their ends and letter case"...
QString NearMissKindsText(TNearMissKinds Kinds);
