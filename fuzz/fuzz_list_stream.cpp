// Any bytes read as a list file a piece at a time, in pieces of any size, from a file or from a
// stream: no crash, and the format, the warnings and the text that reading the file whole gives;
// a NUL character refused exactly when the whole text holds one. The text written back item by
// item, in any format, gives the bytes and the format that EncodeListFile gives.
#include "core/ByteView.h"
#include "core/Exception.h"
#include "core/ListStream.h"
#include "core/ListWriter.h"
#include "core/TextFileCodec.h"
#include "core/Utf8.h"
#include "core/Windows1252.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

class TKeptBytes final : public TByteSink {
public:
    TKeptBytes()
        : TByteSink(512) {}
    std::string Bytes;

protected:
    void Put(std::string_view bytes) override { Bytes += bytes; }
};

// What a reader may promise of the items of text: all true.
TItemPromise PromiseOf(std::string_view text) {
    TItemPromise promise{IsValidUtf8(text), IsValidUtf8(text)};
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (promise.InWindows1252 && p < end)
        promise.InWindows1252 = UnicodeToWindows1252(DecodeUtf8(p, end)) >= 0;
    return promise;
}

const TTextEncoding Encodings[] = {TTextEncoding::Utf8, TTextEncoding::Utf8WithMark,
                                   TTextEncoding::Utf16LE, TTextEncoding::Utf16BE,
                                   TTextEncoding::Windows1252};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte chooses the size of the pieces and the way the file is read, the second
    // the format the text is written in; the rest is the file.
    const std::size_t pieceBytes = 4 + (data[0] & 0x1F);
    const bool rereadable = data[0] & 0x20;
    const TTextFileFormat format{Encodings[data[1] % 5],
                                 data[1] & 0x80 ? TLineBreakStyle::Lf : TLineBreakStyle::CrLf};
    const std::string_view file(reinterpret_cast<const char *>(data + 2), size - 2);

    const TDecodedText whole = DecodeTextFile(file, SIZE_MAX / 4);
    const bool holdsNul = std::memchr(whole.Text.constData(), 0, std::size_t(whole.Text.size()));

    const int fd = ::memfd_create("list", MFD_CLOEXEC);
    Check(fd >= 0 && ::write(fd, file.data(), file.size()) == ssize_t(file.size()) &&
          ::lseek(fd, 0, SEEK_SET) == 0);
    TListBytes bytes(fd, true, rereadable, QStringLiteral("list"), QString());
    TListFacts facts;
    try {
        facts = ScanList(bytes, pieceBytes);
    } catch (const Exception &) {
        Check(holdsNul);
        return 0;
    }
    Check(!holdsNul);
    Check(facts.Format == whole.Format);
    Check(facts.Issues == whole.Issues);
    Check(facts.ValidUtf8 == IsValidUtf8(View(whole.Text)));

    TItemReader reader(bytes, facts.Format.Encoding, pieceBytes);
    TKeptBytes written;
    TListWriter writer(written, format, PromiseOf(View(whole.Text)));
    std::string text;
    TTextPiece piece;
    while (reader.Next(piece))
        ForEachItem(piece, [&](std::string_view item, bool lineBreak) {
            text += item;
            if (lineBreak)
                text += "\r\n";
            writer.Add(item, lineBreak);
        });
    Check(text == View(whole.Text));
    const TWrittenFormat chosen = writer.Finish();
    const TEncodedFile expected = EncodeListFile(text, format);
    Check(written.Bytes == View(expected.Bytes));
    Check(chosen.Format == expected.Format);
    Check(chosen.Change == expected.Change);
    return 0;
}
