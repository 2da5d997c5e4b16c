#include "core/TextFileCodec.h"

#include "core/ByteFold.h"
#include "core/ByteView.h"
#include "core/Exception.h"
#include "core/HugePages.h"
#include "core/LineBreakScan.h"
#include "core/Utf8.h"
#include "core/Windows1252.h"

#include <array>
#include <cstring>

namespace {

constexpr std::string_view Utf8Mark("\xEF\xBB\xBF", 3);
constexpr std::string_view Utf16LEMark("\xFF\xFE", 2);
constexpr std::string_view Utf16BEMark("\xFE\xFF", 2);

[[noreturn]] void ThrowTooLarge() {
    throw Exception(QString::fromLatin1(TextExceedsCapacity));
}

} // namespace

TLineBreakCounts CountLineBreaks(std::string_view text) {
    std::size_t cr = 0, lf = 0, crLf = 0;
    const char *p = text.data();
    const char *const end = p + text.size();
    std::uint64_t crBefore = 0; // the top bit of the byte before p, when that byte is a CR
    for (; end - p >= 8; p += 8) {
        const std::uint64_t word = LoadWord(p);
        const std::uint64_t crs = BytesEqual(word, '\r');
        const std::uint64_t lfs = BytesEqual(word, '\n');
        if ((crs | lfs | crBefore) == 0)
            continue;
        cr += CountMarked(crs);
        lf += CountMarked(lfs);
        crLf += CountMarked(((crs << 8) | crBefore) & lfs);
        crBefore = crs >> 56;
    }
    bool afterCr = crBefore != 0;
    for (; p < end; ++p) {
        cr += *p == '\r';
        lf += *p == '\n';
        crLf += afterCr && *p == '\n';
        afterCr = *p == '\r';
    }
    return {crLf, cr - crLf, lf - crLf};
}

namespace {

// A byte buffer written through a local pointer (a pointer kept in memory would be reloaded
// after every byte written, as a byte may alias it): allocated once at its largest size,
// uninitialised, then cut to what was written.
class TOutput {
public:
    explicit TOutput(std::size_t largest)
        : FBytes(qsizetype(largest), Qt::Uninitialized) {
        AdviseHugePages(FBytes.constData(), largest);
    }

    char *Begin() { return FBytes.data(); }
    QByteArray Take(const char *end) {
        FBytes.resize(end - FBytes.constData());
        return std::move(FBytes);
    }

private:
    QByteArray FBytes;
};

inline char *Put(char *out, std::string_view bytes) {
    // An empty view may have no data at all, which memcpy must not be given.
    if (bytes.empty())
        return out;
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// Whether the eight bytes at p are ASCII other than CR and LF.
inline bool PlainAscii(const unsigned char *p) {
    const std::uint64_t word = LoadWord(reinterpret_cast<const char *>(p));
    return (word & HighBits) == 0 && LineBreakBytes(word) == 0;
}

// The bytes of text after prefix, with every line break as lineBreak.
QByteArray WithLineBreaks(std::string_view prefix, std::string_view text,
                          const TLineBreakCounts &breaks, std::string_view lineBreak) {
    if (lineBreak == "\r\n" && breaks.Lone() == 0) {
        TOutput out(prefix.size() + text.size());
        return out.Take(Put(Put(out.Begin(), prefix), text));
    }
    const std::size_t lineBreakBytes = 2 * breaks.CrLf + breaks.Lone();
    TOutput out(prefix.size() + text.size() - lineBreakBytes + breaks.All() * lineBreak.size());
    char *o = Put(out.Begin(), prefix);
    const char *p = text.data();
    const char *const end = p + text.size();
    for (;;) {
        const char *const q = FindLineBreak(p, end);
        o = Put(o, {p, std::size_t(q - p)});
        if (q == end)
            break;
        o = Put(o, lineBreak);
        p = SkipLineBreak(q, end);
    }
    return out.Take(o);
}

// Writes a list's text at o code point by code point: ascii(o, p) writes the eight ASCII bytes
// at p, code(o, c) any other code point, and every line break is written as the characters of
// lineBreak. Both give the new end, or null when the target cannot hold what they were given;
// the result is the end of what was written, or null at a byte that is not UTF-8 or a code point
// the target cannot hold.
template <typename Ascii, typename Code>
char *EncodeCodePoints(std::string_view text, std::string_view lineBreak, char *o, Ascii ascii,
                       Code code) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (p < end) {
        if (end - p >= 8 && PlainAscii(p)) {
            o = ascii(o, p);
            p += 8;
        } else if (*p == '\r' || *p == '\n') {
            p = SkipLineBreak(p, end);
            for (const char c : lineBreak)
                o = code(o, char32_t(c));
        } else {
            const char32_t c = DecodeUtf8(p, end);
            if (c == NotUtf8 || !(o = code(o, c)))
                return nullptr;
        }
    }
    return o;
}

// ---- Windows-1252

struct TUtf8Char {
    std::uint8_t Length;
    char Bytes[3];
};

std::array<TUtf8Char, 256> MakeWindows1252Table() {
    std::array<TUtf8Char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t code = Windows1252ToUnicode(std::uint8_t(byte));
        TUtf8Char &entry = table[byte];
        if (code < 0x80) {
            entry = {1, {char(code)}};
        } else if (code < 0x800) {
            entry = {2, {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))}};
        } else {
            entry = {3,
                     {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)),
                      char(0x80 | (code & 0x3F))}};
        }
    }
    return table;
}

const std::array<TUtf8Char, 256> &Windows1252Table() {
    static const std::array<TUtf8Char, 256> table = MakeWindows1252Table();
    return table;
}

QByteArray FromWindows1252(std::string_view bytes, const TLineBreakCounts &breaks,
                           std::size_t capacity) {
    const auto &table = Windows1252Table();
    // Three bytes a byte at most: only a text that might not fit is measured first.
    if (3 * bytes.size() > capacity) {
        std::size_t size = breaks.Lone(); // a lone CR or LF becomes two bytes
        for (const char byte : bytes)
            size += table[std::uint8_t(byte)].Length;
        if (size > capacity)
            ThrowTooLarge();
    }
    TOutput out(3 * bytes.size() + 2);
    return out.Take(DecodeWindows1252Piece(bytes, out.Begin()));
}

std::optional<QByteArray> ToWindows1252(std::string_view text, const TLineBreakCounts &breaks,
                                        std::string_view lineBreak) {
    TOutput out(text.size() + breaks.Lone());
    char *const end = EncodeCodePoints(
        text, lineBreak, out.Begin(),
        [](char *o, const unsigned char *ascii) {
            std::memcpy(o, ascii, 8);
            return o + 8;
        },
        [](char *o, char32_t code) -> char * {
            const int byte = UnicodeToWindows1252(code);
            if (byte < 0)
                return nullptr;
            *o = char(byte);
            return o + 1;
        });
    if (!end)
        return std::nullopt;
    return out.Take(end);
}

// ---- UTF-16

template <bool BigEndian> inline char32_t UnitAt(const unsigned char *p) {
    return BigEndian ? char32_t(p[0] << 8 | p[1]) : char32_t(p[0] | p[1] << 8);
}

template <bool BigEndian> inline char *PutUnit(char *o, char32_t unit) {
    o[BigEndian ? 0 : 1] = char(unit >> 8);
    o[BigEndian ? 1 : 0] = char(unit & 0xFF);
    return o + 2;
}

inline bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Four units at p when they are ASCII other than CR and LF: their bytes in order.
template <bool BigEndian> inline bool AsciiQuad(const unsigned char *p, std::uint32_t &quad) {
    const std::uint64_t word = LoadWord(reinterpret_cast<const char *>(p));
    // Every unit below 0x80: the high byte zero, the low byte without its top bit.
    constexpr std::uint64_t NotAscii = BigEndian ? 0x80FF80FF80FF80FFULL : 0xFF80FF80FF80FF80ULL;
    if (word & NotAscii)
        return false;
    const std::uint64_t low = BigEndian ? word >> 8 : word;
    quad = std::uint32_t((low & 0xFF) | ((low >> 8) & 0xFF00) | ((low >> 16) & 0xFF0000) |
                         ((low >> 24) & 0xFF000000));
    return LineBreakBytes(quad) == 0;
}

// The UTF-8 form of a code point: its bytes at o, or only counted when Write is off.
template <bool Write> inline char *PutUtf8(char *o, std::size_t &size, char32_t code) {
    const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    size += length;
    if constexpr (Write) {
        switch (length) {
        case 1:
            *o++ = char(code);
            break;
        case 2:
            *o++ = char(0xC0 | (code >> 6));
            *o++ = char(0x80 | (code & 0x3F));
            break;
        case 3:
            *o++ = char(0xE0 | (code >> 12));
            *o++ = char(0x80 | ((code >> 6) & 0x3F));
            *o++ = char(0x80 | (code & 0x3F));
            break;
        default:
            *o++ = char(0xF0 | (code >> 18));
            *o++ = char(0x80 | ((code >> 12) & 0x3F));
            *o++ = char(0x80 | ((code >> 6) & 0x3F));
            *o++ = char(0x80 | (code & 0x3F));
        }
    }
    return o;
}

struct TUtf16Reading {
    std::size_t Size = 0; // bytes of UTF-8
    TLineBreakCounts Breaks;
    std::size_t Unpaired = 0;
    char *End = nullptr;
};

// The code units of a UTF-16 text as UTF-8 with CR LF line breaks, written at o; without Write
// only counted.
template <bool BigEndian, bool Write>
TUtf16Reading ReadUtf16(const unsigned char *p, std::size_t units, char *o) {
    TUtf16Reading reading;
    std::size_t size = 0;
    std::size_t i = 0;
    while (i < units) {
        std::uint32_t quad;
        if (units - i >= 4 && AsciiQuad<BigEndian>(p + 2 * i, quad)) {
            size += 4;
            if constexpr (Write) {
                std::memcpy(o, &quad, 4);
                o += 4;
            }
            i += 4;
            continue;
        }
        const char32_t unit = UnitAt<BigEndian>(p + 2 * i++);
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i < units && UnitAt<BigEndian>(p + 2 * i) == u'\n') {
                ++i;
                ++reading.Breaks.CrLf;
            } else {
                ++(unit == u'\r' ? reading.Breaks.LoneCr : reading.Breaks.LoneLf);
            }
            o = PutUtf8<Write>(PutUtf8<Write>(o, size, '\r'), size, '\n');
        } else if (IsHighSurrogate(unit) && i < units &&
                   IsLowSurrogate(UnitAt<BigEndian>(p + 2 * i))) {
            const char32_t low = UnitAt<BigEndian>(p + 2 * i++);
            o = PutUtf8<Write>(o, size, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            ++reading.Unpaired;
            o = PutUtf8<Write>(o, size, 0xFFFD);
        } else {
            o = PutUtf8<Write>(o, size, unit);
        }
    }
    reading.Size = size;
    reading.End = o;
    return reading;
}

template <bool BigEndian> TUtf16Piece Utf16Piece(std::string_view bytes, char *out) {
    const TUtf16Reading reading = ReadUtf16<BigEndian, true>(
        reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size() / 2, out);
    return {reading.End, reading.Breaks, reading.Unpaired};
}

template <bool BigEndian>
QByteArray FromUtf16(std::string_view bytes, std::size_t capacity, TLineBreakCounts &breaks,
                     TDecodeIssues &issues) {
    if (bytes.size() % 2 != 0) {
        issues |= OddByteCount;
        bytes.remove_suffix(1);
    }
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    // Three bytes a unit at most: only a text that might not fit is measured first.
    if (3 * units > capacity && ReadUtf16<BigEndian, false>(p, units, nullptr).Size > capacity)
        ThrowTooLarge();
    TOutput out(3 * units);
    const TUtf16Reading reading = ReadUtf16<BigEndian, true>(p, units, out.Begin());
    breaks = reading.Breaks;
    if (reading.Unpaired > 0)
        issues |= UnpairedSurrogates;
    return out.Take(reading.End);
}

template <bool BigEndian>
std::optional<QByteArray> ToUtf16(std::string_view text, const TLineBreakCounts &breaks,
                                  std::string_view lineBreak, bool withMark) {
    // Two bytes for every byte of text at most, and four for a lone CR or LF.
    TOutput out(2 + 2 * text.size() + 2 * breaks.Lone());
    char *const start = withMark ? PutUnit<BigEndian>(out.Begin(), 0xFEFF) : out.Begin();
    char *const end = EncodeCodePoints(
        text, lineBreak, start,
        [](char *o, const unsigned char *ascii) {
            for (int k = 0; k < 8; ++k)
                o = PutUnit<BigEndian>(o, ascii[k]);
            return o;
        },
        [](char *o, char32_t code) {
            if (code < 0x10000)
                return PutUnit<BigEndian>(o, code);
            o = PutUnit<BigEndian>(o, 0xD800 + ((code - 0x10000) >> 10));
            return PutUnit<BigEndian>(o, 0xDC00 + ((code - 0x10000) & 0x3FF));
        });
    if (!end)
        return std::nullopt;
    return out.Take(end);
}

// ---- UTF-8

bool IsAscii(std::string_view bytes) {
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    std::uint64_t high = 0;
    for (; end - p >= 8; p += 8)
        high |= LoadWord(p) & HighBits;
    for (; p < end; ++p)
        high |= static_cast<unsigned char>(*p) & 0x80;
    return high == 0;
}

// Whether DecodeTextFile reads bytes, written in encoding, back as the text they were made of.
bool ReadsBack(std::string_view bytes, TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8:
        // Neither mark of UTF-16 can start UTF-8.
        return !bytes.starts_with(Utf8Mark) && IsValidUtf8(bytes);
    case TTextEncoding::Windows1252:
        if (bytes.starts_with(Utf8Mark) || bytes.starts_with(Utf16LEMark) ||
            bytes.starts_with(Utf16BEMark))
            return false;
        // Bytes that are UTF-8 are read as UTF-8, which gives the same text for ASCII only.
        return !IsValidUtf8(bytes) || IsAscii(bytes);
    default:
        // A mark comes first and names the encoding.
        return true;
    }
}

QByteArray FromUtf8(std::string_view bytes, const TLineBreakCounts &breaks, std::size_t capacity) {
    if (bytes.size() + breaks.Lone() > capacity)
        ThrowTooLarge();
    return WithLineBreaks({}, bytes, breaks, "\r\n");
}

} // namespace

char *DecodeWindows1252Piece(std::string_view bytes, char *out) {
    const auto &table = Windows1252Table();
    // Every character is copied as three bytes and the end moved by its length.
    char *o = out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8 && PlainAscii(p)) {
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
        } else if (*p == '\r' || *p == '\n') {
            p = SkipLineBreak(p, end);
            o = Put(o, "\r\n");
        } else {
            const TUtf8Char &entry = table[*p++];
            std::memcpy(o, entry.Bytes, 3);
            o += entry.Length;
        }
    }
    return o;
}

TUtf16Piece DecodeUtf16Piece(std::string_view bytes, bool bigEndian, char *out) {
    return bigEndian ? Utf16Piece<true>(bytes, out) : Utf16Piece<false>(bytes, out);
}

const char *EncodingName(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8:
        return "UTF-8";
    case TTextEncoding::Utf8WithMark:
        return "UTF-8 with byte-order mark";
    case TTextEncoding::Utf16LE:
        return "UTF-16 LE";
    case TTextEncoding::Utf16BE:
        return "UTF-16 BE";
    case TTextEncoding::Windows1252:
        return "Windows-1252";
    }
    return "";
}

TDecodedText DecodeTextFile(std::string_view bytes, std::size_t capacity) {
    TDecodedText result;
    TTextFileFormat &format = result.Format;
    TLineBreakCounts breaks;
    if (bytes.starts_with(Utf8Mark)) {
        format.Encoding = TTextEncoding::Utf8WithMark;
        bytes.remove_prefix(Utf8Mark.size());
        if (bytes.size() > capacity)
            ThrowTooLarge();
        // Bytes that are not UTF-8 stay in the text as they are, so that they are written back.
        if (!IsValidUtf8(bytes))
            result.Issues |= NotUtf8AfterMark;
        breaks = CountLineBreaks(bytes);
        result.Text = FromUtf8(bytes, breaks, capacity);
    } else if (bytes.starts_with(Utf16LEMark)) {
        format.Encoding = TTextEncoding::Utf16LE;
        result.Text = FromUtf16<false>(bytes.substr(2), capacity, breaks, result.Issues);
    } else if (bytes.starts_with(Utf16BEMark)) {
        format.Encoding = TTextEncoding::Utf16BE;
        result.Text = FromUtf16<true>(bytes.substr(2), capacity, breaks, result.Issues);
    } else {
        // Every byte becomes at least one byte of text.
        if (bytes.size() > capacity)
            ThrowTooLarge();
        breaks = CountLineBreaks(bytes);
        if (IsValidUtf8(bytes)) {
            format.Encoding = TTextEncoding::Utf8;
            result.Text = FromUtf8(bytes, breaks, capacity);
        } else {
            format.Encoding = TTextEncoding::Windows1252;
            result.Text = FromWindows1252(bytes, breaks, capacity);
        }
    }
    format.LineBreaks = breaks.Style();
    if (breaks.Mixed())
        result.Issues |= MixedLineBreaks;
    return result;
}

std::optional<QByteArray> EncodeTextFile(std::string_view text, const TTextFileFormat &format) {
    return EncodeTextPiece(text, format, true);
}

std::optional<QByteArray> EncodeTextPiece(std::string_view text, const TTextFileFormat &format,
                                          bool first) {
    const TLineBreakCounts breaks = CountLineBreaks(text);
    const std::string_view lineBreak = format.LineBreaks == TLineBreakStyle::Lf ? "\n" : "\r\n";
    switch (format.Encoding) {
    case TTextEncoding::Utf8:
        return WithLineBreaks({}, text, breaks, lineBreak);
    case TTextEncoding::Utf8WithMark:
        return WithLineBreaks(first ? Utf8Mark : std::string_view(), text, breaks, lineBreak);
    case TTextEncoding::Utf16LE:
        return ToUtf16<false>(text, breaks, lineBreak, first);
    case TTextEncoding::Utf16BE:
        return ToUtf16<true>(text, breaks, lineBreak, first);
    case TTextEncoding::Windows1252:
        return ToWindows1252(text, breaks, lineBreak);
    }
    return std::nullopt;
}

TDecodedText DecodeReadFile(std::optional<QByteArray> bytes, std::size_t capacity) {
    if (!bytes)
        ThrowTooLarge();
    return DecodeTextFile(View(*bytes), capacity);
}

TEncodedFile EncodeListFile(std::string_view text, const TTextFileFormat &format) {
    // The list's own encoding; then UTF-8 for Windows-1252; then UTF-8 with a mark, which holds
    // any text and reads back as it is.
    TTextEncoding candidates[3] = {format.Encoding};
    int count = 1;
    if (format.Encoding == TTextEncoding::Windows1252)
        candidates[count++] = TTextEncoding::Utf8;
    if (format.Encoding != TTextEncoding::Utf8WithMark)
        candidates[count++] = TTextEncoding::Utf8WithMark;
    TEncodedFile file;
    for (int i = 0; i < count; ++i) {
        file.Format = {candidates[i], format.LineBreaks};
        std::optional<QByteArray> bytes = EncodeTextFile(text, file.Format);
        if (bytes && ReadsBack(View(*bytes), candidates[i])) {
            file.Bytes = std::move(*bytes);
            break;
        }
        if (file.Change == TFormatChange::None)
            file.Change = bytes ? TFormatChange::WouldReadOther : TFormatChange::CannotHold;
    }
    return file;
}
