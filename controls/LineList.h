#pragma once

#include "core/FileName.h"
#include "core/TextFileCodec.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

class QsciScintilla;

// The list of items of a Scintilla-based control. An item is a logical line without its line
// break, read and written whole however the display wraps it. The document always stores CR LF
// line breaks, so positions in Text() count a line break as two characters.
//
// Writes of large texts go through one bulk replacement, with word wrap suspended around it,
// because wrapping a huge insertion at once takes seconds.
//
// When the editor collects undo, a whole replacement is one undo step: the list keeps the text
// it replaced (and the file format) and swaps it back in on undo, and again on redo, instead of
// letting the editor record the deletion and the insertion of millions of lines. Only the last
// such step is kept, so the history before it is dropped.
class TLineList final {
public:
    explicit TLineList(QsciScintilla &editor);
    TLineList(const TLineList &) = delete;
    TLineList &operator=(const TLineList &) = delete;

    int Count() const;
    QString Get(int index) const;
    void Put(int index, const QString &item);
    void Delete(int index);
    // Appends item: after the text when it is empty or ends in a line break (then a CR LF
    // follows the item), else after a new CR LF.
    void Add(const QString &item);
    // Replaces every item at once; the text is then each item followed by CR LF.
    void Assign(const QStringList &items);
    void Clear();
    QStringList Items() const;

    QString Text() const;
    void SetText(const QString &text);

    // Nested suspension of repainting; the outermost EndUpdate repaints at once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // The document's UTF-8 bytes with CR LF line breaks; valid until the next change.
    std::string_view Utf8() const;
    // Replaces the whole document with UTF-8 text already using CR LF line breaks; one undo step.
    void ReplaceUtf8(std::string_view text);
    // Add() for UTF-8 text already using CR LF line breaks.
    void AddUtf8(std::string_view text);

    // The list as a text file (LineListFile.cpp). The list remembers the format of the file last
    // read into it and writes in that format; a list never read from a file is written as UTF-8
    // without a mark, with CR LF line breaks. Only reading a file and writing one change it.
    const TTextFileFormat &FileFormat() const { return FFileFormat; }
    // Replaces the list with the text of a file and remembers the file's format. Gives what the
    // file held that writing the list back will not give back byte for byte. Throws Exception
    // ("Cannot open file ...", "Text exceeds memo capacity"); the list and its format then stay
    // as they were.
    TDecodeIssues LoadFromFile(const TFileName &FileName, std::size_t Capacity = ListCapacity);
    // Writes the list's text to a file in the remembered format. When that format cannot hold
    // the text, or its bytes would read back as another text, writes another one that does
    // (EncodeListFile), remembers it and gives why. Throws Exception("Cannot create file ...");
    // the format then stays as it was.
    TFormatChange SaveToFile(const TFileName &FileName);

    // Text as the document stores it: every line break as CR LF and every lone surrogate (which
    // UTF-8 cannot hold) as U+FFFD.
    static QByteArray ToDocumentUtf8(const QString &text);

    // The last whole replacement that undo can take back or redo can put back again; 0 before
    // the first one.
    int ReplacementStep() const { return FUndo.Step; }
    // Called after undo or redo has swapped a whole replacement back (Undone) or in again.
    std::function<void(int Step, bool Undone)> OnReplacementSwapped;
    // Finishes an undo or redo of the editor: a whole replacement among the steps it took is
    // swapped here, as the editor does not let its text change while it is undoing.
    void FinishUndoRedo();

    // Before an edit of size bytes: a large one drops the document's UTF-16 position index,
    // whose upkeep would cost several times the edit. Whoever needs positions builds it again.
    void DropPositionIndexFor(size_t size);

private:
    int LineStart(int line) const;
    int LineCount() const;
    void ReplaceRange(int start, int end, std::string_view utf8);
    // Replaces the whole document without recording anything for undo.
    void ReplaceDocument(std::string_view text);
    // Exchanges the document's text with other, without recording anything for undo.
    void SwapDocument(std::string &other);
    template <typename Edit> void Bulk(size_t size, Edit &&edit);
    // Bulk() with the editor recording nothing for undo.
    template <typename Edit> void BulkWithoutUndo(size_t size, Edit &&edit);

    QsciScintilla &FEditor;
    int FUpdateCount = 0;
    TTextFileFormat FFileFormat;

    // What undo or redo of the last whole replacement swaps in.
    struct TSwappedText {
        std::string Text;
        TTextFileFormat Format;
        int Step = 0;
        // Set when the editor has undone (-1) or redone (+1) the replacement.
        int Pending = 0;
    } FUndo;
};
