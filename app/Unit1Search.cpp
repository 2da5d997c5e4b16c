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
#include <QScopeGuard>

#include <algorithm>
#include <functional>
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

// The left list's deletion for what the first rightItems right items delete, with what it keeps
// for undo, worked out on another thread.
std::future<TListChange> DeletionFor(const TDuplicateSearch &search, const TVexilMemo &left,
                                     std::size_t rightItems) {
    return std::async(std::launch::async, [&search, &left, rightItems] {
        return left.Document().Deletion(search.DeletedLeftItems(rightItems), false);
    });
}

// Writes what the search has done so far: the log lines in one insertion, made as they go in,
// and the left list's deletions in one step, in place, so that neither control handles millions
// of small edits. The deletion is the one made ready for the whole run when the run got
// through, else it is worked out now; the left list itself is neither drawn nor read meanwhile.
// Work that reads the left list's text (as the search does) may go on beside the log too: its
// future is waited for before that text changes.
void ApplySearch(const TDuplicateSearch &search, TVexilMemo &left, TScintillaLines &log,
                 std::future<TListChange> wholeRun, const std::shared_future<void> &reading = {}) {
    std::future<TListChange> deletion = std::move(wholeRun);
    if (!search.Finished()) {
        if (deletion.valid())
            deletion.wait();
        deletion = DeletionFor(search, left, search.RightItemsDone());
    }
    const auto changeLeft = [&] {
        if (reading.valid())
            reading.wait();
        left.Lines().Apply(deletion.get());
    };
    try {
        if (search.HasLogLines())
            log.AddUtf8(search.LogSizeBound(),
                        [&search](const auto &write) { search.WriteLog(write); });
    } catch (...) {
        changeLeft();
        throw;
    }
    changeLeft();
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

// What "Find duplicates" is asked to do besides the search.
struct TFindOptions {
    bool CaseSensitive = false;
    // Whether to work out why the right items that deleted nothing did not.
    bool ExplainMisses = true;
    // Called every ProgressStep right items with the index reached.
    std::function<void(int rightIndex)> Progress;
};

// Deletes from the left list the items the right list finds, logs them and the summary, and
// gives what to show of the right items not found, when asked to explain them.
std::optional<TMissesShown> FindDuplicates(TVexilMemo &left, const TVexilMemo &right, TRichLog &log,
                                           const TFindOptions &options,
                                           const QElapsedTimer &sinceStart) {
    TScintillaLines &logLines = log.Lines();
    const TLineList &leftLines = left.Lines();
    const TLineList &rightLines = right.Lines();
    TDuplicateSearch search(leftLines.Utf8(), leftLines.LineBreaks(), rightLines.Utf8(),
                            rightLines.LineBreaks(), options.CaseSensitive);
    // The near misses of the items nothing equals are looked for beside the rest of the run, on
    // the core it leaves idle.
    std::optional<TEarlyNearMisses> early;
    std::shared_future<void> looking;
    if (options.ExplainMisses) {
        early.emplace(search);
        looking = std::async(std::launch::async, [&early] { early->Find(); }).share();
    }
    // The log's room is made, in the memory the search has just given back.
    logLines.Reserve(search.LogSizeBound());
    // What the whole run deletes is known already: its deletion is made ready beside the run.
    std::future<TListChange> deletion = DeletionFor(search, left, search.RightCount());
    try {
        for (int j = 0; !search.Finished(); j += ProgressStep) {
            if (j > 0 && options.Progress)
                options.Progress(j);
            search.Advance(ProgressStep);
        }
    } catch (...) {
        // What was deleted and logged before the error stays deleted and logged; the look for
        // near misses reads the left list until it ends.
        if (looking.valid())
            looking.wait();
        ApplySearch(search, left, logLines, std::move(deletion));
        throw;
    }
    // The first summary lines join the deleted items: each addition to a long log costs time.
    AddLogLine(search, QStringLiteral("_____________________"));
    AddLogLine(search, QStringLiteral("\r\nItems removed: %1").arg(search.RemovedCount()));
    // Worked out while the log takes its lines, from what the search and the look for near misses
    // found: the left list may change meanwhile, once that look has read it.
    std::future<TMissesShown> misses;
    if (early)
        misses = std::async(std::launch::async, [&] {
            looking.get();
            return ExplainMisses(search, *early);
        });
    ApplySearch(search, left, logLines, std::move(deletion), looking);
    const qint64 elapsed = sinceStart.elapsed();
    logLines.Add(QStringLiteral("Time: ") + Real2Str(static_cast<double>(elapsed) / 1000, 2) +
                 QStringLiteral("s"));
    if (!misses.valid())
        return std::nullopt;
    return misses.get();
}

} // namespace

void TfrmTwinsift::btnStartClick() {
    CursorBusy();
    lboxLeft->Lines().BeginUpdate();
    Log->Lines().BeginUpdate();
    const auto finish = qScopeGuard([this] {
        Log->Lines().EndUpdate();
        lboxLeft->Lines().EndUpdate();
        CursorNotBusy();
        setWindowTitle(QStringLiteral("Done"));
    });
    TFindOptions options;
    options.CaseSensitive = chkCase->isChecked();
    options.ExplainMisses = ExplainMisses;
    TProgressPace pace(SearchProgressInterval);
    options.Progress = [this, &pace](int rightIndex) {
        if (pace.CaptionDue()) {
            pace.CaptionStarts();
            setWindowTitle(QStringLiteral("Position: %1 of %2")
                               .arg(rightIndex)
                               .arg(lboxRight->Lines().Count()));
            repaint();
            pace.CaptionEnded();
        }
        if (SearchProgressHook)
            SearchProgressHook(rightIndex);
    };
    // The marks of the last run go, also when this one fails.
    RightMisses->Clear();
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::optional<TMissesShown> misses =
        FindDuplicates(*lboxLeft, *lboxRight, *Log, options, sinceStart);
    lblInpLeft->setText(QStringLiteral("Items left: %1").arg(lboxLeft->CountNonEmptyLines()));
    // The label is the list's name for screen readers.
    QAccessibleEvent renamed(lboxLeft, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    if (misses) {
        // A run whose misses nearly match nothing logs no more than the summary.
        if (!misses->Warning.isEmpty())
            Log->AddWarn(misses->Warning);
        RightMisses->Show(std::move(misses->Marks));
    }
}
