#include "core/TextFileCodec.h"

#include "core/ByteFold.h"
#include "core/Exception.h"
#include "core/Utf8.h"
#include "core/Windows1252.h"

#include <array>
#include <bit>
#include <cstring>

// The word-at-a-time scans below take the first byte of a text as the lowest byte of a word.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::string_view Utf8Mark("\xEF\xBB\xBF", 3);
constexpr std::string_view Utf16LEMark("\xFF\xFE", 2);
constexpr std::string_view Utf16BEMark("\xFE\xFF", 2);

[[noreturn]] void ThrowTooLarge() {
    throw Exception(QString::fromLatin1(TextExceedsCapacity));
}

// The top bit of every byte of word that equals value, and no other bit.
inline std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t value) {
    constexpr std::uint64_t Low7 = 0x7F * EveryByte;
    const std::uint64_t x = word ^ (value * EveryByte);
    // Adding 0x7F to the low seven bits of a byte sets its top bit unless they are all zero; no
    // byte carries into the next.
    return ~(((x & Low7) + Low7) | x | Low7);
}

inline std::uint64_t LineBreakBytes(std::uint64_t word) {
    return BytesEqual(word, '\r') | BytesEqual(word, '\n');
}

// The first CR or LF at or after p, or end.
const char *FindLineBreak(const char *p, const char *end) {
    for (; end - p >= 8; p += 8) {
        if (const std::uint64_t breaks = LineBreakBytes(LoadWord(p)))
            return p + std::countr_zero(breaks) / 8;
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

struct TLineBreaks {
    std::size_t CrLf = 0;
    std::size_t LoneCr = 0;
    std::size_t LoneLf = 0;

    std::size_t Lone() const { return LoneCr + LoneLf; }
    std::size_t All() const { return CrLf + LoneCr + LoneLf; }
};

TLineBreaks CountLineBreaks(std::string_view text) {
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
        cr += std::popcount(crs);
        lf += std::popcount(lfs);
        crLf += std::popcount(((crs << 8) | crBefore) & lfs);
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

// Hands run(p, q) the bytes between two line breaks and then calls lineBreak(), line by line;
// the last run may be empty. Stops and gives false as soon as run does.
template <typename Run, typename LineBreak>
bool ForEachLine(std::string_view text, Run &&run, LineBreak &&lineBreak) {
    const char *p = text.data();
    const char *const end = p + text.size();
    for (;;) {
        const char *const q = FindLineBreak(p, end);
        if (!run(p, q))
            return false;
        if (q == end)
            return true;
        lineBreak();
        p = (*q == '\r' && q + 1 < end && q[1] == '\n') ? q + 2 : q + 1;
    }
}

// Walks a list's text as code points: ascii(p) for eight ASCII bytes at p at once, code(c) for
// any other code point and lineBreak() for every line break. Stops and gives false at a byte
// that is not UTF-8, or as soon as code does.
template <typename Ascii, typename Code, typename LineBreak>
bool ForEachCodePoint(std::string_view text, Ascii &&ascii, Code &&code, LineBreak &&lineBreak) {
    return ForEachLine(
        text,
        [&](const char *p, const char *q) {
            const auto *s = reinterpret_cast<const unsigned char *>(p);
            const auto *const e = reinterpret_cast<const unsigned char *>(q);
            while (s < e) {
                if (e - s >= 8 && (LoadWord(reinterpret_cast<const char *>(s)) & HighBits) == 0) {
                    ascii(s);
                    s += 8;
                    continue;
                }
                const char32_t c = DecodeUtf8(s, e);
                if (c == NotUtf8 || !code(c))
                    return false;
            }
            return true;
        },
        lineBreak);
}

// A byte buffer written through a pointer: allocated once at its largest size, uninitialised,
// then cut to what was written.
class TOutput {
public:
    explicit TOutput(std::size_t largest)
        : FBytes(qsizetype(largest), Qt::Uninitialized)
        , FEnd(FBytes.data()) {}

    char *&End() { return FEnd; }
    void Put(std::string_view bytes) {
        std::memcpy(FEnd, bytes.data(), bytes.size());
        FEnd += bytes.size();
    }
    QByteArray Take() {
        FBytes.resize(FEnd - FBytes.data());
        return std::move(FBytes);
    }

private:
    QByteArray FBytes;
    char *FEnd;
};

TLineBreakStyle StyleOf(const TLineBreaks &breaks) {
    return breaks.LoneLf > 0 && breaks.CrLf == 0 && breaks.LoneCr == 0 ? TLineBreakStyle::Lf
                                                                       : TLineBreakStyle::CrLf;
}

bool IsMixed(const TLineBreaks &breaks) {
    return breaks.LoneCr > 0 || (breaks.LoneLf > 0 && breaks.CrLf > 0);
}

// The bytes of text after prefix, with every line break as lineBreak.
QByteArray WithLineBreaks(std::string_view prefix, std::string_view text, const TLineBreaks &breaks,
                          std::string_view lineBreak) {
    const std::size_t lineBreakBytes = 2 * breaks.CrLf + breaks.Lone();
    if (lineBreak == "\r\n" && breaks.Lone() == 0) {
        TOutput out(prefix.size() + text.size());
        out.Put(prefix);
        out.Put(text);
        return out.Take();
    }
    TOutput out(prefix.size() + text.size() - lineBreakBytes + breaks.All() * lineBreak.size());
    out.Put(prefix);
    ForEachLine(
        text,
        [&](const char *p, const char *q) {
            out.Put({p, std::size_t(q - p)});
            return true;
        },
        [&] { out.Put(lineBreak); });
    return out.Take();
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

QByteArray FromWindows1252(std::string_view bytes, const TLineBreaks &breaks,
                           std::size_t capacity) {
    const auto &table = Windows1252Table();
    std::size_t size = breaks.Lone(); // a lone CR or LF becomes two bytes
    for (const char byte : bytes)
        size += table[std::uint8_t(byte)].Length;
    if (size > capacity)
        ThrowTooLarge();
    // Every character is copied as three bytes and the end moved by its length: room for two
    // more bytes at the end.
    TOutput out(size + 2);
    ForEachLine(
        bytes,
        [&](const char *p, const char *q) {
            char *&end = out.End();
            while (p < q) {
                if (q - p >= 8 && (LoadWord(p) & HighBits) == 0) {
                    std::memcpy(end, p, 8);
                    end += 8;
                    p += 8;
                    continue;
                }
                const TUtf8Char &entry = table[std::uint8_t(*p++)];
                std::memcpy(end, entry.Bytes, 3);
                end += entry.Length;
            }
            return true;
        },
        [&] { out.Put("\r\n"); });
    return out.Take();
}

std::optional<QByteArray> ToWindows1252(std::string_view text, const TLineBreaks &breaks,
                                        std::string_view lineBreak) {
    TOutput out(text.size() + breaks.Lone());
    char *&end = out.End();
    const bool complete = ForEachCodePoint(
        text,
        [&](const unsigned char *ascii) {
            std::memcpy(end, ascii, 8);
            end += 8;
        },
        [&](char32_t code) {
            const int byte = UnicodeToWindows1252(code);
            if (byte >= 0)
                *end++ = char(byte);
            return byte >= 0;
        },
        [&] { out.Put(lineBreak); });
    if (!complete)
        return std::nullopt;
    return out.Take();
}

// ---- UTF-16

template <bool BigEndian> inline char16_t UnitAt(const unsigned char *p) {
    return BigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[0] | p[1] << 8);
}

template <bool BigEndian> inline void PutUnit(char *&out, char32_t unit) {
    out[BigEndian ? 0 : 1] = char(unit >> 8);
    out[BigEndian ? 1 : 0] = char(unit & 0xFF);
    out += 2;
}

inline bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code units of a UTF-16 text as UTF-8 with CR LF line breaks. Without Write it only counts:
// the bytes it would write, the line breaks and the unpaired surrogates.
template <bool BigEndian, bool Write> struct TUtf16Decoder {
    std::size_t Size = 0;
    TLineBreaks Breaks;
    std::size_t Unpaired = 0;
    char *Out = nullptr;

    void Put(char32_t code, int length) {
        Size += length;
        if constexpr (Write) {
            switch (length) {
            case 1:
                *Out++ = char(code);
                break;
            case 2:
                *Out++ = char(0xC0 | (code >> 6));
                *Out++ = char(0x80 | (code & 0x3F));
                break;
            case 3:
                *Out++ = char(0xE0 | (code >> 12));
                *Out++ = char(0x80 | ((code >> 6) & 0x3F));
                *Out++ = char(0x80 | (code & 0x3F));
                break;
            default:
                *Out++ = char(0xF0 | (code >> 18));
                *Out++ = char(0x80 | ((code >> 12) & 0x3F));
                *Out++ = char(0x80 | ((code >> 6) & 0x3F));
                *Out++ = char(0x80 | (code & 0x3F));
            }
        }
    }

    // Four units at p when they are ASCII other than CR and LF: their bytes in order.
    static bool AsciiQuad(const unsigned char *p, std::uint32_t &quad) {
        const std::uint64_t word = LoadWord(reinterpret_cast<const char *>(p));
        // Every unit below 0x80: the high byte zero, the low byte without its top bit.
        constexpr std::uint64_t NotAscii =
            BigEndian ? 0x80FF80FF80FF80FFULL : 0xFF80FF80FF80FF80ULL;
        if (word & NotAscii)
            return false;
        const std::uint64_t low = BigEndian ? word >> 8 : word;
        quad = std::uint32_t((low & 0xFF) | ((low >> 8) & 0xFF00) | ((low >> 16) & 0xFF0000) |
                             ((low >> 24) & 0xFF000000));
        const std::uint64_t asWord = quad;
        return (LineBreakBytes(asWord) & 0x80808080U) == 0;
    }

    void Run(const unsigned char *p, std::size_t units) {
        std::size_t i = 0;
        while (i < units) {
            std::uint32_t quad;
            if (units - i >= 4 && AsciiQuad(p + 2 * i, quad)) {
                Size += 4;
                if constexpr (Write) {
                    std::memcpy(Out, &quad, 4);
                    Out += 4;
                }
                i += 4;
                continue;
            }
            const char32_t unit = UnitAt<BigEndian>(p + 2 * i++);
            if (unit == u'\r' || unit == u'\n') {
                if (unit == u'\r' && i < units && UnitAt<BigEndian>(p + 2 * i) == u'\n') {
                    ++i;
                    ++Breaks.CrLf;
                } else {
                    ++(unit == u'\r' ? Breaks.LoneCr : Breaks.LoneLf);
                }
                Put('\r', 1);
                Put('\n', 1);
            } else if (unit < 0x80) {
                Put(unit, 1);
            } else if (unit < 0x800) {
                Put(unit, 2);
            } else if (IsHighSurrogate(unit) && i < units &&
                       IsLowSurrogate(UnitAt<BigEndian>(p + 2 * i))) {
                const char32_t low = UnitAt<BigEndian>(p + 2 * i++);
                Put(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4);
            } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
                ++Unpaired;
                Put(0xFFFD, 3);
            } else {
                Put(unit, 3);
            }
        }
    }
};

template <bool BigEndian>
QByteArray FromUtf16(std::string_view bytes, std::size_t capacity, TLineBreaks &breaks,
                     TDecodeIssues &issues) {
    if (bytes.size() % 2 != 0) {
        issues |= OddByteCount;
        bytes.remove_suffix(1);
    }
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    TUtf16Decoder<BigEndian, false> measure;
    measure.Run(p, units);
    if (measure.Size > capacity)
        ThrowTooLarge();
    breaks = measure.Breaks;
    if (measure.Unpaired > 0)
        issues |= UnpairedSurrogates;
    TOutput out(measure.Size);
    TUtf16Decoder<BigEndian, true> decoder;
    decoder.Out = out.End();
    decoder.Run(p, units);
    out.End() = decoder.Out;
    return out.Take();
}

template <bool BigEndian>
std::optional<QByteArray> ToUtf16(std::string_view text, const TLineBreaks &breaks,
                                  std::string_view lineBreak) {
    // Two bytes for every byte of text at most, and four for a lone CR or LF.
    TOutput out(2 + 2 * text.size() + 2 * breaks.Lone());
    char *&end = out.End();
    PutUnit<BigEndian>(end, 0xFEFF);
    const bool complete = ForEachCodePoint(
        text,
        [&](const unsigned char *ascii) {
            for (int k = 0; k < 8; ++k)
                PutUnit<BigEndian>(end, ascii[k]);
        },
        [&](char32_t code) {
            if (code < 0x10000) {
                PutUnit<BigEndian>(end, code);
            } else {
                PutUnit<BigEndian>(end, 0xD800 + ((code - 0x10000) >> 10));
                PutUnit<BigEndian>(end, 0xDC00 + ((code - 0x10000) & 0x3FF));
            }
            return true;
        },
        [&] {
            for (const char c : lineBreak)
                PutUnit<BigEndian>(end, char32_t(c));
        });
    if (!complete)
        return std::nullopt;
    return out.Take();
}

// ---- UTF-8

QByteArray FromUtf8(std::string_view bytes, const TLineBreaks &breaks, std::size_t capacity) {
    if (bytes.size() + breaks.Lone() > capacity)
        ThrowTooLarge();
    return WithLineBreaks({}, bytes, breaks, "\r\n");
}

} // namespace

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
    TLineBreaks breaks;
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
    format.LineBreaks = StyleOf(breaks);
    if (IsMixed(breaks))
        result.Issues |= MixedLineBreaks;
    return result;
}

std::optional<QByteArray> EncodeTextFile(std::string_view text, const TTextFileFormat &format) {
    const TLineBreaks breaks = CountLineBreaks(text);
    const std::string_view lineBreak = format.LineBreaks == TLineBreakStyle::Lf ? "\n" : "\r\n";
    switch (format.Encoding) {
    case TTextEncoding::Utf8:
        return WithLineBreaks({}, text, breaks, lineBreak);
    case TTextEncoding::Utf8WithMark:
        return WithLineBreaks(Utf8Mark, text, breaks, lineBreak);
    case TTextEncoding::Utf16LE:
        return ToUtf16<false>(text, breaks, lineBreak);
    case TTextEncoding::Utf16BE:
        return ToUtf16<true>(text, breaks, lineBreak);
    case TTextEncoding::Windows1252:
        return ToWindows1252(text, breaks, lineBreak);
    }
    return std::nullopt;
}
