#pragma once

#include <QtGlobal>

// A colour as 0x00BBGGRR: red in bits 0-7, green in bits 8-15, blue in bits 16-23. Scintilla
// takes colours in the same layout.
using TColor = quint32;

constexpr TColor RGBColor(int Red, int Green, int Blue) {
    return TColor(Red & 0xFF) | TColor(Green & 0xFF) << 8 | TColor(Blue & 0xFF) << 16;
}

constexpr TColor clBlack = 0x00000000;
constexpr TColor clGray = 0x00808080;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clPurple = 0x00800080;
// Warnings: red 223, green 88, blue 0.
constexpr TColor clOrange = 0x000058DF;

constexpr int RedOf(TColor Color) {
    return int(Color & 0xFF);
}
constexpr int GreenOf(TColor Color) {
    return int((Color >> 8) & 0xFF);
}
constexpr int BlueOf(TColor Color) {
    return int((Color >> 16) & 0xFF);
}
