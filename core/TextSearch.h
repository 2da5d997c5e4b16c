#pragma once

#include <QStringView>

#include <cstddef>
#include <string_view>

// Substring search in UTF-8 bytes or in UTF-16 code units, exact or with only the letters a-z
// folded to A-Z, as the lists compare items. Nothing is folded ahead of time: letters are folded
// as they are compared. Each call is linear in the length of the text it covers, whatever the
// texts hold; ordinary texts are skipped 16 bytes at a time.

constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

// The offset of the first occurrence of needle in text that begins at or after from, or
// NotFound. An empty needle is never found. With valid UTF-8 on both sides, a match always
// starts and ends on whole characters, and the answers are those of the same search on the
// UTF-16 forms.
std::size_t FindBytes(std::string_view text, std::size_t from, std::string_view needle,
                      bool ignoreCase);

// The same on UTF-16 code units; -1 when there is no match.
qsizetype FindUnits(QStringView text, qsizetype from, QStringView needle, bool ignoreCase);

// Whether every surrogate of text is part of a pair, so that its UTF-8 form holds it exactly.
bool IsWellFormedUtf16(QStringView text);
