// Text helpers run over whole lists of millions of lines: their time must grow linearly with the
// text. Each benchmark runs at 1, 4 and 10 M code units and fits the complexity.

#include "util/TextUtils.h"

#include <benchmark/benchmark.h>

namespace {

// A list of numbered items, CR LF after each.
QString ListText(qsizetype size) {
    QString text;
    text.reserve(size + 32);
    for (int item = 0; text.size() < size; ++item)
        text += QStringLiteral("Item number %1\r\n").arg(item);
    text.truncate(size);
    return text;
}

void Finish(benchmark::State &state, qsizetype size) {
    state.SetComplexityN(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * size * int64_t(sizeof(QChar)));
}

// Every position matches all of the sub-text but its last character: the worst case of a
// naive search.
void PosInsensitiveNearMisses(benchmark::State &state) {
    const qsizetype size = state.range(0);
    const QString text(size, u'a');
    const QString subText = QString(1000, u'A') + u'b';
    for (auto _ : state)
        benchmark::DoNotOptimize(PosInsensitive(subText, text));
    Finish(state, size);
}

void PosInsensitiveInList(benchmark::State &state) {
    const qsizetype size = state.range(0);
    const QString text = ListText(size) + QStringLiteral("Last ITEM");
    const QString subText = QStringLiteral("last item");
    for (auto _ : state)
        benchmark::DoNotOptimize(PosInsensitive(subText, text));
    Finish(state, size);
}

void ReplaceLineBreaksInList(benchmark::State &state) {
    const qsizetype size = state.range(0);
    const QString text = ListText(size);
    const QString separator = QStringLiteral(", ");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceLineBreaks(text, separator));
    Finish(state, size);
}

// Nothing but tokens: every step of the conversion replaces all the way through.
void CrlfToLineBreakAllTokens(benchmark::State &state) {
    const qsizetype size = state.range(0);
    const QString token = QStringLiteral(" CRLF  ");
    const QString text = token.repeated(size / token.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(CrlfToLineBreak(text));
    Finish(state, size);
}

void CrlfToLineBreakInList(benchmark::State &state) {
    const qsizetype size = state.range(0);
    const QString text = ListText(size).replace(QStringLiteral("\r\n"), QStringLiteral("CRLF "));
    for (auto _ : state)
        benchmark::DoNotOptimize(CrlfToLineBreak(text));
    Finish(state, size);
}

void Sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Arg(1 << 20)->Arg(4 << 20)->Arg(10 << 20);
    benchmark->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK(PosInsensitiveNearMisses)->Apply(Sizes);
BENCHMARK(PosInsensitiveInList)->Apply(Sizes);
BENCHMARK(ReplaceLineBreaksInList)->Apply(Sizes);
BENCHMARK(CrlfToLineBreakAllTokens)->Apply(Sizes);
BENCHMARK(CrlfToLineBreakInList)->Apply(Sizes);

BENCHMARK_MAIN();
