/*
 * Turns pieces of the buffer's text into wrapped rows and keeps the results. A layout is built
 * once from the bytes, style and composed text it is given, and then maps between byte positions
 * and UTF-16 indexes. The cache builds layouts on demand, drops them all when the style or
 * composed text changes, and after an edit drops the edited lines and renumbers those below.
 * Edited must therefore run after every partial edit and before the next Get.
 */
#include "controls/memo/PieceLayouts.h"

#include "core/ByteFold.h"
#include "core/Utf8.h"

#include <QTextOption>

#include <algorithm>

namespace {

// What shows for a character: control characters, which would show nothing or break the row,
// as their pictures.
char16_t Shown(char32_t code) {
    // A tab stays a tab, so that the layout can widen it to the next tab stop; an escape, 0x1B,
    // becomes U+241B.
    if (code == '\t')
        return u'\t';
    if (code < 0x20)
        return static_cast<char16_t>(0x2400 + code);
    if (code == 0x7F)
        return u'\u2421';
    if (code == 0x2028 || code == 0x2029)
        return u'\u2424';
    return static_cast<char16_t>(code);
}

// Looks at eight bytes at a time for a set high bit, then at the remaining ones singly.
bool IsAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        if (LoadWord(bytes.data() + i) & HighBits)
            return false;
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

TPieceLayout::TPieceLayout(const TTextBuffer &text, std::size_t start, std::size_t end,
                           const TLayoutStyle &style, const TPreedit &preedit)
    : FStart(start)
    , FEnd(end) {
    const std::string_view bytes = text.View(start, end);
    QString shown;
    // In ASCII a byte is one UTF-16 unit, so FOffsets stays empty and positions need no table.
    if (IsAscii(bytes)) {
        shown = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        for (QChar &unit : shown)
            unit = QChar(Shown(unit.unicode()));
    } else {
        shown.reserve(static_cast<qsizetype>(bytes.size()));
        FOffsets.reserve(bytes.size() + 1);
        const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
        const auto *const finish = begin + bytes.size();
        for (const unsigned char *p = begin; p < finish;) {
            const auto offset = static_cast<std::uint32_t>(p - begin);
            const char32_t code = DecodeUtf8(p, finish);
            if (code == NotUtf8) {
                shown += QChar::ReplacementCharacter;
                FOffsets.push_back(offset);
            } else if (code > 0xFFFF) {
                shown += QChar(QChar::highSurrogate(code));
                shown += QChar(QChar::lowSurrogate(code));
                // Both halves of a surrogate pair point to the start of the character, so no index
                // leads into the middle of its bytes.
                FOffsets.push_back(offset);
                FOffsets.push_back(offset);
            } else {
                shown += QChar(Shown(code));
                FOffsets.push_back(offset);
            }
        }
        // One more entry for the end, so that the index after the last character maps to the end
        // of the piece. For "é" and "a" the table is 0, 2, 3.
        FOffsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    }

    FLayout.setText(shown);
    FLayout.setFont(style.Font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(style.TabStop);
    FLayout.setTextOption(option);
    FLayout.setCacheEnabled(true);
    if (!preedit.Text.isEmpty() && preedit.Position >= start && preedit.Position <= end)
        FLayout.setPreeditArea(IndexOf(preedit.Position), preedit.Text);
    FLayout.beginLayout();
    for (int row = 0;; ++row) {
        QTextLine line = FLayout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the next line is created, because it decides where that
        // line begins.
        line.setLineWidth(style.Width);
        line.setPosition(QPointF(0, row * style.RowHeight));
    }
    FLayout.endLayout();
}

int TPieceLayout::IndexOf(std::size_t position) const {
    // The table never decreases, so a binary search finds the index. With the table 0, 2, 3,
    // offset 2 gives index 1; offset 1, inside a character, gives 1 as well.
    const std::size_t offset = std::clamp(position, FStart, FEnd) - FStart;
    if (FOffsets.empty())
        return static_cast<int>(offset);
    return static_cast<int>(std::lower_bound(FOffsets.begin(), FOffsets.end(), offset) -
                            FOffsets.begin());
}

std::size_t TPieceLayout::PositionOf(int index) const {
    if (FOffsets.empty())
        return FStart +
               static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(FEnd - FStart)));
    const int last = static_cast<int>(FOffsets.size()) - 1;
    return FStart + FOffsets[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

int TPieceLayout::RowOf(std::size_t position) {
    const QTextLine line = FLayout.lineForTextPosition(IndexOf(position));
    return line.isValid() ? line.lineNumber() : Rows() - 1;
}

void TPieceLayouts::SetStyle(const TLayoutStyle &style) {
    FStyle = style;
    // Every layout was built with the old style, so none can be kept. References handed out by Get
    // end here too.
    FPieces.clear();
}

void TPieceLayout::Move(std::ptrdiff_t delta) {
    FStart = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(FStart) + delta);
    FEnd = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(FEnd) + delta);
}

void TPieceLayouts::SetPreedit(const TPreedit &preedit) {
    FPreedit = preedit;
    FPieces.clear();
}

TPieceLayout &TPieceLayouts::Get(const TTextBuffer &text, int line, int piece, std::size_t start,
                                 std::size_t end) {
    std::unique_ptr<TPieceLayout> &slot = FPieces[Key(line, piece)];
    // Only the bounds are compared, not the text: an edit that keeps the length is noticed only
    // because Edited has dropped the line's layouts.
    if (!slot || slot->Start() != start || slot->End() != end) {
        // Far more than a screen's worth: what scrolled away is laid out again when it returns.
        if (FPieces.size() > 4096) {
            // Clearing destroys the slot as well, so it must not be used after this; the call
            // starts over on an empty map and cannot come here a second time.
            FPieces.clear();
            return Get(text, line, piece, start, end);
        }
        slot = std::make_unique<TPieceLayout>(text, start, end, FStyle, FPreedit);
    }
    return *slot;
}

void TPieceLayouts::Edited(int first, int oldLast, int newLast, std::ptrdiff_t delta) {
    std::unordered_map<std::uint64_t, std::unique_ptr<TPieceLayout>> kept;
    for (auto &[key, layout] : FPieces) {
        // Undoes Key: the line is above the low 24 bits, the piece within them.
        const auto line = static_cast<int>(key >> 24);
        const auto piece = static_cast<int>(key & 0xFFFFFF);
        if (line < first)
            kept.emplace(key, std::move(layout));
        else if (line > oldLast) {
            layout->Move(delta);
            kept.emplace(Key(line + newLast - oldLast, piece), std::move(layout));
        }
    }
    FPieces.swap(kept);
}
