#pragma once

#include "controls/LineListBase.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <string_view>

class QsciScintilla;

// The list of items of the log view, a Scintilla control that keeps no undo history. An item is
// a logical line without its line break. The document always stores CR LF line breaks, so
// positions in Text() count a line break as two characters.
//
// Writes of large texts go through one bulk edit that Scintilla announces to nobody, because
// QScintilla's own announcement of each edit walks the document.
class TScintillaLines final : public TLineListBase<TScintillaLines> {
public:
    explicit TScintillaLines(QsciScintilla &editor);
    TScintillaLines(const TScintillaLines &) = delete;
    TScintillaLines &operator=(const TScintillaLines &) = delete;

    int Count() const;
    QString Get(int index) const;
    // Nested suspension of repainting; the outermost EndUpdate repaints at once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // The document's UTF-8 bytes with CR LF line breaks; valid until the next change.
    std::string_view Utf8() const;
    // Replaces the whole document with UTF-8 text already using CR LF line breaks.
    void ReplaceUtf8(std::string_view text);
    // Add() for UTF-8 text already using CR LF line breaks.
    void AddUtf8(std::string_view text);
    // Makes room for bytes more, so that adding them later takes no new memory.
    void Reserve(std::size_t bytes);
    // After the editor was given another document, which has no room made.
    void DocumentReplaced() { FRoom = 0; }
    // The same for a text that writeAll hands to the function it is given in pieces, at most
    // sizeBound bytes in all: a long text needs no copy of its own before the log takes it.
    using TPieceWriter = std::function<void(const std::function<void(std::string_view)> &)>;
    void AddUtf8(std::size_t sizeBound, const TPieceWriter &writeAll);

private:
    int LineStart(int line) const;
    int LineCount() const;
    template <typename Edit> void Bulk(Edit &&edit);
    // AddUtf8 of what writeAll hands to the function it is given.
    template <typename WriteAll> void AddPieces(std::size_t sizeBound, WriteAll &&writeAll);

    QsciScintilla &FEditor;
    int FUpdateCount = 0;
    // The length the document has room for since the last Reserve: Scintilla's buffer never
    // shrinks, so the room stays as long as the document.
    std::size_t FRoom = 0;
};
