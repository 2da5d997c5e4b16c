// The log on a shown view in the offscreen platform: a million lines appended in one bulk
// insertion, 100k single AddInfo calls with AutoScroll on, SaveAsRtf and AppendToFile of a
// million-line log in all kinds, and the in-memory log taking in, joining and filtering a
// million tagged lines.
//
// Usage: bench_log [benchmark flags]

#include "bench/BenchStatistics.h"
#include "controls/log/RamLog.h"
#include "core/TaggedLog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <string>

namespace {

constexpr int LineCount = 1000000;
constexpr int SingleCalls = 100000;

QString Message(int i) {
    return QStringLiteral("Removed item number %1 from the list").arg(i);
}

// A million plain lines, as "Find duplicates" writes removed items.
const std::string &BulkLines() {
    static const std::string text = [] {
        std::string lines;
        for (int i = 0; i < LineCount; ++i) {
            lines += Message(i).toStdString();
            lines += "\r\n";
        }
        return lines;
    }();
    return text;
}

// A million tagged lines, every kind in turn.
const QString &TaggedData() {
    static const QString data = [] {
        static const char16_t kinds[] = {u'3', u'5', u'6', u'b', u'2', u'7', u'4', u'1'};
        TTaggedLines lines;
        for (int i = 0; i < LineCount; ++i)
            lines.Append(TaggedLine(kinds[i % 8], Message(i)));
        return lines.Joined();
    }();
    return data;
}

struct TFixture {
    QWidget Window;
    TRichLog *Log = nullptr;
    QTemporaryDir Folder;

    TFixture() {
        auto *layout = new QVBoxLayout(&Window);
        Log = new TRichLog(&Window);
        // As the window's log pane: a vertical scroll bar only.
        Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Log->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0UL);
        layout->addWidget(Log);
        Window.resize(222, 600);
        Window.show();
        QApplication::processEvents();
    }

    void Reset() {
        Log->Clear();
        QApplication::processEvents();
    }

    // A million lines, each in a colour of its own: past the styles there are, colours are
    // held by an indicator.
    void FillWithDistinctColours() {
        Reset();
        for (int i = 0; i < LineCount; ++i)
            Log->AddColorMsg(Message(i), TColor(i * 17 & 0xFFFFFF));
        QApplication::processEvents();
    }

    // Every kind of line, as the levelled operations add them.
    void FillWithAllKinds() {
        Reset();
        Log->SetVerbosity(1);
        TRamLog ram;
        ram.RichLog = Log;
        ram.SetData(TaggedData());
        QApplication::processEvents();
    }
};

TFixture *Fixture = nullptr;

void SetLineCounter(benchmark::State &state, int lines) {
    state.counters["lines/s"] =
        benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
}

void BulkAppend(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture->Reset();
        state.ResumeTiming();
        Fixture->Log->Lines().AddUtf8(BulkLines());
        QApplication::processEvents();
    }
    SetLineCounter(state, LineCount);
}

void SingleAddInfo(benchmark::State &state) {
    TRichLog &log = *Fixture->Log;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture->Reset();
        log.SetAutoScroll(true);
        state.ResumeTiming();
        for (int i = 0; i < SingleCalls; ++i)
            log.AddInfo(Message(i));
        // The queued scroll and the repaint.
        QApplication::processEvents();
    }
    SetLineCounter(state, SingleCalls);
}

void SaveAsRtf(benchmark::State &state) {
    const QString path = Fixture->Folder.filePath(QStringLiteral("log.rtf"));
    for (auto _ : state)
        Fixture->Log->SaveAsRtf(path);
    SetLineCounter(state, LineCount);
}

void AppendToFile(benchmark::State &state) {
    const QString path = Fixture->Folder.filePath(QStringLiteral("log.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        Fixture->Log->AppendToFile(path);
    }
    SetLineCounter(state, LineCount);
}

void RamLogTakeInAndRead(benchmark::State &state) {
    const QString &data = TaggedData();
    for (auto _ : state) {
        TRamLog ram;
        ram.AssignData(data);
        const QString text = ram.Text();
        const QString errors = ram.GetErrors();
        benchmark::DoNotOptimize(text.size() + errors.size());
    }
    SetLineCounter(state, LineCount);
}

void Register() {
    const auto timed = [](benchmark::internal::Benchmark *bench) {
        bench->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->ComputeStatistics("min", Minimum);
    };
    timed(benchmark::RegisterBenchmark("View/BulkAppend1M", BulkAppend));
    timed(benchmark::RegisterBenchmark("View/AddInfo100k", SingleAddInfo));
    // The two file operations work on a million lines in every kind, one AddX call each
    // (replayed from an in-memory log); the counters are the same in every run for the CSV.
    timed(benchmark::RegisterBenchmark("View/FillAllKinds1M", [](benchmark::State &state) {
        for (auto _ : state)
            Fixture->FillWithAllKinds();
        SetLineCounter(state, LineCount);
    }));
    timed(benchmark::RegisterBenchmark("View/SaveAsRtf1M", SaveAsRtf));
    timed(benchmark::RegisterBenchmark("View/AppendToFile1M", AppendToFile));
    timed(benchmark::RegisterBenchmark("View/FillDistinctColours1M", [](benchmark::State &state) {
        for (auto _ : state)
            Fixture->FillWithDistinctColours();
        SetLineCounter(state, LineCount);
    }));
    timed(benchmark::RegisterBenchmark("View/SaveAsRtfDistinctColours1M", SaveAsRtf));
    timed(benchmark::RegisterBenchmark("RamLog/AssignDataTextGetErrors1M", RamLogTakeInAndRead));
}

} // namespace

int main(int argc, char *argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TFixture fixture;
    Fixture = &fixture;
    BulkLines();
    TaggedData();
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture = nullptr;
    return 0;
}
