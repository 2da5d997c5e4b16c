// Reading a file into a line list and writing a line list to a file, in the file's own format.

#include "controls/LineList.h"

#include "core/Exception.h"
#include "core/WholeFile.h"

namespace {

std::string_view View(const QByteArray &bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace

TDecodeIssues TLineList::LoadFromFile(const QString &FileName, std::size_t Capacity) {
    std::optional<QByteArray> bytes = ReadWholeFile(FileName, qint64(LargestFileFor(Capacity)));
    if (!bytes)
        throw Exception(QString::fromLatin1(TextExceedsCapacity));
    const TDecodedText decoded = DecodeTextFile(View(*bytes), Capacity);
    bytes.reset(); // a long file need not stay in memory beside its text and the list's copy
    ReplaceUtf8(View(decoded.Text));
    FFileFormat = decoded.Format;
    return decoded.Issues;
}

bool TLineList::SaveToFile(const QString &FileName) {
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
