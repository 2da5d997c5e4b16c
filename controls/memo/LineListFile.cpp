// Reading a file into a line list and writing a line list to a file, in the file's own format.

#include "controls/memo/LineList.h"

#include "core/ByteView.h"
#include "core/WholeFile.h"

TDecodeIssues TLineList::LoadFromFile(const TFileName &FileName, std::size_t Capacity) {
    const TDecodedText decoded =
        DecodeReadFile(ReadWholeFile(FileName, qint64(LargestFileFor(Capacity))), Capacity);
    ReplaceUtf8(View(decoded.Text));
    FFileFormat = decoded.Format;
    return decoded.Issues;
}

TFormatChange TLineList::SaveToFile(const TFileName &FileName) {
    const TEncodedFile file = EncodeListFile(Utf8(), FFileFormat);
    ReplaceFileContent(FileName, file.Bytes);
    FFileFormat = file.Format;
    return file.Change;
}
