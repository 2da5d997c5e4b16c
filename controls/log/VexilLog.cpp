/*
 * Turns messages into coloured lines at the end of a rich text view. The message methods meet in
 * AddColorMsg, which builds the line, appends it and requests a scroll; those with a level pass
 * the verbosity test in AddLevelled first. Weight and the time switch are state of the view, so
 * the bold and time-free variants change them for one call and then reset them. The content can be
 * saved as RTF or text, and an in-memory log can be replayed into the view.
 */
#include "controls/log/VexilLog.h"

#include "controls/log/LogKinds.h"
#include "controls/log/RamLog.h"
#include "core/Exception.h"
#include "core/WholeFile.h"
#include "util/DateTimeText.h"
#include "util/FileHelpers.h"
#include "util/TextUtils.h"

#include <QScopeGuard>

#include <array>

namespace {

constexpr int LowestLevel = 1;
// The colours of levels 1 (verbose) to 6 (error).
constexpr std::array<TColor, 6> LevelColors = {clGray, clGray, clBlack, clBlue, clOrange, clRed};

} // namespace

TRichLog::TRichLog(QWidget *AOwner)
    : TVexilRichEdit(AOwner) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetMaxLength(DefaultMaxLength);
    setWrapMode(WrapNone);
}

void TRichLog::AddColorMsg(const QString &Mesaj, TColor Culoare) {
    // The line goes after the whole text; a selection the user made is dropped.
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(SendScintilla(SCI_GETLENGTH)));
    // Must precede Add, which formats the new text with the insert colour of that moment. The
    // colour stays set afterwards.
    SetInsertColor(Culoare);
    // The time goes on before the indent, so with Indent 2 the line is two blanks, the time, a
    // blank and the message.
    QString line = FInsertTime ? TimeToText(QTime::currentTime()) + u' ' + Mesaj : Mesaj;
    if (Indent > 0)
        line.prepend(RepeatChar(Indent, u' '));
    Add(line);
    if (FAutoScroll)
        ScrollDown();
}

void TRichLog::AddMsg(const QString &Mesaj) {
    AddColorMsg(Mesaj, clBlack);
}

void TRichLog::AddBold(const QString &Mesaj) {
    SetInsertBold(true);
    // Add throws when the view is full; the guard turns bold off even then, so later lines stay
    // regular.
    const auto regular = qScopeGuard([this] { SetInsertBold(false); });
    AddColorMsg(Mesaj, clBlack);
}

void TRichLog::AddLevelled(const QString &Mesaj, int Level) {
    // Level must be 1 to 6, as it indexes the colours unchecked: level 5 takes element 4, orange.
    // With Verbosity 2, level 1 is dropped and level 2 shown.
    if (FVerbosity <= Level && !Mesaj.isEmpty())
        AddColorMsg(Mesaj, LevelColors[static_cast<size_t>(Level - LowestLevel)]);
}

void TRichLog::AddVerb(const QString &Mesaj) {
    AddLevelled(Mesaj, 1);
}

void TRichLog::AddHint(const QString &Mesaj) {
    AddLevelled(Mesaj, 2);
}

void TRichLog::AddInfo(const QString &Mesaj) {
    AddLevelled(Mesaj, 3);
}

void TRichLog::AddPath(const QString &Mesaj) {
    AddLevelled(Mesaj, 4);
}

void TRichLog::AddWarn(const QString &Mesaj) {
    AddLevelled(Mesaj, 5);
}

void TRichLog::AddError(const QString &Mesaj) {
    AddLevelled(Mesaj, 6);
}

void TRichLog::AddMsgLvl(const QString &Mesaj, int MsgType) {
    if (MsgType >= LowestLevel && MsgType <= int(LevelColors.size()))
        AddLevelled(Mesaj, MsgType);
}

void TRichLog::AddInteger(int i) {
    AddInfo(QString::number(i));
}

template <typename Adding> void TRichLog::WithoutTime(Adding &&adding) {
    // The old value is captured before the switch goes off and comes back even when adding throws.
    const auto restore =
        qScopeGuard([this, insertTime = FInsertTime] { FInsertTime = insertTime; });
    FInsertTime = false;
    adding();
}

void TRichLog::AddEmptyRow() {
    // AddMsg is used because AddLevelled drops empty text. With Indent above 0 the row still holds
    // that many blanks.
    WithoutTime([this] { AddMsg(QString()); });
}

void TRichLog::AddDateStamp() {
    WithoutTime([this] { AddColorMsg(DateToText(QDate::currentDate()), clBlack); });
}

void TRichLog::SaveAsRtf(const QString &FullPath) {
    if (!CheckWriteAccess(FullPath))
        return;
    ReplaceFileContent(TFileName::FromText(FullPath), Rtf().TakeDocument());
}

void TRichLog::AppendToFile(const QString &FullPath) {
    if (!CheckWriteAccess(FullPath))
        return;
    // The document is UTF-8 already, with CR LF line breaks; only a last line the user typed
    // may lack its break.
    const std::string_view text = Lines().Utf8();
    // A view of the document's own bytes; a copy is made here only when a line break has to be
    // added.
    const QByteArrayView utf8(text.data(), qsizetype(text.size()));
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        WriteUtf8File(FullPath, utf8.toByteArray() + "\r\n", false, false);
    else
        WriteUtf8File(FullPath, utf8, false, false);
}

void TRichLog::Append(const QObject *RamLog) {
    // The cast gives null both for a null pointer and for an object of another class; the
    // exception text tells the two apart.
    const auto *log = qobject_cast<const TRamLog *>(RamLog);
    if (!log)
        throw Exception(RamLog ? QStringLiteral("Cannot show a %1 as an in-memory log")
                                     .arg(QString::fromLatin1(RamLog->metaObject()->className()))
                               : QStringLiteral("No in-memory log to show"));
    WithoutTime([this, log] {
        const TTaggedLines &lines = log->StoredLines();
        const qsizetype count = lines.Count();
        for (qsizetype i = 0; i < count; ++i)
            AddStoredLine(*this, lines.Line(i));
    });
}
