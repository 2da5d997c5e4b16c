// The text file codecs alone, on list files in every encoding: decoding a file into a list's
// text, encoding the text back, UTF-8 validation, and a plain copy of the same bytes as the
// measure of memory speed.
//
// Usage: bench_text_file_codec --write-list=<file> --lines=<count>
//        bench_text_file_codec [benchmark flags] --dir=<folder> --label=<name>
// --write-list writes a generated list in UTF-8 with LF breaks, from which the script makes the
// files of the other encodings with iconv. --dir names the folder holding utf8.txt (LF),
// utf8-bom.txt, utf16le.txt, utf16be.txt and cp1252.txt (CR LF), as run_codec_bench.sh writes.

#include "BenchStatistics.h"
#include "SearchBenchData.h"
#include "core/TextFileCodec.h"
#include "core/Utf8.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Names and places of e-mail-like items; a fifth of the names have letters that Windows-1252
// holds but ASCII does not, and now and then an item carries a price in euros.
const char *const Names[] = {"anna",
                             "bob",
                             "chlo\xC3\xA9",
                             "dmitri",
                             "ian",
                             "jo\xC3\xA3o",
                             "mar\xC3\xAD"
                             "a",
                             "s\xC3\xB8ren",
                             "zo\xC3\xAB",
                             "peter",
                             "lucas",
                             "mia",
                             "noah",
                             "emma",
                             "oliver"};
const char *const Domains[] = {"example.com", "example.org", "exemple.fr", "beispiel.de"};

std::string GenerateList(long lines) {
    std::mt19937 random(2024);
    std::string text;
    text.reserve(std::size_t(lines) * 26);
    for (long i = 0; i < lines; ++i) {
        text += Names[random() % std::size(Names)];
        text += '.';
        text += Names[random() % std::size(Names)];
        text += std::to_string(random() % 1000);
        text += '@';
        text += Domains[random() % std::size(Domains)];
        if (random() % 100 == 0)
            text += " 5 \xE2\x82\xAC";
        text += '\n';
    }
    return text;
}

void Report(benchmark::State &state, std::size_t bytes) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void Decode(benchmark::State &state, const std::string *file) {
    for (auto _ : state) {
        TDecodedText decoded = DecodeTextFile(*file);
        benchmark::DoNotOptimize(decoded.Text.data());
    }
    Report(state, file->size());
}

void Encode(benchmark::State &state, const TDecodedText *decoded) {
    const std::string_view text(decoded->Text.constData(), std::size_t(decoded->Text.size()));
    for (auto _ : state) {
        std::optional<QByteArray> bytes = EncodeTextFile(text, decoded->Format);
        benchmark::DoNotOptimize(bytes->data());
    }
    Report(state, text.size());
}

void Validate(benchmark::State &state, const std::string *file) {
    for (auto _ : state)
        benchmark::DoNotOptimize(IsValidUtf8(*file));
    Report(state, file->size());
}

void Copy(benchmark::State &state, const std::string *file) {
    std::string copy(file->size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), file->data(), file->size());
        benchmark::ClobberMemory();
    }
    Report(state, file->size());
}

void Configure(benchmark::internal::Benchmark *benchmark) {
    benchmark->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->ComputeStatistics("min", Minimum);
}

} // namespace

int main(int argc, char *argv[]) {
    benchmark::Initialize(&argc, argv);
    std::string writeList, dir, label = "list";
    long lines = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&](const char *name) {
            return argument.rfind(name, 0) == 0 ? argument.substr(std::strlen(name)) : "";
        };
        if (!value("--write-list=").empty())
            writeList = value("--write-list=");
        else if (!value("--lines=").empty())
            lines = std::stol(value("--lines="));
        else if (!value("--dir=").empty())
            dir = value("--dir=");
        else if (!value("--label=").empty())
            label = value("--label=");
        else {
            std::fprintf(stderr,
                         "usage: %s --write-list=<file> --lines=<count>\n"
                         "       %s [benchmark flags] --dir=<folder> --label=<name>\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    if (!writeList.empty()) {
        std::ofstream(writeList, std::ios::binary) << GenerateList(lines);
        return 0;
    }

    static const char *const names[] = {"utf8", "utf8-bom", "utf16le", "utf16be", "cp1252"};
    static std::string files[std::size(names)];
    static TDecodedText decoded[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        files[i] = ReadListFile(dir + "/" + names[i] + ".txt");
        decoded[i] = DecodeTextFile(files[i]);
        const std::string name = std::string(names[i]) + "/" + label;
        Configure(benchmark::RegisterBenchmark(("Decode/" + name).c_str(), Decode, &files[i]));
        Configure(benchmark::RegisterBenchmark(("Encode/" + name).c_str(), Encode, &decoded[i]));
    }
    Configure(benchmark::RegisterBenchmark(("ValidateUtf8/" + label).c_str(), Validate, &files[0]));
    Configure(benchmark::RegisterBenchmark(("Memcpy/" + label).c_str(), Copy, &files[0]));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
