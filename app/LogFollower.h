#pragma once

#include <QObject>

class TRichLog;

// Keeps the last line of a log in view whenever lines are added, however they are added, unless
// the user has scrolled up to read older lines; scrolling back to the end follows again.
class TLogFollower final : public QObject {
    Q_OBJECT

public:
    // Follows Log for the log's lifetime; the log owns it.
    explicit TLogFollower(TRichLog &Log);

private:
    TRichLog &FLog;
    bool FFollow = true;
};
