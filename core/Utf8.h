#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Strict UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing above U+10FFFF.

// Whether every byte of text belongs to a well-formed UTF-8 sequence: 32 bytes at a time with
// AVX2 where the processor has it, else IsValidUtf8Portable.
bool IsValidUtf8(std::string_view text);

// The same answer without vector instructions; runs of ASCII, the bulk of most lists, are
// checked eight bytes at a time.
bool IsValidUtf8Portable(std::string_view text);

// Returned by DecodeUtf8 for a byte that does not start a well-formed sequence.
constexpr char32_t NotUtf8 = 0xFFFFFFFF;

// The code point of the well-formed sequence at p (p < end), with p moved past it; NotUtf8 with p
// moved one byte on when the bytes at p are no well-formed sequence.
inline char32_t DecodeUtf8(const unsigned char *&p, const unsigned char *end) {
    const unsigned lead = *p++;
    if (lead < 0x80)
        return lead;
    int length;
    char32_t code;
    unsigned low = 0x80, high = 0xBF; // the range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 2;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 3;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // no overlong forms
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return NotUtf8;
    }
    if (end - p < length || p[0] < low || p[0] > high)
        return NotUtf8;
    for (int i = 0; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return NotUtf8;
        code = (code << 6) | (p[i] & 0x3F);
    }
    p += length;
    return code;
}

// The length of the character at p (p < end) as the list editor counts characters: a well-formed
// sequence, or one byte of a text that is not UTF-8 there. Every count of positions (UTF-16 units
// of the view, caret stops, SelStart) goes by it, so that they agree on every byte.
inline std::size_t CharacterLength(const unsigned char *p, const unsigned char *end) {
    const unsigned char *next = p;
    DecodeUtf8(next, end);
    return static_cast<std::size_t>(next - p);
}
