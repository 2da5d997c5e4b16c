// The search engine alone on generated lists: indexing, the search in steps of 10 right items as
// the window takes them, and the remaining left text; once finding the lines itself, as the
// command line has it, and once given the lines, as the window has them from its lists.
//
// Usage: bench_duplicate_search [benchmark flags] <data folder> <count>...

#include "SearchBenchData.h"
#include "core/DuplicateSearch.h"
#include "core/TextBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>

namespace {

struct TLists {
    std::string count;
    TTextBuffer left;
    TTextBuffer right;
};

void SearchLists(benchmark::State &state, const TLists *lists, bool caseSensitive,
                 bool linesGiven) {
    const std::string_view left = lists->left.Text();
    const std::string_view right = lists->right.Text();
    size_t removed = 0;
    for (auto _ : state) {
        TDuplicateSearch search = linesGiven
                                      ? TDuplicateSearch(left, lists->left.LineBreaks(), right,
                                                         lists->right.LineBreaks(), caseSensitive)
                                      : TDuplicateSearch(left, right, caseSensitive);
        while (!search.Finished())
            search.Advance(10);
        const std::string remaining = search.RemainingLeft();
        benchmark::DoNotOptimize(remaining.data());
        benchmark::DoNotOptimize(search.LogText().data());
        removed = search.RemovedCount();
    }
    state.counters["removed"] = static_cast<double>(removed);
    state.counters["rightItems/s"] =
        benchmark::Counter(std::stod(lists->count), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char *argv[]) {
    benchmark::Initialize(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [benchmark flags] <data folder> <count>...\n", argv[0]);
        return 2;
    }
    // Loaded once; a deque keeps every element where it is for the registered benchmarks.
    static std::deque<TLists> lists;
    for (int i = 2; i < argc; ++i) {
        lists.push_back({argv[i], TTextBuffer(ReadListFile(ListPath(argv[1], "left", argv[i]))),
                         TTextBuffer(ReadListFile(ListPath(argv[1], "right", argv[i])))});
        const TLists *loaded = &lists.back();
        for (const bool linesGiven : {false, true})
            for (const bool caseSensitive : {true, false})
                benchmark::RegisterBenchmark(("DuplicateSearch/" + loaded->count +
                                              (caseSensitive ? "/sensitive" : "/insensitive") +
                                              (linesGiven ? "/lines" : ""))
                                                 .c_str(),
                                             SearchLists, loaded, caseSensitive, linesGiven)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
