#pragma once

#include <QByteArray>
#include <QFlags>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The plain-text file format of a list. A file is read whole: a byte-order mark names its
// encoding (EF BB BF UTF-8, FF FE UTF-16 little-endian, FE FF UTF-16 big-endian, tested in this
// order); a file without one is UTF-8 when it is well-formed UTF-8 and Windows-1252 otherwise.
// CR LF, a lone CR and a lone LF each end a line (LF CR is two line breaks). The list's text is
// UTF-8 with every line break as CR LF, and NUL characters are characters like any other.
//
// A file is written in the format it was read in, so that reading a file and writing it back
// gives the same bytes, except where reading announced otherwise (TDecodeIssue).

enum class TTextEncoding {
    Utf8, // without a mark; also what a list never read from a file is written in
    Utf8WithMark,
    Utf16LE,
    Utf16BE,
    Windows1252,
};

// "UTF-8", "UTF-16 LE", "Windows-1252"...
const char *EncodingName(TTextEncoding encoding);

// Files whose line breaks are all lone LF are written back with LF; all others with CR LF.
enum class TLineBreakStyle { CrLf, Lf };

// The line breaks of a text, CR LF counted as one.
struct TLineBreakCounts {
    std::size_t CrLf = 0;
    std::size_t LoneCr = 0;
    std::size_t LoneLf = 0;

    std::size_t Lone() const { return LoneCr + LoneLf; }
    std::size_t All() const { return CrLf + LoneCr + LoneLf; }
    TLineBreakCounts &operator+=(const TLineBreakCounts &other) {
        CrLf += other.CrLf;
        LoneCr += other.LoneCr;
        LoneLf += other.LoneLf;
        return *this;
    }
    // How a file with these line breaks is written back.
    TLineBreakStyle Style() const {
        return LoneLf > 0 && CrLf == 0 && LoneCr == 0 ? TLineBreakStyle::Lf : TLineBreakStyle::CrLf;
    }
    // Lone CRs, or lone LFs beside CR LFs: the file is written back with CR LF only, and reading
    // it announces MixedLineBreaks.
    bool Mixed() const { return LoneCr > 0 || (LoneLf > 0 && CrLf > 0); }
};

struct TTextFileFormat {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    TLineBreakStyle LineBreaks = TLineBreakStyle::CrLf;

    bool operator==(const TTextFileFormat &) const = default;
};

// What a file held that its list cannot give back byte for byte, or that was read other than
// its bytes say.
enum TDecodeIssue : unsigned {
    MixedLineBreaks = 0x1,    // lone CRs, or lone LFs beside CR LFs: written back as CR LF
    OddByteCount = 0x2,       // UTF-16 with a last byte of its own, which is dropped
    UnpairedSurrogates = 0x4, // UTF-16 surrogates without their partner, read as U+FFFD
    NotUtf8AfterMark = 0x8,   // marked as UTF-8 but holding other bytes, kept as they are
};
Q_DECLARE_FLAGS(TDecodeIssues, TDecodeIssue)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDecodeIssues)

struct TDecodedText {
    QByteArray Text; // UTF-8, every line break CR LF
    TTextFileFormat Format;
    TDecodeIssues Issues;
};

// The largest text a list holds, in bytes of its UTF-8 form with CR LF line breaks: positions in
// a list are 32-bit signed numbers.
constexpr std::size_t ListCapacity = INT_MAX;

// The error of a text larger than a list holds.
inline const char *const TextExceedsCapacity = "Text exceeds memo capacity";

// The largest file whose text may fit in capacity bytes: UTF-16 holds an ASCII character, and a
// CR LF, in twice the bytes of UTF-8; a mark adds two bytes.
constexpr std::uint64_t LargestFileFor(std::size_t capacity) {
    return 2 * std::uint64_t(capacity) + 2;
}

// The text of a file's bytes and the format to write it back in. Throws
// Exception("Text exceeds memo capacity") when the text would take more than capacity bytes.
TDecodedText DecodeTextFile(std::string_view bytes, std::size_t capacity = ListCapacity);

// DecodeTextFile of what reading a file whole gave (ReadWholeFile, ReadToEnd with
// LargestFileFor(capacity) as their limit): nothing, a file too large for any list, throws
// Exception("Text exceeds memo capacity") as well. The bytes are gone when it returns.
TDecodedText DecodeReadFile(std::optional<QByteArray> bytes, std::size_t capacity = ListCapacity);

// The bytes of a file holding text (UTF-8 with CR LF line breaks, as a list holds it) in format;
// a lone CR or LF is written as a line break of the format too. Nothing when the encoding cannot
// hold a character of the text (Windows-1252 holds 256 characters; UTF-16 and Windows-1252 hold
// none of the bytes that a text read from a file marked as UTF-8 keeps although they are not
// UTF-8): the caller then chooses an encoding that can.
std::optional<QByteArray> EncodeTextFile(std::string_view text, const TTextFileFormat &format);

// Why a list file is written in another format than the list's own.
enum class TFormatChange {
    None,
    CannotHold,     // the format cannot hold a character of the text
    WouldReadOther, // its bytes would read back as another text: a first character that reads as
                    // a byte-order mark, or Windows-1252 bytes that read as UTF-8
};

struct TEncodedFile {
    QByteArray Bytes;
    TTextFileFormat Format; // what the bytes are written in
    TFormatChange Change = TFormatChange::None;
};

// The bytes of a list file for text (as EncodeTextFile takes it) that DecodeTextFile reads back
// as text: in format when it can hold the text so, else in UTF-8 (for Windows-1252) or else in
// UTF-8 with a byte-order mark, which reads back any text.
TEncodedFile EncodeListFile(std::string_view text, const TTextFileFormat &format);

// ---- A list file a piece at a time, for lists streamed rather than held whole. A piece is a run
// of whole lines of the file (its last piece may end without a line break), so that no
// character and no CR LF is cut in two.

// The line breaks of bytes in UTF-8 or Windows-1252 (or of a list's text).
TLineBreakCounts CountLineBreaks(std::string_view bytes);

// The text of a piece of a Windows-1252 file, written at out, which has room for three bytes a
// byte and two more; gives the end of what was written.
char *DecodeWindows1252Piece(std::string_view bytes, char *out);

struct TUtf16Piece {
    char *End;
    TLineBreakCounts Breaks;
    std::size_t Unpaired; // surrogates without their partner, read as U+FFFD
};
// The text of a piece of a UTF-16 file after its mark, an even count of bytes, written at out,
// which has room for three bytes a code unit.
TUtf16Piece DecodeUtf16Piece(std::string_view bytes, bool bigEndian, char *out);

// EncodeTextFile of a piece of a list's text; the byte-order mark is written before the first
// piece only.
std::optional<QByteArray> EncodeTextPiece(std::string_view text, const TTextFileFormat &format,
                                          bool first);
