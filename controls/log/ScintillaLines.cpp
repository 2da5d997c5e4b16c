#include "controls/log/ScintillaLines.h"

#include "core/DocumentText.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

// Insertions from this size on make room for more text after them.
constexpr std::size_t LargeInsertion = 1 << 20;

} // namespace

TScintillaLines::TScintillaLines(QsciScintilla &editor)
    : FEditor(editor) {}

int TScintillaLines::LineCount() const {
    return static_cast<int>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
}

int TScintillaLines::LineStart(int line) const {
    return static_cast<int>(
        FEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<long>(line)));
}

int TScintillaLines::Count() const {
    const int lines = LineCount();
    const int lastStart = LineStart(lines - 1);
    const int length = static_cast<int>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    return lastStart == length ? lines - 1 : lines;
}

QString TScintillaLines::Get(int index) const {
    if (index < 0 || index >= Count())
        return {};
    const long start = LineStart(index);
    const long end =
        FEditor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<long>(index));
    const auto *bytes = reinterpret_cast<const char *>(
        FEditor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(bytes, end - start);
}

void TScintillaLines::AddUtf8(std::string_view text) {
    AddPieces(text.size(), [text](const auto &append) { append(text); });
}

void TScintillaLines::AddUtf8(std::size_t sizeBound, const TPieceWriter &writeAll) {
    AddPieces(sizeBound, [&writeAll](const auto &append) { writeAll(append); });
}

template <typename WriteAll>
void TScintillaLines::AddPieces(std::size_t sizeBound, WriteAll &&writeAll) {
    const long length = FEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char last = length == 0 ? '\n'
                                  : static_cast<char>(FEditor.SendScintilla(
                                        QsciScintillaBase::SCI_GETCHARAT, length - 1));
    const bool afterLineBreak = last == '\n' || last == '\r';
    const auto append = [this](std::string_view bytes) {
        if (!bytes.empty())
            FEditor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                  static_cast<unsigned long>(bytes.size()), bytes.data());
    };
    Reserve(sizeBound);
    Bulk([&] {
        if (!afterLineBreak)
            append("\r\n");
        writeAll(append);
        if (afterLineBreak)
            append("\r\n");
    });
}

void TScintillaLines::Reserve(std::size_t bytes) {
    // Scintilla leaves no room after a large insertion, and the next one, however small, would
    // copy the whole document to a new buffer: room for the lines that follow is made too. Room
    // is zeroed when made, so it is kept small; and making room where there is some already
    // would copy the document too.
    if (bytes < LargeInsertion)
        return;
    const auto length =
        static_cast<std::size_t>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    if (length + bytes <= FRoom)
        return;
    FRoom = length + bytes + LargeInsertion;
    FEditor.SendScintilla(QsciScintillaBase::SCI_ALLOCATE, static_cast<unsigned long>(FRoom));
}

std::string_view TScintillaLines::Utf8() const {
    const auto length =
        static_cast<size_t>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const auto *bytes = static_cast<const char *>(
        FEditor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return {bytes, length};
}

void TScintillaLines::ReplaceUtf8(std::string_view text) {
    // The old document is cleared before the new text is read: a view into it needs a copy.
    const std::string_view document = Utf8();
    if (!text.empty() && text.data() >= document.data() &&
        text.data() <= document.data() + document.size()) {
        const std::string copy(text);
        ReplaceUtf8(copy);
        return;
    }
    BeginUpdate();
    Bulk([&] {
        FEditor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        if (!text.empty())
            FEditor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                  static_cast<unsigned long>(text.size()), text.data());
    });
    EndUpdate();
}

template <typename Edit> void TScintillaLines::Bulk(Edit &&edit) {
    // QScintilla turns every notified insertion and deletion into a QString for accessibility
    // and counts the characters up to it from the start of the document, which costs more than
    // the edit itself on a long list. The edit is announced once, as a change of the text.
    const long events = FEditor.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    // A notification passes when any of its bits is in the mask, the "performed by" bits
    // included, so only an empty mask keeps them all out.
    FEditor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
    edit();
    FEditor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, events);
    emit FEditor.textChanged();
}

void TScintillaLines::BeginUpdate() {
    if (FUpdateCount++ == 0)
        FEditor.setUpdatesEnabled(false);
}

void TScintillaLines::EndUpdate() {
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        FEditor.setUpdatesEnabled(true);
        FEditor.viewport()->repaint();
    }
}
