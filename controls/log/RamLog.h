#pragma once

#include "controls/log/VexilLog.h"
#include "core/TaggedLog.h"

#include <QObject>
#include <QPointer>

// A log kept in memory, one tagged line per message (see core/TaggedLog.h). It can be built
// where no view exists, filtered by kind afterwards, copied, saved, merged into another log
// with extra indentation and shown later in a view (TRichLog::Append). While a view is
// attached, every message also goes to the view as it comes.
class TRamLog : public QObject {
    Q_OBJECT

public:
    TRamLog() = default;

    // The attached view; not owned. A view that is destroyed detaches itself.
    QPointer<TRichLog> RichLog;

    // The contents of all lines joined by CR LF. Setting it adds the value as AddMsg does.
    QString Text() const;
    void SetText(const QString &Value) { AddMsg(Value); }
    // All lines as they are, markers included, each followed by CR LF. Setting it empties the
    // attached view, takes the lines of Value in as AssignData does and shows each of them in
    // the view through the view's operation of its kind.
    QString Data() const;
    void SetData(const QString &Value);
    // The lowest level stored; setting it sets the attached view's too.
    int Verbosity() const { return FVerbosity; }
    void SetVerbosity(int Value);

    // Removes every line, sets Indent to 0 and empties the attached view.
    void Clear();
    int Count() const { return int(FLog.Count()); }

    // Each stores its line when the kind is stored at the current Verbosity (levels 1 to 6;
    // plain and bold always), then passes Mesaj as given to the view's operation of the same
    // name.
    void AddVerb(const QString &Mesaj);
    void AddHint(const QString &Mesaj);
    void AddInfo(const QString &Mesaj);
    void AddPath(const QString &Mesaj);
    void AddWarn(const QString &Mesaj);
    void AddError(const QString &Mesaj);
    void AddMsg(const QString &Mesaj);
    void AddBold(const QString &Mesaj);

    // Replaces every line by the information message s.
    void AssignString(const QString &s);
    // Replaces every line by the lines of Data, taken as they are; the view is not touched.
    void AssignData(const QString &Data);
    // The lines become a copy of RamLog's; the view is not touched.
    void Assign(const TRamLog &RamLog);
    // Sets Indent to LogIndent, for this and every later message, and adds each line RamLog
    // held when the call began through the add operation of its kind.
    void Append(const TRamLog &RamLog, int LogIndent);

    // The content of line Line. Throws Exception when there is no such line.
    QString GetLineContent(int Line) const;
    // The contents of the lines of one kind, joined by CR LF; empty lines stay empty lines.
    QString GetMsg() const;
    QString GetVerbose() const;
    QString GetHints() const;
    QString GetInfo() const;
    QString GetPath() const;
    QString GetWarnings() const;
    QString GetErrors() const;

    // Puts Text on the clipboard; a failure is not reported.
    void CopyToClipboard() const;
    // Replaces FullPath's content by Text as UTF-8; a failure is not reported.
    void SaveToFile(const QString &FullPath) const;

    const TTaggedLines &StoredLines() const { return FLog; }

protected:
    int Indent = 0;
    TTaggedLines FLog;
    int FVerbosity = 1;

private:
    QString PrepareMsg(const QString &Mesaj) const;
    void Add(char16_t Kind, int Level, void (TRichLog::*ViewAdd)(const QString &),
             const QString &Mesaj);
};
