// "Find duplicates": the handler of btnStart.

#include "app/MissMarks.h"
#include "app/SearchUtils.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "core/DuplicateSearch.h"
#include "core/EarlyNearMisses.h"

#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <future>
#include <optional>
#include <string>

namespace {

// Right items between two progress steps.
constexpr int ProgressStep = 10;

// What the window shows of the right items a run did not find, made ready on another thread.
struct TMissesShown {
    QString Warning;
    TPreparedMarks Marks;
};

TMissesShown ExplainMisses(const TDuplicateSearch &search, const TEarlyNearMisses &early) {
    TMissReport report = ReportMisses(search, early);
    TMissesShown shown;
    shown.Warning = NearMissWarning(report);
    shown.Marks = PrepareMarks(std::move(report));
    return shown;
}

// Writes what the search has done so far: the left list in one replacement and the log lines in
// one insertion, so that neither control handles millions of small edits. The left list's new
// text is put together on another thread while the log takes its lines; the left list itself
// is neither drawn nor read meanwhile. Work that reads the left list's text (as the search does)
// may go on beside the log too: its future is waited for before that text changes.
void ApplySearch(const TDuplicateSearch &search, TLineList &left, TScintillaLines &log,
                 std::future<TMissesShown> *reading = nullptr) {
    std::future<std::string> remaining;
    if (search.LeftChanged())
        remaining = std::async(std::launch::async, [&search] { return search.RemainingLeft(); });
    const auto replaceLeft = [&] {
        if (reading && reading->valid())
            reading->wait();
        if (remaining.valid())
            left.ReplaceUtf8(remaining.get());
    };
    try {
        if (search.HasLogLines())
            log.AddUtf8(search.LogText());
    } catch (...) {
        replaceLeft();
        throw;
    }
    replaceLeft();
}

void AddLogLine(TDuplicateSearch &search, const QString &line) {
    const QByteArray utf8 = line.toUtf8();
    search.AddLogLine({utf8.constData(), static_cast<size_t>(utf8.size())});
}

// Paces the progress captions. Setting the caption and repainting the window every 10 items
// would cost far more than the search, so a caption is shown only when SearchProgressInterval
// has passed since the last one began, and at least ten times as long as that one took: the
// captions stay under a tenth of the run even where a repaint is slow.
class TProgressPace final {
public:
    explicit TProgressPace(int interval)
        : FIntervalNs(qint64{interval} * 1000000) {
        FSinceCaption.start();
    }

    bool CaptionDue() const {
        return FIntervalNs <= 0 ||
               FSinceCaption.nsecsElapsed() >= std::max(FIntervalNs, 10 * FCaptionNs);
    }
    void CaptionStarts() { FSinceCaption.restart(); }
    void CaptionEnded() { FCaptionNs = FSinceCaption.nsecsElapsed(); }

private:
    qint64 FIntervalNs;
    qint64 FCaptionNs = 0;
    QElapsedTimer FSinceCaption;
};

void ShowProgress(TfrmTwinsift &form, int rightIndex, TProgressPace &pace) {
    if (pace.CaptionDue()) {
        pace.CaptionStarts();
        form.setWindowTitle(QStringLiteral("Position: %1 of %2")
                                .arg(rightIndex)
                                .arg(form.lboxRight->Lines().Count()));
        form.repaint();
        pace.CaptionEnded();
    }
    if (form.SearchProgressHook)
        form.SearchProgressHook(rightIndex);
}

void FindDuplicates(TfrmTwinsift &form, bool caseSensitive, const QElapsedTimer &sinceStart) {
    TLineList &left = form.lboxLeft->Lines();
    TScintillaLines &log = form.Log->Lines();
    const TLineList &right = form.lboxRight->Lines();
    TDuplicateSearch search(left.Utf8(), left.LineBreaks(), right.Utf8(), right.LineBreaks(),
                            caseSensitive);
    // The near misses of the items nothing equals are looked for beside the steps, on the core
    // they leave idle.
    std::optional<TEarlyNearMisses> early;
    std::future<void> looking;
    if (form.ExplainMisses) {
        early.emplace(search);
        looking = std::async(std::launch::async, [&early] { early->Find(); });
    }
    TProgressPace pace(form.SearchProgressInterval);
    try {
        for (int j = 0; !search.Finished(); j += ProgressStep) {
            if (j > 0)
                ShowProgress(form, j, pace);
            search.Advance(ProgressStep);
        }
    } catch (...) {
        // What was deleted and logged before the error stays deleted and logged; the look for
        // near misses reads the left list until it ends.
        if (looking.valid())
            looking.wait();
        ApplySearch(search, left, log);
        throw;
    }
    // The first summary lines join the deleted items: each addition to a long log costs time.
    AddLogLine(search, QStringLiteral("_____________________"));
    AddLogLine(search, QStringLiteral("\r\nItems removed: %1").arg(search.RemovedCount()));
    // Worked out while the log takes its lines, and before the left list changes: the search
    // reads both lists as they were.
    std::future<TMissesShown> misses;
    if (early)
        misses = std::async(std::launch::async, [&] {
            looking.get();
            return ExplainMisses(search, *early);
        });
    ApplySearch(search, left, log, &misses);
    const qint64 elapsed = sinceStart.elapsed();
    log.Add(QStringLiteral("Time: ") + Real2Str(static_cast<double>(elapsed) / 1000, 2) +
            QStringLiteral("s"));
    form.lblInpLeft->setText(
        QStringLiteral("Items left: %1").arg(form.lboxLeft->CountNonEmptyLines()));
    // The label is the list's name for screen readers.
    QAccessibleEvent renamed(form.lboxLeft, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    if (misses.valid()) {
        TMissesShown shown = misses.get();
        // A run whose misses nearly match nothing logs no more than the summary.
        if (!shown.Warning.isEmpty())
            form.Log->AddWarn(shown.Warning);
        form.RightMisses->Show(std::move(shown.Marks));
    }
}

void FinishSearch(TfrmTwinsift &form) {
    form.Log->Lines().EndUpdate();
    form.lboxLeft->Lines().EndUpdate();
    CursorNotBusy();
    form.setWindowTitle(QStringLiteral("Done"));
}

} // namespace

void TfrmTwinsift::btnStartClick() {
    CursorBusy();
    lboxLeft->Lines().BeginUpdate();
    Log->Lines().BeginUpdate();
    const bool caseSensitive = chkCase->isChecked();
    // The marks of the last run go, also when this one fails.
    RightMisses->Clear();
    QElapsedTimer sinceStart;
    sinceStart.start();
    try {
        FindDuplicates(*this, caseSensitive, sinceStart);
    } catch (...) {
        FinishSearch(*this);
        throw;
    }
    FinishSearch(*this);
}
