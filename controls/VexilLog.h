#pragma once

#include "controls/VexilRichEdit.h"

// The log pane: a text view that appends one line per message.
class TRichLog : public TVexilRichEdit {
    Q_OBJECT
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(int Verbosity READ Verbosity WRITE SetVerbosity)
    Q_PROPERTY(bool InsertTime READ InsertTime WRITE SetInsertTime)

public:
    // The largest text the log holds, in characters.
    static constexpr int MaxLength = 2147483632;

    explicit TRichLog(QWidget *AOwner = nullptr);

    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    int Verbosity() const { return FVerbosity; }
    void SetVerbosity(int value) { FVerbosity = value; }
    bool InsertTime() const { return FInsertTime; }
    void SetInsertTime(bool value) { FInsertTime = value; }

protected:
    int Indent = 0;

private:
    bool FAutoScroll = true;
    int FVerbosity = 2;
    bool FInsertTime = false;
};
