// What "Find duplicates" tells of the right items it did not find, alone: the report of the
// items not found (core/MissReport.h), without and with their near misses, after the search,
// beside the search itself on the same lists. Two shapes of lists:
//   - the generated lists of the search benchmark: ASCII e-mail-like items, half of the right
//     items new, so that every other right item is unmatched and nearly matches nothing;
//   - names with accented, Cyrillic and Greek letters, made here: a third of the right items are
//     copies, a third new, and a third near misses of left items (blanks or invisible characters
//     at the ends, decomposed accents, other letter case), so that every left item not ASCII goes
//     through the Unicode normalizations.
//
// Usage: bench_near_misses [benchmark flags] <data folder> <count>...

#include "SearchBenchData.h"
#include "core/DuplicateSearch.h"
#include "core/MissReport.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

struct TLists {
    std::string name;
    std::string left;
    std::string right;
};

// xorshift64*, so that the lists are the same in every run.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed)
        : FState(seed) {}
    std::uint64_t Below(std::uint64_t bound) {
        FState ^= FState >> 12;
        FState ^= FState << 25;
        FState ^= FState >> 27;
        return (FState * 0x2545F4914F6CDD1DULL) % bound;
    }

private:
    std::uint64_t FState;
};

QString RandomName(TRandom &random) {
    static const char16_t *const Pieces[] = {u"an",
                                             u"Bj\u00F6rn",
                                             u"S\u00F8ren",
                                             u"\u00C9lo",
                                             u"ise",
                                             u"M\u00FCller",
                                             u"stra\u00DFe",
                                             u"\u0418\u0432\u0430\u043D",
                                             u"\u041F\u0435\u0442\u0440",
                                             u"\u039D\u03AF\u03BA\u03BF\u03C2",
                                             u"Fran\u00E7ois",
                                             u"kov\u00E1",
                                             u"Zo\u00EB",
                                             u"ma",
                                             u"ri",
                                             u"ton"};
    QString name;
    for (std::uint64_t n = 2 + random.Below(3); n > 0; --n)
        name += QString::fromUtf16(Pieces[random.Below(std::size(Pieces))]);
    return name + QString::number(random.Below(1000));
}

// A near miss of item: blanks or invisible characters at an end, decomposed accents, or another
// letter case.
QString NearMissOf(const QString &item, TRandom &random) {
    switch (random.Below(3)) {
    case 0:
        return random.Below(2) ? u'\u00A0' + item : item + QStringLiteral(" \u200B");
    case 1:
        return item.normalized(QString::NormalizationForm_D);
    default:
        return item.toUpper();
    }
}

std::unique_ptr<TLists> NamesWithNearMisses(std::size_t count) {
    TRandom random(20240611);
    std::vector<QString> left;
    left.reserve(count);
    auto lists = std::make_unique<TLists>();
    lists->name = "names/" + std::to_string(count);
    for (std::size_t i = 0; i < count; ++i) {
        left.push_back(RandomName(random));
        lists->left += left.back().toStdString() + "\r\n";
    }
    for (std::size_t i = 0; i < count; ++i) {
        const QString &copied = left[random.Below(count)];
        switch (random.Below(3)) {
        case 0:
            lists->right += copied.toStdString();
            break;
        case 1:
            lists->right += RandomName(random).toStdString() + "new";
            break;
        default:
            lists->right += NearMissOf(copied, random).toStdString();
        }
        lists->right += "\r\n";
    }
    return lists;
}

void Search(benchmark::State &state, const TLists *lists, bool caseSensitive) {
    for (auto _ : state) {
        TDuplicateSearch search(lists->left, lists->right, caseSensitive);
        search.Advance(SIZE_MAX);
        benchmark::DoNotOptimize(search.RemovedCount());
    }
}

// The report of the items not found alone, or with the near misses.
template <bool NearMisses>
void Report(benchmark::State &state, const TLists *lists, bool caseSensitive) {
    TDuplicateSearch search(lists->left, lists->right, caseSensitive);
    search.Advance(SIZE_MAX);
    std::size_t unmatched = 0;
    std::size_t nearMisses = 0;
    for (auto _ : state) {
        const TMissReport report = ReportMisses(search, NearMisses);
        unmatched = report.Unmatched.size();
        nearMisses = 0;
        for (const TMissReport::TExplained &explained : report.Explained)
            nearMisses += explained.Reason == TMissReport::TReason::NearMiss;
    }
    // A label, not counters: the CSV report wants the same counters in every benchmark.
    state.SetLabel(std::to_string(unmatched) + " not found, " + std::to_string(nearMisses) +
                   " near misses");
}

void Register(const TLists *lists) {
    for (const bool caseSensitive : {true, false}) {
        const std::string mode = caseSensitive ? "/sensitive" : "/insensitive";
        for (const auto &[what, run] : {std::pair{"Search/", &Search},
                                        {"NotFound/", &Report<false>},
                                        {"NearMisses/", &Report<true>}})
            benchmark::RegisterBenchmark((what + lists->name + mode).c_str(), run, lists,
                                         caseSensitive)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
}

} // namespace

int main(int argc, char *argv[]) {
    benchmark::Initialize(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [benchmark flags] <data folder> <count>...\n", argv[0]);
        return 2;
    }
    // A deque keeps every element where it is for the registered benchmarks.
    static std::deque<std::unique_ptr<TLists>> lists;
    for (int i = 2; i < argc; ++i) {
        lists.push_back(std::make_unique<TLists>(TLists{
            std::string("generated/") + argv[i], ReadListFile(ListPath(argv[1], "left", argv[i])),
            ReadListFile(ListPath(argv[1], "right", argv[i]))}));
        Register(lists.back().get());
        lists.push_back(NamesWithNearMisses(std::stoul(argv[i])));
        Register(lists.back().get());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
