// The first edits of a list's text store on a text of many lines: a line added at the top, one at
// the end, a character typed at the top again; the time of each and what the process holds
// after it. The line starts of a text of hundreds of millions of lines take gigabytes: an edit
// must not copy them.
//
// Usage: bench_text_store_edits <lines>

#include "core/TextBuffer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

long ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

template <typename Edit> void Timed(const char *what, Edit edit) {
    const auto start = std::chrono::steady_clock::now();
    edit();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("TextStore: %s %lld ms, RSS %ld MB\n", what, static_cast<long long>(ms),
                ResidentMb());
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <lines>\n", argv[0]);
        return 2;
    }
    const long lines = std::atol(argv[1]);
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 3);
    for (long i = 0; i < lines; ++i)
        text += "x\r\n";
    TTextBuffer buffer;
    Timed("text taken over", [&] { buffer.Assign(std::move(text)); });
    std::printf("TextStore: %d lines, %zu MB of text\n", buffer.LineCount(), buffer.Size() >> 20);
    Timed("a line added at the top", [&] { buffer.Replace(0, 0, "new\r\n"); });
    Timed("a line added at the end",
          [&] { buffer.Replace(buffer.Size(), buffer.Size(), "\r\nlast"); });
    Timed("a character typed at the top", [&] { buffer.Replace(1, 1, "y"); });
    return buffer.LineCount() == lines + 3 ? 0 : 1;
}
