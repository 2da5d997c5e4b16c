#include "core/Utf8.h"

#include "core/ByteFold.h"

bool IsValidUtf8(std::string_view text) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (p < end) {
        // Four words at a time while they hold only ASCII, then one word, then a byte.
        while (end - p >= 32 && ((LoadWord(reinterpret_cast<const char *>(p)) |
                                  LoadWord(reinterpret_cast<const char *>(p + 8)) |
                                  LoadWord(reinterpret_cast<const char *>(p + 16)) |
                                  LoadWord(reinterpret_cast<const char *>(p + 24))) &
                                 HighBits) == 0)
            p += 32;
        while (end - p >= 8 && (LoadWord(reinterpret_cast<const char *>(p)) & HighBits) == 0)
            p += 8;
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (DecodeUtf8(p, end) == NotUtf8)
            return false;
    }
    return true;
}
