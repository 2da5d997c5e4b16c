// Writes two lists for timing "Find duplicates": e-mail-like items of about 25 bytes in mixed
// case, CR LF line breaks; half of the right items are copies of left items, the other half are
// new. The same count and seed always give the same files.
//
// Usage: gen_search_lists <count> <left file> <right file> [seed]

#include "bench/EmailItems.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// xorshift64*: a fixed generator, so the files do not depend on the standard library.
class TRandom {
public:
    explicit TRandom(uint64_t seed)
        : FState(seed ? seed : 1) {}

    uint64_t Next() {
        FState ^= FState >> 12;
        FState ^= FState << 25;
        FState ^= FState >> 27;
        return FState * 0x2545F4914F6CDD1DULL;
    }
    // In [0, bound).
    uint64_t Below(uint64_t bound) { return Next() % bound; }

private:
    uint64_t FState;
};

void AppendNewItem(TRandom &random, std::string &text) {
    AppendEmail(random, text);
    text += "\r\n";
}

bool WriteFile(const char *path, const std::string &text) {
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <count> <left file> <right file> [seed]\n", argv[0]);
        return 2;
    }
    const auto count = static_cast<size_t>(std::strtoull(argv[1], nullptr, 10));
    TRandom random(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 20240611);
    // The left list as one text with the start of every item, so that a copy costs no lookup.
    std::string left;
    left.reserve(count * 28);
    std::vector<size_t> starts;
    starts.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        starts.push_back(left.size());
        AppendNewItem(random, left);
    }
    starts.push_back(left.size());
    std::string right;
    right.reserve(count * 28);
    for (size_t i = 0; i < count; ++i) {
        if (random.Below(2) == 0) {
            const size_t copied = random.Below(count);
            right.append(left, starts[copied], starts[copied + 1] - starts[copied]);
        } else {
            AppendNewItem(random, right);
        }
    }
    if (!WriteFile(argv[2], left) || !WriteFile(argv[3], right)) {
        std::perror("gen_search_lists");
        return 1;
    }
    return 0;
}
