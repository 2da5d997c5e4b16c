// Any bytes read as a list file: no crash, a text a list can hold, and a file written back that
// reads as the same text; the same bytes unless reading announced why not. Written as a list
// file in any format, the text reads back as itself.
#include "core/ByteLines.h"
#include "core/ByteView.h"
#include "core/Exception.h"
#include "core/TextFileCodec.h"
#include "core/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t Capacity = 1 << 20;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Every line break of a list's text is CR LF.
bool OnlyCrLf(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    TDecodedText decoded;
    try {
        decoded = DecodeTextFile(file, Capacity);
    } catch (const Exception &) {
        Check(size > Capacity / 3); // Windows-1252 takes up to three bytes a byte
        return 0;
    }
    const std::string_view text = View(decoded.Text);
    Check(text.size() <= Capacity);
    Check(OnlyCrLf(text));
    Check(IsValidUtf8(text) || decoded.Issues.testFlag(NotUtf8AfterMark));
    SplitItems(text);

    // The encoding a file was read in holds all of its text.
    const std::optional<QByteArray> written = EncodeTextFile(text, decoded.Format);
    Check(written.has_value());
    if (decoded.Issues == TDecodeIssues())
        Check(View(*written) == file);
    const TDecodedText reread = DecodeTextFile(View(*written), Capacity);
    Check(reread.Text == decoded.Text);
    Check(reread.Issues == TDecodeIssues() || decoded.Issues != TDecodeIssues());

    for (const TTextEncoding encoding :
         {TTextEncoding::Utf8, TTextEncoding::Utf8WithMark, TTextEncoding::Utf16LE,
          TTextEncoding::Utf16BE, TTextEncoding::Windows1252}) {
        for (const TLineBreakStyle lineBreaks : {TLineBreakStyle::CrLf, TLineBreakStyle::Lf}) {
            const TTextFileFormat format{encoding, lineBreaks};
            const TEncodedFile listFile = EncodeListFile(text, format);
            Check(DecodeTextFile(View(listFile.Bytes), Capacity).Text == decoded.Text);
            Check((listFile.Change == TFormatChange::None) == (listFile.Format == format));
        }
    }
    return 0;
}
