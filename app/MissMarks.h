#pragma once

#include "controls/memo/PlainTextBox.h"
#include "core/MissReport.h"

#include <QObject>
#include <QString>

class TVexilMemo;

// The marks of a report and their explanations, put together without the list: another thread
// may make them while the window is busy with the rest of the run.
struct TPreparedMarks {
    TPlainTextBox::TLineMarks Marks;
    THugeVector<TMissReport::TExplained> Explained;
};
TPreparedMarks PrepareMarks(TMissReport Report);

// The right items that the last run of "Find duplicates" did not find, marked on the right list:
// each mark's tooltip says why, as far as the run can tell. The marks go with a paste into the
// list, a load (which replaces its text) and the next run.
class TMissMarks final : public QObject {
    Q_OBJECT

public:
    // Marks on List for the list's lifetime; the list owns it.
    explicit TMissMarks(TVexilMemo &List);

    // Marks the items of a report that deleted nothing, and takes its explanations over.
    void Show(TPreparedMarks Prepared);
    void Clear();
    bool Empty() const;
    // The marked items in the list's order, each followed by CR LF.
    QString MarkedItems() const;

private:
    QString ToolTip(int Value) const;

    TVexilMemo &FList;
    THugeVector<TMissReport::TExplained> FExplained;
};

// The warning line of a run whose unmatched items nearly match left items: how many nearly match
// by each kind of difference; empty when none does.
QString NearMissWarning(const TMissReport &Report);
