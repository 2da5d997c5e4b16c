#include "core/RtfWriter.h"

#include "core/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr QByteArrayView Trailer = "}\r\n";

void AppendNumber(QByteArray &Out, int Number) {
    Out += QByteArray::number(Number);
}

// One UTF-16 code unit as \uN with N signed, as RTF wants it, followed by the '?' that a
// reader without Unicode shows instead. The '?' is written as the escape \'3f: some readers
// skip the whole word after \uN, and a bare '?' would take the following text with it.
void AppendUnicodeUnit(QByteArray &Out, char16_t Unit) {
    Out += "\\u";
    AppendNumber(Out, static_cast<int16_t>(Unit));
    Out += "\\'3f";
}

void AppendCodePoint(QByteArray &Out, char32_t CodePoint) {
    if (CodePoint > 0xFFFF) {
        const char32_t offset = CodePoint - 0x10000;
        AppendUnicodeUnit(Out, static_cast<char16_t>(0xD800 + (offset >> 10)));
        AppendUnicodeUnit(Out, static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
        AppendUnicodeUnit(Out, static_cast<char16_t>(CodePoint));
    }
}

void AppendAscii(QByteArray &Out, char Ch) {
    static constexpr char Hex[] = "0123456789abcdef";
    switch (Ch) {
    case '\\':
    case '{':
    case '}':
        Out += '\\';
        Out += Ch;
        return;
    case '\t':
        Out += "\\tab ";
        return;
    default:
        break;
    }
    if (static_cast<unsigned char>(Ch) < 0x20 || Ch == 0x7F) {
        Out += "\\'";
        Out += Hex[(Ch >> 4) & 0xF];
        Out += Hex[Ch & 0xF];
        return;
    }
    Out += Ch;
}

bool IsPlainAscii(unsigned char Byte) {
    return Byte >= 0x20 && Byte < 0x7F && Byte != '\\' && Byte != '{' && Byte != '}';
}

// Text with RTF's special characters escaped and everything outside ASCII as Unicode escapes.
// A byte that starts no well-formed sequence is written as U+FFFD.
void AppendEscaped(QByteArray &Out, std::string_view Utf8) {
    const auto *p = reinterpret_cast<const unsigned char *>(Utf8.data());
    const auto *const end = p + Utf8.size();
    while (p < end) {
        const auto *const plainStart = p;
        while (p < end && IsPlainAscii(*p))
            ++p;
        if (p > plainStart)
            Out.append(reinterpret_cast<const char *>(plainStart), p - plainStart);
        if (p == end)
            break;
        if (*p < 0x80) {
            AppendAscii(Out, static_cast<char>(*p++));
        } else {
            const char32_t codePoint = DecodeUtf8(p, end);
            AppendCodePoint(Out, codePoint == NotUtf8 ? ReplacementCharacter : codePoint);
        }
    }
}

QByteArray EscapedFontName(const QString &Name) {
    QByteArray out;
    const QByteArray utf8 = Name.toUtf8();
    AppendEscaped(out, {utf8.constData(), static_cast<size_t>(utf8.size())});
    // A ';' would end the name in the font table.
    out.replace(';', ' ');
    return out;
}

} // namespace

TRtfWriter::TRtfWriter(const QString &FontName, int FontSize)
    : FFontName(EscapedFontName(FontName))
    , FFontSize(std::max(FontSize, 1)) {}

int TRtfWriter::ColorIndex(TColor Color) {
    // Colour table entry 0 is the reader's automatic colour; ours start at 1.
    const auto [found, added] = FColorIndexes.try_emplace(Color, int(FColors.size()) + 1);
    if (added)
        FColors.push_back(Color);
    return found->second;
}

void TRtfWriter::AddRun(std::string_view Utf8, TColor Color, bool Bold) {
    Color &= 0xFFFFFF;
    bool formatted = false;
    if (FColorIndex == 0 || Color != FColor) {
        FColor = Color;
        FColorIndex = ColorIndex(Color);
        FBody += "\\cf";
        AppendNumber(FBody, FColorIndex);
        formatted = true;
    }
    if (Bold != FBold) {
        FBold = Bold;
        FBody += Bold ? "\\b" : "\\b0";
        formatted = true;
    }
    // The blank ends the control word; it is not part of the text.
    if (formatted)
        FBody += ' ';
    AppendEscaped(FBody, Utf8);
}

void TRtfWriter::EndParagraph() {
    FBody += "\\par\r\n";
}

QByteArray TRtfWriter::Header() const {
    QByteArray out;
    out.reserve(256 + 24 * static_cast<qsizetype>(FColors.size()));
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    out += FFontName;
    out += ";}}\r\n{\\colortbl ;";
    for (const TColor color : FColors) {
        out += "\\red";
        AppendNumber(out, RedOf(color));
        out += "\\green";
        AppendNumber(out, GreenOf(color));
        out += "\\blue";
        AppendNumber(out, BlueOf(color));
        out += ';';
    }
    out += "}\r\n\\pard\\plain\\f0\\fs";
    AppendNumber(out, FFontSize);
    out += "\r\n";
    return out;
}

QByteArray TRtfWriter::Document() const {
    const QByteArray header = Header();
    const QByteArrayView body = QByteArrayView(FBody).sliced(HeaderRoom);
    QByteArray document;
    document.reserve(header.size() + body.size() + Trailer.size());
    document += header;
    document += body;
    document += Trailer;
    return document;
}

QByteArray TRtfWriter::TakeDocument() {
    const QByteArray header = Header();
    QByteArray document = std::exchange(FBody, QByteArray(HeaderRoom, ' '));
    FColors.clear();
    FColorIndexes.clear();
    FColorIndex = 0;
    FBold = false;
    if (header.size() <= HeaderRoom) {
        const qsizetype start = HeaderRoom - header.size();
        std::memcpy(document.data() + start, header.constData(), size_t(header.size()));
        // Removing from the front only moves where the data starts.
        document.remove(0, start);
    } else {
        document.replace(0, HeaderRoom, header);
    }
    document += Trailer;
    return document;
}
