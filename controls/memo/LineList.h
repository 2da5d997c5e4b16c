#pragma once

#include "controls/LineListBase.h"
#include "core/FileName.h"
#include "core/ListDocument.h"
#include "core/TextFileCodec.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TPlainTextBox;

// The list of items of a list editor. An item is a logical line without its line break, read
// and written whole however the box wraps it. The text always stores CR LF line breaks, so
// positions in Text() count a line break as two characters.
//
// Each write is one undo step of the box's document, which also keeps the list's file side: the
// format of the file last read into it, which undo of that read takes back with the text.
class TLineList final : public TLineListBase<TLineList> {
public:
    explicit TLineList(TPlainTextBox &box);
    TLineList(const TLineList &) = delete;
    TLineList &operator=(const TLineList &) = delete;

    int Count() const;
    QString Get(int index) const;
    void Put(int index, const QString &item);
    void Delete(int index);
    // Nested suspension of repainting; the outermost EndUpdate repaints at once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // The text's UTF-8 bytes with CR LF line breaks; valid until the next change.
    std::string_view Utf8() const;
    // The offset in Utf8() just past every line break; valid until the next change.
    std::span<const std::uint32_t> LineBreaks() const;
    // Replaces the whole text with UTF-8 text already using CR LF line breaks; one undo step.
    void ReplaceUtf8(std::string text);
    void ReplaceUtf8(std::string_view text) { ReplaceUtf8(std::string(text)); }
    // Applies a whole-list change of the box's document (ListDocument.h) as one update.
    void Apply(TListChange change);
    // Add() for UTF-8 text already using CR LF line breaks.
    void AddUtf8(std::string_view text);

    // The list as a text file (LineListFile.cpp). The list remembers the format of the file last
    // read into it and writes in that format; a list never read from a file is written as UTF-8
    // without a mark, with CR LF line breaks. Only reading a file and writing one change it.
    const TTextFileFormat &FileFormat() const;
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

private:
    TPlainTextBox &FBox;
    int FUpdateCount = 0;
};
