// The search engine alone on generated lists: indexing, the search in steps of 10 right items as
// the window takes them, and the remaining left text.
//
// Usage: bench_duplicate_search [benchmark flags] <data folder> <count>...

#include "SearchBenchData.h"
#include "core/DuplicateSearch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>

namespace {

struct TLists {
    std::string count;
    std::string left;
    std::string right;
};

void SearchLists(benchmark::State &state, const TLists *lists, bool caseSensitive) {
    size_t removed = 0;
    for (auto _ : state) {
        TDuplicateSearch search(lists->left, lists->right, caseSensitive);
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
        lists.push_back({argv[i], ReadListFile(ListPath(argv[1], "left", argv[i])),
                         ReadListFile(ListPath(argv[1], "right", argv[i]))});
        const TLists *loaded = &lists.back();
        for (const bool caseSensitive : {true, false})
            benchmark::RegisterBenchmark(("DuplicateSearch/" + loaded->count +
                                          (caseSensitive ? "/sensitive" : "/insensitive"))
                                             .c_str(),
                                         SearchLists, loaded, caseSensitive)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
