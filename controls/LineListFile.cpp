// Reading a file into a line list and writing a line list to a file, in the file's own format.

#include "controls/LineList.h"

#include "core/ByteView.h"
#include "core/WholeFile.h"

TDecodeIssues TLineList::LoadFromFile(const TFileName &FileName, std::size_t Capacity) {
    const TDecodedText decoded =
        DecodeReadFile(ReadWholeFile(FileName, qint64(LargestFileFor(Capacity))), Capacity);
    ReplaceUtf8(View(decoded.Text));
    FFileFormat = decoded.Format;
    return decoded.Issues;
}

bool TLineList::SaveToFile(const TFileName &FileName) {
    const std::string_view text = Utf8();
    TTextFileFormat format = FFileFormat;
    std::optional<QByteArray> bytes = EncodeTextFile(text, format);
    if (!bytes) {
        // UTF-8 holds every text; a file that had a mark keeps one, so that it is read as UTF-8.
        format.Encoding = format.Encoding == TTextEncoding::Windows1252
                              ? TTextEncoding::Utf8
                              : TTextEncoding::Utf8WithMark;
        bytes = EncodeTextFile(text, format);
    }
    ReplaceFileContent(FileName, *bytes);
    const bool changed = format != FFileFormat;
    FFileFormat = format;
    return changed;
}
