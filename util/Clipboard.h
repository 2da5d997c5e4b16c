#pragma once

#include <QString>

// The clipboard's plain text, or empty when it holds no text.
// Throws Exception("Cannot open clipboard: " + cause) when the clipboard cannot be read.
QString GetClipboardText();

// Replaces the clipboard's content by Text, trying up to Tries times with a 30 ms pause after
// every failed attempt. Returns whether the clipboard took the text; never throws.
bool SetClipboardText(const QString &Text, int Tries);
