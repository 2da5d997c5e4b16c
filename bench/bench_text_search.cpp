// The list editor's text search and line lookups on a list of a million items: the byte-level
// search engine alone, and whole calls on a shown list editor (word wrap on, as in the window).
//
// Usage: bench_text_search --input=<list file> [--needle=<text>] [--frequent=<text>]
//                          [benchmark flags]
// The needle is looked for without success; the frequent text is stepped through match by
// match until the search wraps.

#include "BenchStatistics.h"
#include "SearchBenchData.h"
#include "controls/memo/VexilMemo.h"
#include "core/ByteView.h"
#include "core/TextSearch.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct TInput {
    std::string List;
    QString Needle = QStringLiteral("nobody.at.all@nowhere.example");
    QString Frequent = QStringLiteral("@INBOX.");
};

TInput &Input() {
    static TInput input;
    return input;
}

void EngineFindNothing(benchmark::State &state, bool ignoreCase) {
    const QByteArray needle = Input().Needle.toUtf8();
    for (auto _ : state) {
        const std::size_t at = FindBytes(Input().List, 0, View(needle), ignoreCase);
        if (at != NotFound)
            state.SkipWithError("the needle is in the list");
        benchmark::DoNotOptimize(at);
    }
}

void EngineStepThroughMatches(benchmark::State &state) {
    const QByteArray needle = Input().Frequent.toUtf8();
    for (auto _ : state) {
        int matches = 0;
        for (std::size_t at = FindBytes(Input().List, 0, View(needle), true); at != NotFound;
             at = FindBytes(Input().List, at + std::size_t(needle.size()), View(needle), true))
            ++matches;
        state.SetLabel(std::to_string(matches) + " matches");
    }
}

// A text of one letter and a needle that fits it at both ends everywhere but not in its middle:
// the worst case for a search that checks candidates one by one.
void EngineNearMissesEverywhere(benchmark::State &state) {
    const std::string text(Input().List.size(), 'a');
    const std::string needle = std::string(20, 'a') + "b" + std::string(20, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(FindBytes(text, 0, needle, true));
}

void ControlSearchNothing(benchmark::State &state, TVexilMemo *memo, TSearchOptions options,
                          bool fromTheMiddle) {
    memo->SearchOptions = options;
    const int start = fromTheMiddle ? memo->LineToCharNo(memo->Lines().Count() / 2) : 0;
    for (auto _ : state) {
        state.PauseTiming();
        memo->SetSelStart(start);
        state.ResumeTiming();
        if (memo->Search(Input().Needle))
            state.SkipWithError("the needle is in the list");
    }
}

void ControlStepThroughMatches(benchmark::State &state, TVexilMemo *memo) {
    memo->SearchOptions = soIgnoreCase | soWrap;
    for (auto _ : state) {
        state.PauseTiming();
        memo->SetSelStart(0);
        state.ResumeTiming();
        int matches = 0;
        int last = -1;
        // Until the search wraps to the first match again.
        while (memo->Search(Input().Frequent) && memo->SelStart() > last) {
            last = memo->SelStart();
            ++matches;
        }
        state.SetLabel(std::to_string(matches) + " matches");
    }
}

// One call per iteration on a line among the last hundred thousand, never the same one twice
// running, so that no line layout is reused.
template <typename Call>
void ControlNearTheEnd(benchmark::State &state, TVexilMemo *memo, Call call) {
    const int lines = memo->Buffer().LineCount();
    const int span = std::min(lines, 100000);
    int step = 0;
    for (auto _ : state) {
        call(*memo, lines - 1 - (step * 997) % span);
        ++step;
    }
}

// The first character position asked for after the list was filled: large edits drop the
// UTF-16 line index, and this call builds it again.
void ControlFirstLineToCharNoAfterAFill(benchmark::State &state, TVexilMemo *memo) {
    for (auto _ : state) {
        state.PauseTiming();
        memo->Lines().ReplaceUtf8(Input().List);
        QApplication::processEvents();
        const int line = memo->Buffer().LineCount() - 5;
        state.ResumeTiming();
        benchmark::DoNotOptimize(memo->LineToCharNo(line));
    }
}

} // namespace

int main(int argc, char *argv[]) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith("--input=")) {
            Input().List = ReadListFile(argument.section('=', 1).toStdString());
        } else if (argument.startsWith("--needle=")) {
            Input().Needle = argument.section('=', 1);
        } else if (argument.startsWith("--frequent=")) {
            Input().Frequent = argument.section('=', 1);
        } else {
            std::fprintf(stderr,
                         "usage: %s --input=<list file> [--needle=<text>] "
                         "[--frequent=<text>] [benchmark flags]\n",
                         argv[0]);
            return 2;
        }
    }
    if (Input().List.empty()) {
        std::fprintf(stderr, "no list to search (--input=<file>)\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // A shown list editor of a usual size, word wrap on as in the window.
    TVexilMemo memo;
    memo.resize(400, 600);
    memo.show();
    memo.Lines().ReplaceUtf8(Input().List);
    QApplication::processEvents();

    const auto whole = [](benchmark::internal::Benchmark *benchmark) {
        benchmark->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->ComputeStatistics("min", Minimum);
    };
    const auto single = [](benchmark::internal::Benchmark *benchmark) {
        benchmark->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics("min", Minimum);
    };
    whole(benchmark::RegisterBenchmark("Engine/FindNothing/IgnoreCase", EngineFindNothing, true));
    whole(benchmark::RegisterBenchmark("Engine/FindNothing/Exact", EngineFindNothing, false));
    whole(benchmark::RegisterBenchmark("Engine/StepThroughMatches", EngineStepThroughMatches));
    whole(benchmark::RegisterBenchmark("Engine/NearMissesEverywhere", EngineNearMissesEverywhere));
    whole(benchmark::RegisterBenchmark("Control/SearchNothing/IgnoreCase", ControlSearchNothing,
                                       &memo, soIgnoreCase | soWrap, false));
    whole(benchmark::RegisterBenchmark("Control/SearchNothing/Exact", ControlSearchNothing, &memo,
                                       TSearchOptions(soWrap), false));
    whole(benchmark::RegisterBenchmark("Control/SearchNothing/FromTheMiddle", ControlSearchNothing,
                                       &memo, soIgnoreCase | soWrap, true));
    whole(benchmark::RegisterBenchmark("Control/StepThroughMatches", ControlStepThroughMatches,
                                       &memo));
    single(benchmark::RegisterBenchmark(
        "Control/LineToCharNo/NearTheEnd", ControlNearTheEnd<void (*)(TVexilMemo &, int)>, &memo,
        [](TVexilMemo &m, int line) { benchmark::DoNotOptimize(m.LineToCharNo(line)); }));
    single(benchmark::RegisterBenchmark(
        "Control/CharToLine/NearTheEnd", ControlNearTheEnd<void (*)(TVexilMemo &, int)>, &memo,
        [](TVexilMemo &m, int line) {
            benchmark::DoNotOptimize(m.CharToLine(m.LineToCharNo(line) + 3));
        }));
    single(benchmark::RegisterBenchmark("Control/SelectLine/NearTheEnd",
                                        ControlNearTheEnd<void (*)(TVexilMemo &, int)>, &memo,
                                        [](TVexilMemo &m, int line) { m.SelectLine(line); }));
    single(benchmark::RegisterBenchmark("Control/SelStart/NearTheEnd",
                                        ControlNearTheEnd<void (*)(TVexilMemo &, int)>, &memo,
                                        [](TVexilMemo &m, int line) {
                                            m.SetSelStart(m.LineToCharNo(line) + 1);
                                            benchmark::DoNotOptimize(m.SelStart());
                                        }));
    whole(benchmark::RegisterBenchmark("Control/LineToCharNo/FirstAfterAFill",
                                       ControlFirstLineToCharNoAfterAFill, &memo));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
