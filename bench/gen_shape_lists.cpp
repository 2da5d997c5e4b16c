// Writes two lists for timing twinsift-cli subtract beside awk, one shape at a time, without
// holding them in memory (300 million items take 8 GB). Every item is made from a number, so
// the right list can copy left items without keeping them; LF line breaks. The same arguments
// always give the same files.
//
// Shapes:
//   generated   e-mail-like items of about 25 bytes in mixed case; half of the right items are
//               copies of left items (some more than once), half are new
//   duplicates  both lists drawn from 1000 items only
//   prefix      "generated" behind a 40-byte prefix that every item shares
//   long        items of 200 to 400 bytes
//   mixedcase   "generated", with the letters of the right list's copies in another case
//
// Usage: gen_shape_lists <shape> <left count> <right count> <left file> <right file> [seed]

#include "bench/EmailItems.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A fixed generator, so that the files do not depend on the standard library.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed)
        : FState(seed) {}
    std::uint64_t Next() { return Mix(FState++); }
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }

private:
    std::uint64_t FState;
};

// The item made from number id.
void AppendItem(const std::string &shape, std::uint64_t seed, std::uint64_t id, std::string &text) {
    TRandom random(Mix(seed ^ Mix(id)));
    if (shape == "prefix")
        text += "customer.account.reference.region-west.";
    if (shape == "long") {
        const std::size_t words = 30 + random.Below(30);
        for (std::size_t w = 0; w < words; ++w) {
            AppendName(random, text, 3, 9);
            text += ' ';
        }
        text += std::to_string(id);
        return;
    }
    AppendEmail(random, text);
}

void FlipCase(TRandom &random, std::string &text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        char &c = text[i];
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && random.Below(3) == 0)
            c = static_cast<char>(c ^ 0x20);
    }
}

bool WriteList(const char *path, std::uint64_t count, const auto &itemOf) {
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::string text;
    bool written = true;
    for (std::uint64_t i = 0; i < count && written; ++i) {
        itemOf(i, text);
        text += '\n';
        if (text.size() >= (1 << 20)) {
            written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            text.clear();
        }
    }
    written = written && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <shape> <left count> <right count> <left> <right> [seed]\n",
                     argv[0]);
        return 2;
    }
    const std::string shape = argv[1];
    if (shape != "generated" && shape != "duplicates" && shape != "prefix" && shape != "long" &&
        shape != "mixedcase") {
        std::fprintf(stderr, "unknown shape %s\n", argv[1]);
        return 2;
    }
    const std::uint64_t leftCount = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t rightCount = std::strtoull(argv[3], nullptr, 10);
    const std::uint64_t seed = argc > 6 ? std::strtoull(argv[6], nullptr, 10) : 20240611;
    constexpr std::uint64_t Pool = 1000;

    // Left items are numbers 0 to leftCount - 1; right items copy one of them or are numbers
    // after them.
    const bool left = WriteList(argv[4], leftCount, [&](std::uint64_t i, std::string &text) {
        AppendItem(shape, seed, shape == "duplicates" ? Mix(seed + i) % Pool : i, text);
    });
    TRandom random(seed ^ 0x5151);
    const bool right = WriteList(argv[5], rightCount, [&](std::uint64_t, std::string &text) {
        if (shape == "duplicates") {
            AppendItem(shape, seed, random.Below(Pool), text);
        } else if (random.Below(2) == 0 && leftCount > 0) {
            const std::size_t from = text.size();
            AppendItem(shape, seed, random.Below(leftCount), text);
            if (shape == "mixedcase")
                FlipCase(random, text, from);
        } else {
            AppendItem(shape, seed, leftCount + random.Below(UINT64_MAX / 2), text);
        }
    });
    if (!left || !right) {
        std::perror("gen_shape_lists");
        return 1;
    }
    return 0;
}
