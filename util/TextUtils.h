#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Small text chores. Texts are UTF-16 code units; positions are 1-based, 0 means "not found".

// File name of the running executable without folder and extension.
QString AppName();

// File name of Path (after the last '\', '/' or ':') without its last extension.
// Throws Exception("Invalid characters in path") for control characters, '"', '<', '>', '|'.
QString ExtractNameNoExt(const QString &Path);

// "CRLF " -> "CRLF", then " CRLF " -> "CRLF", then "CRLF" -> CR LF; each step left to right,
// non-overlapping, never rescanning what it put in.
QString CrlfToLineBreak(const QString &Text);

// Every OldChar of Text becomes NewChar, in place.
void ReplaceChar(QString &Text, QChar OldChar, QChar NewChar);

// Every LF, then every CR, replaced by NewText (a CR LF pair becomes NewText twice).
QString ReplaceLineBreaks(const QString &Text, const QString &NewText);

// Text without its trailing line break: at most two CR/LF characters, in any order.
QString RemoveLastLineBreak(const QString &Text);

// Count copies of Ch; empty when Count <= 0.
QString RepeatChar(int Count, QChar Ch);

// The last code unit of Text as a one-character text, or empty.
QString LastChar(const QString &Text);

// 1-based position of SubText in Text with only a-z folded to A-Z; 0 when absent or either is
// empty.
int PosInsensitive(const QString &SubText, const QString &Text);

// Text as UTF-8; a lone surrogate, which has no UTF-8 form, becomes U+FFFD.
QByteArray ToUtf8(const QString &Text);
