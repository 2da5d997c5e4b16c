#include "controls/LineList.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Inserting more than this at once switches word wrap off around the edit.
constexpr size_t BulkThreshold = 256 * 1024;

// Every line break as CR LF, and every lone surrogate (which UTF-8 cannot hold) as U+FFFD.
QString ToDocumentText(const QString &text) {
    QString result;
    result.reserve(text.size() + text.size() / 16);
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    for (; p < end; ++p) {
        if (*p == u'\r') {
            result += u"\r\n";
            if (p + 1 < end && p[1] == u'\n')
                ++p;
        } else if (*p == u'\n') {
            result += u"\r\n";
        } else if (p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate()) {
            result += p[0];
            result += p[1];
            ++p;
        } else if (p->isSurrogate()) {
            result += QChar::ReplacementCharacter;
        } else {
            result += *p;
        }
    }
    return result;
}

bool NeedsConversion(const QString &text) {
    for (const QChar ch : text) {
        if (ch == u'\r' || ch == u'\n' || ch.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

TLineList::TLineList(QsciScintilla &editor)
    : FEditor(editor) {
    // The editor reaches the step of a whole replacement while undoing or redoing; the text is
    // swapped once it is done (FinishUndoRedo).
    QObject::connect(&FEditor, &QsciScintillaBase::SCN_MODIFIED, &FEditor,
                     [this](int, int type, const char *, int, int, int, int, int, int token, int) {
                         if (!(type & QsciScintillaBase::SC_MOD_CONTAINER) || token != FUndo.Step)
                             return;
                         FUndo.Pending = (type & QsciScintillaBase::SC_PERFORMED_UNDO) ? -1 : +1;
                     });
}

QByteArray TLineList::ToDocumentUtf8(const QString &text) {
    return NeedsConversion(text) ? ToDocumentText(text).toUtf8() : text.toUtf8();
}

int TLineList::LineCount() const {
    return static_cast<int>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
}

int TLineList::LineStart(int line) const {
    return static_cast<int>(
        FEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<long>(line)));
}

int TLineList::Count() const {
    const int lines = LineCount();
    const int lastStart = LineStart(lines - 1);
    const int length = static_cast<int>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    return lastStart == length ? lines - 1 : lines;
}

QString TLineList::Get(int index) const {
    if (index < 0 || index >= Count())
        return {};
    const long start = LineStart(index);
    const long end =
        FEditor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<long>(index));
    const auto *bytes = reinterpret_cast<const char *>(
        FEditor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(bytes, end - start);
}

void TLineList::Put(int index, const QString &item) {
    if (index < 0 || index >= Count())
        return;
    const int start = LineStart(index);
    const int end = static_cast<int>(
        FEditor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<long>(index)));
    const QByteArray utf8 = ToDocumentUtf8(item);
    ReplaceRange(start, end, {utf8.constData(), static_cast<size_t>(utf8.size())});
}

void TLineList::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    const int start = LineStart(index);
    // The item goes with the line break after it; a last item without one leaves the break
    // before it in place.
    const int end = index + 1 < LineCount()
                        ? LineStart(index + 1)
                        : static_cast<int>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    ReplaceRange(start, end, {});
}

void TLineList::Add(const QString &item) {
    const QByteArray utf8 = ToDocumentUtf8(item);
    AddUtf8({utf8.constData(), static_cast<size_t>(utf8.size())});
}

void TLineList::AddUtf8(std::string_view text) {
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
    Bulk(text.size(), [&] {
        if (!afterLineBreak)
            append("\r\n");
        append(text);
        if (afterLineBreak)
            append("\r\n");
    });
}

void TLineList::Assign(const QStringList &items) {
    QByteArray utf8;
    for (const QString &item : items) {
        utf8 += ToDocumentUtf8(item);
        utf8 += "\r\n";
    }
    ReplaceUtf8({utf8.constData(), static_cast<size_t>(utf8.size())});
}

void TLineList::Clear() {
    ReplaceUtf8({});
}

QStringList TLineList::Items() const {
    QStringList items;
    const int count = Count();
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(Get(i));
    return items;
}

QString TLineList::Text() const {
    const std::string_view utf8 = Utf8();
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void TLineList::SetText(const QString &text) {
    const QByteArray utf8 = ToDocumentUtf8(text);
    ReplaceUtf8({utf8.constData(), static_cast<size_t>(utf8.size())});
}

std::string_view TLineList::Utf8() const {
    const auto length =
        static_cast<size_t>(FEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const auto *bytes = static_cast<const char *>(
        FEditor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return {bytes, length};
}

void TLineList::ReplaceUtf8(std::string_view text) {
    // The old document is cleared before the new text is read: a view into it needs a copy.
    const std::string_view document = Utf8();
    if (!text.empty() && text.data() >= document.data() &&
        text.data() <= document.data() + document.size()) {
        const std::string copy(text);
        ReplaceUtf8(copy);
        return;
    }
    BeginUpdate();
    const bool undoable = FEditor.SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION);
    // Emptying the history makes the replaced text the save point: right only when it was the
    // saved text, and only when undo can bring it back.
    const bool savedTextLost = Modified() || !undoable;
    // The text kept for the step before goes first, so that it is never in memory beside the new
    // copy.
    std::string().swap(FUndo.Text);
    if (undoable) {
        // Room for either text, so that swapping them on undo and redo never grows it.
        FUndo.Text.reserve(std::max(document.size(), text.size()));
        FUndo.Text.assign(document);
        FUndo.Format = FFileFormat;
    }
    // Any earlier step was made on a text that undo could no longer bring back.
    FEditor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    if (undoable) {
        ++FUndo.Step;
        FEditor.SendScintilla(QsciScintillaBase::SCI_ADDUNDOACTION,
                              static_cast<unsigned long>(FUndo.Step), 0L);
    }
    FSavedTextLost = savedTextLost;
    // Announced once the history says whether the new text is the saved one. The edit itself is
    // not recorded, so the history stays as set above.
    ReplaceDocument(text);
    EndUpdate();
}

bool TLineList::Modified() const {
    return FSavedTextLost || FEditor.SendScintilla(QsciScintillaBase::SCI_GETMODIFY) != 0;
}

void TLineList::SetModified(bool value) {
    FSavedTextLost = value;
    if (!value)
        FEditor.SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
}

void TLineList::ReplaceDocument(std::string_view text) {
    // Clearing a long text costs as much as inserting one.
    BulkWithoutUndo(std::max(text.size(), Utf8().size()), [&] {
        FEditor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        if (!text.empty())
            FEditor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                  static_cast<unsigned long>(text.size()), text.data());
    });
}

void TLineList::FinishUndoRedo() {
    const int pending = std::exchange(FUndo.Pending, 0);
    if (pending == 0)
        return;
    BeginUpdate();
    SwapDocument(FUndo.Text);
    std::swap(FUndo.Format, FFileFormat);
    EndUpdate();
    if (OnReplacementSwapped)
        OnReplacementSwapped(FUndo.Step, pending < 0);
}

void TLineList::SwapDocument(std::string &other) {
    const size_t documentSize = Utf8().size();
    const size_t otherSize = other.size();
    const size_t common = std::min(documentSize, otherSize);
    const auto replace = [this](size_t start, size_t end, const char *text, size_t length) {
        FEditor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                              static_cast<unsigned long>(start), static_cast<long>(end));
        FEditor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                              static_cast<unsigned long>(length), length ? text : "");
    };
    const auto range = [this](size_t start, size_t length) {
        return reinterpret_cast<const char *>(
            FEditor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER,
                                  static_cast<unsigned long>(start), static_cast<long>(length)));
    };
    // A piece at a time, so that neither text needs a second copy of the whole while the
    // exchange is under way.
    constexpr size_t Piece = 1 << 20;
    std::string piece;
    piece.reserve(std::min(Piece, common));
    BulkWithoutUndo(std::max(documentSize, otherSize), [&] {
        for (size_t start = 0; start < common; start += Piece) {
            const size_t length = std::min(Piece, common - start);
            piece.assign(range(start, length), length);
            replace(start, start + length, other.data() + start, length);
            std::memcpy(other.data() + start, piece.data(), length);
        }
        if (documentSize > otherSize) {
            other.append(range(common, documentSize - common), documentSize - common);
            replace(common, documentSize, nullptr, 0);
        } else if (otherSize > documentSize) {
            FEditor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                  static_cast<unsigned long>(otherSize - common),
                                  other.data() + common);
            other.resize(common);
        }
    });
}

void TLineList::ReplaceRange(int start, int end, std::string_view utf8) {
    FEditor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                          static_cast<long>(end));
    Bulk(utf8.size(), [&] {
        // Scintilla refuses a null text even when its length is 0.
        FEditor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                              static_cast<unsigned long>(utf8.size()),
                              utf8.empty() ? "" : utf8.data());
    });
}

void TLineList::DropPositionIndexFor(size_t size) {
    if (size < BulkThreshold)
        return;
    const long index = FEditor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX);
    if (index != QsciScintillaBase::SC_LINECHARACTERINDEX_NONE)
        FEditor.SendScintilla(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX,
                              static_cast<unsigned long>(index));
}

template <typename Edit> void TLineList::Bulk(size_t size, Edit &&edit) {
    DropPositionIndexFor(size);
    const long wrap = FEditor.SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE);
    const bool suspendWrap = wrap != QsciScintillaBase::SC_WRAP_NONE && size >= BulkThreshold;
    if (suspendWrap)
        FEditor.SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE,
                              static_cast<long>(QsciScintillaBase::SC_WRAP_NONE));
    // QScintilla turns every notified insertion and deletion into a QString for accessibility
    // and counts the characters up to it from the start of the document, which costs more than
    // the edit itself on a long list. The edit is announced once, as a change of the text.
    const long events = FEditor.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    // A notification passes when any of its bits is in the mask, the "performed by" bits
    // included, so only an empty mask keeps them all out.
    FEditor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
    edit();
    FEditor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, events);
    if (suspendWrap)
        FEditor.SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, wrap);
    emit FEditor.textChanged();
}

template <typename Edit> void TLineList::BulkWithoutUndo(size_t size, Edit &&edit) {
    const bool collectUndo = FEditor.SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION);
    FEditor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    Bulk(size, std::forward<Edit>(edit));
    FEditor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, collectUndo ? 1L : 0L);
}

void TLineList::BeginUpdate() {
    if (FUpdateCount++ == 0)
        FEditor.setUpdatesEnabled(false);
}

void TLineList::EndUpdate() {
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        FEditor.setUpdatesEnabled(true);
        FEditor.viewport()->repaint();
    }
}
