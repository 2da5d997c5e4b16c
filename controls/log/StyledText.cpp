/*
 * Copies a range of a Scintilla document, text and style bytes interleaved, through one reused
 * buffer and hands it piece by piece to a callback.
 */
#include "controls/log/StyledText.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <vector>

namespace {

constexpr long ChunkSize = 1 << 20;

} // namespace

void ReadStyledText(
    const QsciScintilla &Editor, long Start, long End,
    const std::function<void(long Position, const char *Cells, long Count)> &Chunk) {
    std::vector<char> cells;
    for (long start = Start; start < End;) {
        long end = std::min(start + ChunkSize, End);
        if (end < End) {
            // A provisional end inside the range moves on to the start of the next line: 1048576,
            // in a line whose successor starts at 1048600, becomes 1048600. A very long line thus
            // makes a longer chunk.
            const long line = Editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                   static_cast<unsigned long>(end));
            const long next = Editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                   static_cast<unsigned long>(line + 1));
            end = next > start ? std::min(next, End) : End;
        }
        // Two bytes per character and two zero bytes at the end.
        cells.resize(static_cast<size_t>(2 * (end - start) + 2));
        Editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, start, end, cells.data());
        // The next round refills the buffer, so the callback must not keep the pointer.
        Chunk(start, cells.data(), end - start);
        start = end;
    }
}
