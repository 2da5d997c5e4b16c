/*
 * Stores messages as tagged lines in FLog and mirrors them to the attached view. The add
 * operations differ only in kind, level and view method; they meet in Add, which filters by
 * FVerbosity for the store and then calls the view. Reading goes the other way: the getters pick
 * lines out of FLog by their kind marker, so a message dropped on the way in can't be recovered by
 * lowering the verbosity later.
 */
#include "controls/log/RamLog.h"

#include "controls/log/LogKinds.h"
#include "core/Exception.h"
#include "util/Clipboard.h"
#include "util/FileHelpers.h"
#include "util/TextUtils.h"

namespace {

// The level of plain and bold messages, which are stored at any Verbosity.
constexpr int Always = 0;

} // namespace

QString TRamLog::Text() const {
    return FLog.Contents();
}

QString TRamLog::Data() const {
    return FLog.Joined();
}

void TRamLog::SetData(const QString &Value) {
    if (RichLog)
        RichLog->Clear();
    // This path bypasses Add, so neither FVerbosity nor Indent touches the stored lines.
    AssignData(Value);
    // The store keeps the lines as taken in; the view shows each of them once.
    if (RichLog) {
        for (qsizetype i = 0; i < FLog.Count(); ++i)
            AddStoredLine(*RichLog, FLog.Line(i));
    }
}

void TRamLog::SetVerbosity(int Value) {
    FVerbosity = Value;
    if (RichLog)
        RichLog->SetVerbosity(Value);
}

void TRamLog::Clear() {
    Indent = 0;
    FLog.Clear();
    if (RichLog)
        RichLog->Clear();
}

// Keeps one message on one line, which line indexes and Count() rely on. With Indent 2, "a", a
// line feed and "b" become two spaces and "a b".
QString TRamLog::PrepareMsg(const QString &Mesaj) const {
    return RepeatChar(Indent, u' ') + ReplaceLineBreaks(Mesaj, QStringLiteral(" "));
}

void TRamLog::Add(char16_t Kind, int Level, void (TRichLog::*ViewAdd)(const QString &),
                  const QString &Mesaj) {
    // At FVerbosity 3 a hint (2) is dropped, while information (3) and errors (6) are stored.
    // Always is 0 and would fail the comparison at the default verbosity of 1, hence its own test.
    if (Level == Always || FVerbosity <= Level)
        FLog.Append(TaggedLine(Kind, PrepareMsg(Mesaj)));
    // Runs even when the line was not stored, and Mesaj goes without the indentation.
    if (RichLog)
        (RichLog->*ViewAdd)(Mesaj);
}

void TRamLog::AddVerb(const QString &Mesaj) {
    Add(LogKind::Verbose, 1, &TRichLog::AddVerb, Mesaj);
}

void TRamLog::AddHint(const QString &Mesaj) {
    Add(LogKind::Hint, 2, &TRichLog::AddHint, Mesaj);
}

void TRamLog::AddInfo(const QString &Mesaj) {
    Add(LogKind::Info, 3, &TRichLog::AddInfo, Mesaj);
}

void TRamLog::AddPath(const QString &Mesaj) {
    Add(LogKind::Path, 4, &TRichLog::AddPath, Mesaj);
}

void TRamLog::AddWarn(const QString &Mesaj) {
    Add(LogKind::Warning, 5, &TRichLog::AddWarn, Mesaj);
}

void TRamLog::AddError(const QString &Mesaj) {
    Add(LogKind::Error, 6, &TRichLog::AddError, Mesaj);
}

void TRamLog::AddMsg(const QString &Mesaj) {
    Add(LogKind::Plain, Always, &TRichLog::AddMsg, Mesaj);
}

void TRamLog::AddBold(const QString &Mesaj) {
    Add(LogKind::Bold, Always, &TRichLog::AddBold, Mesaj);
}

// Unlike Clear(), this keeps Indent, which AddInfo then applies, and leaves the view's earlier
// lines in place.
void TRamLog::AssignString(const QString &s) {
    FLog.Clear();
    AddInfo(s);
}

void TRamLog::AssignData(const QString &Data) {
    FLog.AssignText(Data);
}

// Indent and FVerbosity stay this log's own.
void TRamLog::Assign(const TRamLog &RamLog) {
    FLog = RamLog.FLog;
}

void TRamLog::Append(const TRamLog &RamLog, int LogIndent) {
    Indent = LogIndent;
    // RamLog may be this log: only the lines it holds now are visited.
    const qsizetype count = RamLog.FLog.Count();
    for (qsizetype i = 0; i < count; ++i) {
        // A copy: adding to this log may move the text the line is part of.
        const QString line = RamLog.FLog.Line(i).toString();
        AddStoredLine(*this, line);
    }
}

QString TRamLog::GetLineContent(int Line) const {
    if (Line < 0 || Line >= FLog.Count())
        throw Exception(QStringLiteral("Line index %1 is out of range: the log holds %2 lines")
                            .arg(Line)
                            .arg(FLog.Count()));
    return LineContent(FLog.Line(Line)).toString();
}

// Bold lines have a kind of their own and are not included here.
QString TRamLog::GetMsg() const {
    return FLog.ContentsOfKind(LogKind::Plain);
}

QString TRamLog::GetVerbose() const {
    return FLog.ContentsOfKind(LogKind::Verbose);
}

QString TRamLog::GetHints() const {
    return FLog.ContentsOfKind(LogKind::Hint);
}

QString TRamLog::GetInfo() const {
    return FLog.ContentsOfKind(LogKind::Info);
}

QString TRamLog::GetPath() const {
    return FLog.ContentsOfKind(LogKind::Path);
}

QString TRamLog::GetWarnings() const {
    return FLog.ContentsOfKind(LogKind::Warning);
}

QString TRamLog::GetErrors() const {
    return FLog.ContentsOfKind(LogKind::Error);
}

void TRamLog::CopyToClipboard() const {
    SetClipboardText(Text(), 10);
}

// Text() carries no markers, so the kinds are lost in the file; Data() keeps them.
void TRamLog::SaveToFile(const QString &FullPath) const {
    StringToFile(FullPath, ToUtf8(Text()), true, false);
}
