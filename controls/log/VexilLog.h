#pragma once

#include "controls/log/VexilRichEdit.h"

// The log pane: one line per message, coloured by the kind of message. Messages below the
// Verbosity level are dropped; the current time may go in front of each line, and every line
// is indented by Indent blanks.
//
// Kinds with a level, shown when Verbosity is at most that level:
//   1 AddVerb, 2 AddHint (grey), 3 AddInfo (black), 4 AddPath (blue), 5 AddWarn (orange),
//   6 AddError (red); an empty message adds nothing.
// Always shown: AddMsg (black), AddBold (black, bold), AddColorMsg (any colour); an empty
// message adds an empty line.
class TRichLog : public TVexilRichEdit {
    Q_OBJECT
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(int Verbosity READ Verbosity WRITE SetVerbosity)
    Q_PROPERTY(bool InsertTime READ InsertTime WRITE SetInsertTime)

public:
    explicit TRichLog(QWidget *AOwner = nullptr);

    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    int Verbosity() const { return FVerbosity; }
    void SetVerbosity(int value) { FVerbosity = value; }
    bool InsertTime() const { return FInsertTime; }
    void SetInsertTime(bool value) { FInsertTime = value; }

    void AddColorMsg(const QString &Mesaj, TColor Culoare);
    void AddMsg(const QString &Mesaj);
    void AddBold(const QString &Mesaj);
    void AddVerb(const QString &Mesaj);
    void AddHint(const QString &Mesaj);
    void AddInfo(const QString &Mesaj);
    void AddPath(const QString &Mesaj);
    void AddWarn(const QString &Mesaj);
    void AddError(const QString &Mesaj);
    // MsgType 1 to 6 is the level of AddVerb to AddError; any other value adds nothing.
    void AddMsgLvl(const QString &Mesaj, int MsgType);
    void AddInteger(int i);
    // An empty plain line without the time.
    void AddEmptyRow();
    // Today's date in the user's short date format, as a plain line without the time.
    void AddDateStamp();

    // Both test the target with CheckWriteAccess first and write nothing when it fails.
    // SaveAsRtf replaces the file through a temporary one and throws Exception when the write
    // fails, leaving an existing file as it was. AppendToFile creates the file with every line
    // followed by CR LF, as UTF-8; an existing file is left unchanged, and a failed write is
    // silent.
    void SaveAsRtf(const QString &FullPath);
    void AppendToFile(const QString &FullPath);

    // Shows the lines of an in-memory log (a TRamLog) at the end of the view, without the
    // time; the view's Verbosity, Indent and colours apply. Throws Exception, before any line
    // is shown, when RamLog is not an in-memory log.
    void Append(const QObject *RamLog);

protected:
    int Indent = 0;

private:
    void AddLevelled(const QString &Mesaj, int Level);
    template <typename Adding> void WithoutTime(Adding &&adding);

    bool FAutoScroll = true;
    int FVerbosity = 2;
    bool FInsertTime = false;
};
