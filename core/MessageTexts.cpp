/*
 * Builds the sentences shown to the user from names and flags; the functions keep no state and do
 * not call each other.
 */
#include "core/MessageTexts.h"

QString ErrorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString NearMissKindsText(TNearMissKinds Kinds) {
    QStringList parts;
    if (Kinds & BlanksAtEnds)
        parts += QStringLiteral("blanks or invisible characters at their ends");
    if (Kinds & UnicodeForm)
        parts += QStringLiteral("Unicode normalization");
    if (Kinds & LetterCase)
        parts += QStringLiteral("letter case");
    // The last part is taken off before the rest is joined, so three kinds read "A, B and C" and
    // two read "A and B". With one kind, parts is left empty and last stands alone; with none the
    // text is empty.
    const QString last = parts.isEmpty() ? QString() : parts.takeLast();
    return parts.isEmpty() ? last
                           : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QStringList ReadingLossWarnings(const QString &Name, TDecodeIssues Issues) {
    QStringList warnings;
    // The issues are tested independently, so one file can give both warnings, this one first, or
    // an empty list.
    if (Issues.testFlag(OddByteCount))
        warnings += Name + QStringLiteral(" ends in half a UTF-16 character: its last byte was "
                                          "dropped.");
    if (Issues.testFlag(UnpairedSurrogates))
        warnings += Name + QStringLiteral(" holds UTF-16 surrogates without their partner: they "
                                          "were read as U+FFFD.");
    return warnings;
}

QString FormatChangeWarning(const QString &Name, TTextEncoding Before, TTextEncoding After,
                            TFormatChange Change) {
    const QString before = QString::fromLatin1(EncodingName(Before));
    // Any Change other than CannotHold gets the read-back wording, even None, so this is only for
    // a format that did change.
    return Name + QStringLiteral(" was saved in ") + QString::fromLatin1(EncodingName(After)) +
           QStringLiteral(": ") +
           (Change == TFormatChange::CannotHold
                ? before + QStringLiteral(" cannot hold all of the list.")
                : QStringLiteral("saved in ") + before +
                      QStringLiteral(", it would read back as another list."));
}
