#pragma once

#include <QStringView>

// White space for word counting, judged per UTF-16 code unit: below U+0100 the C0 controls
// U+0009..U+000D, U+0020, U+0085 and U+00A0; from U+0100 on the categories Zs, Zl and Zp.
// Surrogate code units are not white space.
bool IsWordSeparator(char16_t unit);

// Maximal runs of code units that are not white space.
int CountWords(QStringView text);

// Lines that fit in a control of the given outer height: a negative (character) font height
// gets a 2-pixel allowance. fontHeight must not be 0.
int VisibleLinesFor(int fontHeight, int height);
