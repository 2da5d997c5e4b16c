#include "core/HugePages.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t HugePage = 2 << 20;
// Smaller buffers come from the ordinary heap, which reuses its pages.
constexpr std::size_t LargeBuffer = 1 << 20;

} // namespace

void AdviseHugePages([[maybe_unused]] const void *data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (address + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (address + bytes) & ~(HugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

void MapLargeAllocationsApart() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(LargeBuffer));
#endif
}

void *AllocateLarge(std::size_t bytes) {
    if (bytes < LargeBuffer)
        return ::operator new(bytes);
    const std::size_t size = (bytes + HugePage - 1) & ~(HugePage - 1);
    void *const data = std::aligned_alloc(HugePage, size);
    if (!data)
        throw std::bad_alloc();
    AdviseHugePages(data, size);
    return data;
}

void FreeLarge(void *data, std::size_t bytes) noexcept {
    if (bytes < LargeBuffer)
        ::operator delete(data);
    else
        std::free(data);
}
