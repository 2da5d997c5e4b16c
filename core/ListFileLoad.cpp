#include "core/ListFileLoad.h"

#include "core/ByteView.h"
#include "core/Exception.h"
#include "core/LineBreakScan.h"
#include "core/Utf8.h"
#include "core/WholeFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Bytes a piece may hand on to the next: the start of a UTF-8 sequence cut by the piece's end
// (three bytes at most), or a CR whose LF may follow.
constexpr std::size_t Carried = 4;
constexpr std::string_view Utf8Mark("\xEF\xBB\xBF", 3);

[[noreturn]] void ThrowTooLarge() {
    throw Exception(QString::fromLatin1(TextExceedsCapacity));
}

// Where the bytes of a piece that can be taken now end: before a UTF-8 sequence that the
// piece's end cuts, and before a last CR, whose LF may come with the next piece.
std::size_t CompleteEnd(std::string_view bytes) {
    std::size_t end = bytes.size();
    if (end > 0 && bytes[end - 1] == '\r')
        return end - 1;
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[end - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? end - back : end;
    }
    return end;
}

// Takes the pieces of a UTF-8 file into the text of a list.
class TUtf8Text final {
public:
    TUtf8Text(qint64 expected, std::size_t capacity, std::size_t pieceBytes)
        : FCapacity(capacity) {
        // Room for a file with CR LF line breaks, or with LF line breaks and lines of 8 bytes
        // or more, whose text is an eighth larger: room not written costs address space only.
        // A text that outgrows it costs a copy.
        FText.reserve(std::size_t(expected) + std::size_t(expected) / 8 + 2 * pieceBytes);
        FLineBreaks.reserve(std::size_t(expected) / 16);
    }

    // Takes bytes whose UTF-8 sequences and CR LFs are whole; false when they are not UTF-8.
    bool Take(std::string_view bytes) {
        const bool utf8 = IsValidUtf8(bytes);
        const std::size_t used = FText.size();
        // Written through a pointer into room made beforehand: the room is cut to what was
        // written right after, while it is still in the cache.
        FText.resize(used + 2 * bytes.size());
        char *const begin = FText.data();
        char *o = begin + used;
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        for (;;) {
            const char *const q = FindLineBreak(p, end);
            std::memcpy(o, p, std::size_t(q - p));
            o += q - p;
            if (q == end)
                break;
            if (*q == '\n')
                ++FBreaks.LoneLf;
            else if (q + 1 < end && q[1] == '\n')
                ++FBreaks.CrLf;
            else
                ++FBreaks.LoneCr;
            *o++ = '\r';
            *o++ = '\n';
            FLineBreaks.push_back(static_cast<std::uint32_t>(o - begin));
            p = SkipLineBreak(q, end);
        }
        FText.resize(std::size_t(o - begin));
        if (FText.size() > FCapacity)
            ThrowTooLarge();
        return utf8;
    }

    TLoadedList Finish(TTextEncoding encoding, TDecodeIssues issues) {
        TLoadedList list;
        list.Format = {encoding, FBreaks.Style()};
        list.Issues = issues;
        if (FBreaks.Mixed())
            list.Issues |= MixedLineBreaks;
        list.Text = std::move(FText);
        list.LineBreaks = std::move(FLineBreaks);
        return list;
    }

private:
    std::size_t FCapacity;
    std::string FText;
    THugeVector<std::uint32_t> FLineBreaks;
    TLineBreakCounts FBreaks;
};

// The file read whole and decoded: its encoding is not UTF-8 after all.
TLoadedList DecodeWhole(TReadFile &file, std::size_t capacity) {
    TDecodedText decoded = DecodeReadFile(file.ReadAll(qint64(LargestFileFor(capacity))), capacity);
    TLoadedList list;
    list.Text.assign(decoded.Text.constData(), std::size_t(decoded.Text.size()));
    decoded.Text.clear();
    list.LineBreaks = LineBreaksOf(list.Text);
    list.Format = decoded.Format;
    list.Issues = decoded.Issues;
    return list;
}

} // namespace

THugeVector<std::uint32_t> LineBreaksOf(std::string_view text) {
    THugeVector<std::uint32_t> breaks;
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\n', end - p)));)
        breaks.push_back(static_cast<std::uint32_t>(++p - begin));
    return breaks;
}

TLoadedList LoadListFile(const TFileName &FileName, std::size_t capacity, std::size_t pieceBytes) {
    TReadFile file(FileName);
    const std::size_t pieceSize = std::max(pieceBytes, Utf8Mark.size());
    const std::unique_ptr<char[]> buffer(new char[Carried + pieceSize]);
    char *const piece = buffer.get() + Carried;
    // Fills the piece as far as the file goes: false when its end came first.
    std::size_t size = 0;
    const auto fill = [&] {
        while (size < pieceSize)
            if (const std::size_t count = file.Read(piece + size, pieceSize - size); count > 0)
                size += count;
            else
                return false;
        return true;
    };
    bool more = fill();
    const std::string_view start(piece, size);
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        return DecodeWhole(file, capacity);
    const bool marked = start.starts_with(Utf8Mark);
    const std::size_t skipped = marked ? Utf8Mark.size() : 0;
    // Every byte after a mark of UTF-8 gives at least one byte of text.
    if (file.Size() - qint64(skipped) > qint64(capacity))
        ThrowTooLarge();
    TUtf8Text text(file.Size(), capacity, pieceSize);
    TDecodeIssues issues;
    // The bytes not taken yet: a few handed on by the last piece, just before this one.
    const char *from = piece + skipped;
    for (;;) {
        const std::string_view bytes(from, std::size_t(piece + size - from));
        const std::size_t complete = more ? CompleteEnd(bytes) : bytes.size();
        if (!text.Take(bytes.substr(0, complete))) {
            // Bytes that are not UTF-8 stay in a marked file's text as they are, so that they
            // are written back; a file without a mark is read as Windows-1252.
            if (!marked)
                return DecodeWhole(file, capacity);
            issues |= NotUtf8AfterMark;
        }
        if (!more)
            break;
        const std::size_t rest = bytes.size() - complete;
        std::memmove(piece - rest, bytes.data() + complete, rest);
        from = piece - rest;
        size = 0;
        more = fill();
    }
    return text.Finish(marked ? TTextEncoding::Utf8WithMark : TTextEncoding::Utf8, issues);
}
