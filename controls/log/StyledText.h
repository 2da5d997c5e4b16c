#pragma once

#include <functional>

class QsciScintilla;

// Reads the bytes Start to End of a Scintilla document with their style bytes, in chunks of
// about a megabyte that each end at the end of a line. Cells holds Count pairs of (byte of text,
// style) of the text from Position on.
void ReadStyledText(const QsciScintilla &Editor, long Start, long End,
                    const std::function<void(long Position, const char *Cells, long Count)> &Chunk);
