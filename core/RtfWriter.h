#pragma once

#include "core/Color.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <unordered_map>
#include <vector>

// Builds a Rich Text Format document from paragraphs of coloured, optionally bold runs of
// UTF-8 text. Every character outside ASCII is written as a Unicode escape, so any text
// survives whatever code page the reader assumes; the colour table holds the colours used.
class TRtfWriter final {
public:
    // FontSize in half points, as RTF counts it.
    TRtfWriter(const QString &FontName, int FontSize);

    // Appends text in Color and weight to the current paragraph. An empty run only sets the
    // formatting, which then also applies to the paragraph mark. Line breaks belong in
    // EndParagraph; a CR or LF inside a run is written as an escaped character.
    void AddRun(std::string_view Utf8, TColor Color, bool Bold);
    void EndParagraph();

    // Room for a body of about Size bytes, so that a long document grows without copies.
    void Reserve(qsizetype Size) { FBody.reserve(HeaderRoom + Size); }

    // The whole document.
    QByteArray Document() const;
    // The whole document, leaving the writer empty. The header goes into room kept in front of
    // the body, so a long document is not copied.
    QByteArray TakeDocument();

private:
    static constexpr qsizetype HeaderRoom = 16384;

    QByteArray Header() const;
    int ColorIndex(TColor Color);
    void AppendText(std::string_view Utf8);

    QByteArray FFontName;
    int FFontSize;
    QByteArray FBody = QByteArray(HeaderRoom, ' '); // the room, then the body
    std::vector<TColor> FColors;                    // the colour table, in order
    std::unordered_map<TColor, int> FColorIndexes;  // each colour's place in it
    TColor FColor = 0;
    int FColorIndex = 0; // 0: no colour chosen yet
    bool FBold = false;
};
