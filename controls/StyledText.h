#pragma once

#include <functional>

class QsciScintilla;

// Reads a Scintilla document with its style bytes in chunks of about a megabyte, each ending at
// the end of a line. Cells holds Count pairs of (byte of text, style).
void ReadStyledText(const QsciScintilla &Editor,
                    const std::function<void(const char *Cells, long Count)> &Chunk);
