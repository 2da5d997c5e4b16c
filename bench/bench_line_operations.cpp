// Whole-list operations on a list of a million items of about 25 bytes with 5 % duplicates:
// the byte-level engine alone, and the whole command on a shown list editor (read, work,
// replacement of the document and its repaint).
//
// Usage: bench_line_operations [benchmark flags] [--input=<file>]
//        bench_line_operations --write-input=<file>
// Without --input the list is generated into a temporary file and read back; --write-input only
// writes the generated list, so that other tools can be timed on the same file.

#include "bench/BenchStatistics.h"
#include "controls/memo/VexilMemo.h"
#include "core/LineOperations.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Sets the length of the generated list and the numerator of the items/s counter. The counter does
// not count the list's lines, so its figure holds for a list of this many items.
constexpr int ItemCount = 1000000;

// Deterministic items: mostly mixed-case letters, digits and blanks; some with accented
// letters; some with blanks or tabs around them for Trim; 5 % are earlier items again in
// another letter case.
std::string GenerateList() {
    // 70 characters, four of them blanks, so about one draw in 17 gives a blank inside an item.
    static const std::string Plain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789    .-_@";
    // Strings rather than chars, because each of these letters takes two bytes in UTF-8.
    static const std::vector<std::string> Accented = {"é", "É", "ü", "Ü", "ß", "ç"};
    // The fixed seed and plain modulo draws give the same list on every run; adding, dropping or
    // reordering a draw changes all items after it.
    std::mt19937 rng(20241216);
    std::vector<std::string> items;
    items.reserve(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        // i > 0 comes first because the first item has no earlier one to copy, and items.size()
        // would be a zero divisor.
        if (i > 0 && rng() % 100 < 5) {
            std::string again = items[rng() % items.size()];
            // Raises about half of the ASCII lower-case letters. The bytes of accented letters lie
            // outside a to z and stay whole.
            for (char &c : again) {
                if (rng() % 2 && c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            }
            items.push_back(std::move(again));
            continue;
        }
        std::string item;
        // 20 to 30 bytes. A two-byte letter drawn at 29 of 30 ends the item at 31.
        const int length = 20 + static_cast<int>(rng() % 11);
        while (static_cast<int>(item.size()) < length) {
            if (rng() % 100 == 0)
                item += Accented[rng() % Accented.size()];
            else
                item += Plain[rng() % Plain.size()];
        }
        // Added after the length is reached, so about a tenth of the new items grow by two or
        // three bytes.
        if (rng() % 10 == 0)
            item = (rng() % 2 ? "  " : "\t") + item + " ";
        items.push_back(std::move(item));
    }
    std::string text;
    for (const std::string &item : items)
        text += item + "\r\n";
    return text;
}

// QSaveFile puts the data in place only on commit(), so a failed or short write leaves an existing
// file at the path as it was.
bool WriteFile(const QString &path, const std::string &text) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size()) &&
           file.commit();
}

// A file that cannot be opened gives the same empty string as an empty one; main stops on either.
std::string ReadFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The one list shared by all the benchmarks. main fills it before running them, and they only read
// it.
std::string &List() {
    static std::string list;
    return list;
}

QCollator CaseInsensitiveCollator(const QLocale &locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void SetItemCounter(benchmark::State &state) {
    state.counters["items/s"] =
        benchmark::Counter(ItemCount, benchmark::Counter::kIsIterationInvariantRate);
}

void EngineRemoveDuplicates(benchmark::State &state) {
    for (auto _ : state) {
        const TDeduplicatedItems result = RemoveDuplicateItems(List());
        benchmark::DoNotOptimize(result.Text.data());
        // Assigned, not added up, so it stays the count of a single pass.
        state.counters["removed"] = result.Removed;
    }
    SetItemCounter(state);
}

void EngineSortLines(benchmark::State &state, const QLocale &locale) {
    // Built before the loop, so its setup is not timed.
    const QCollator collator = CaseInsensitiveCollator(locale);
    for (auto _ : state) {
        const std::string sorted = SortItems(List(), collator);
        benchmark::DoNotOptimize(sorted.data());
    }
    SetItemCounter(state);
}

void EngineTrim(benchmark::State &state) {
    for (auto _ : state) {
        const std::string trimmed = TrimItems(List());
        benchmark::DoNotOptimize(trimmed.data());
    }
    SetItemCounter(state);
}

template <typename Command>
void OnControl(benchmark::State &state, TVexilMemo &memo, const Command &command) {
    for (auto _ : state) {
        state.PauseTiming();
        // The command changes the document, so each iteration starts from the full list again.
        // Events the replacement queued are handled while the clock is stopped.
        memo.Lines().ReplaceUtf8(List());
        QApplication::processEvents();
        state.ResumeTiming();
        command(memo);
    }
    SetItemCounter(state);
}

void ControlRemoveDuplicates(benchmark::State &state, TVexilMemo *memo) {
    OnControl(state, *memo,
              [](TVexilMemo &memo) { benchmark::DoNotOptimize(memo.RemoveDuplicates()); });
}

// The default locale stays set after the run, so each sort benchmark sets its own and does not
// depend on the order they run in.
void ControlSortLines(benchmark::State &state, TVexilMemo *memo, const QLocale &locale) {
    // The control sorts by the user's locale.
    QLocale::setDefault(locale);
    OnControl(state, *memo, [](TVexilMemo &memo) { memo.SortLines(); });
}

void ControlTrim(benchmark::State &state, TVexilMemo *memo) {
    OnControl(state, *memo, [](TVexilMemo &memo) { memo.Trim(); });
}

} // namespace

int main(int argc, char *argv[]) {
    // Takes the library's own flags out of argv, so the loop below meets only the rest and can
    // reject unknown ones.
    benchmark::Initialize(&argc, argv);
    QString input;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith("--write-input=")) {
            // Everything after the first '=', so a path such as a=b.txt stays whole.
            const QString path = argument.section('=', 1);
            if (!WriteFile(path, GenerateList())) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            return 0;
        }
        if (argument.startsWith("--input="))
            input = argument.section('=', 1);
        else {
            std::fprintf(stderr,
                         "usage: %s [benchmark flags] [--input=<file>]\n"
                         "       %s --write-input=<file>\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    // Must come before QApplication, which picks its platform on construction. A platform already
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (input.isEmpty()) {
        QTemporaryFile file;
        if (!file.open() || !WriteFile(file.fileName(), GenerateList())) {
            std::fprintf(stderr, "cannot write a temporary file\n");
            return 1;
        }
        // Read by name, since the save replaced the file behind the open handle. The temporary
        // file is removed at the end of this block, when the list is already in memory.
        List() = ReadFile(file.fileName());
    } else {
        List() = ReadFile(input);
    }
    if (List().empty()) {
        std::fprintf(stderr, "no items to work on\n");
        return 1;
    }

    // A shown list editor of a usual size, word wrap on as in the window.
    TVexilMemo memo;
    memo.resize(400, 600);
    memo.show();
    QApplication::processEvents();

    const QLocale c = QLocale::c();
    const QLocale enUs("en_US");
    // One iteration per repetition instead of a number chosen by the library; "min" is then taken
    // over the repetitions.
    const auto configure = [](benchmark::internal::Benchmark *benchmark) {
        benchmark->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->ComputeStatistics("min", Minimum);
    };
    configure(benchmark::RegisterBenchmark("Engine/RemoveDuplicates", EngineRemoveDuplicates));
    configure(benchmark::RegisterBenchmark("Engine/SortLines/C", EngineSortLines, c));
    configure(benchmark::RegisterBenchmark("Engine/SortLines/en_US", EngineSortLines, enUs));
    configure(benchmark::RegisterBenchmark("Engine/Trim", EngineTrim));
    // The memo goes in as a pointer because registration stores its arguments; it has to live
    // until the benchmarks have run.
    configure(
        benchmark::RegisterBenchmark("Control/RemoveDuplicates", ControlRemoveDuplicates, &memo));
    configure(benchmark::RegisterBenchmark("Control/SortLines/C", ControlSortLines, &memo, c));
    configure(
        benchmark::RegisterBenchmark("Control/SortLines/en_US", ControlSortLines, &memo, enUs));
    configure(benchmark::RegisterBenchmark("Control/Trim", ControlTrim, &memo));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
