#include "core/HugePages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace {

constexpr std::size_t HugePage = 2 << 20;
// Smaller buffers come from the ordinary heap, which reuses its pages.
constexpr std::size_t LargeBuffer = 1 << 20;

#if __has_include(<sys/mman.h>)
// Gives advice on the pages of page bytes that lie wholly within bytes from data, or with
// covering on every page that holds some of them.
void AdvisePages(const void *data, std::size_t bytes, std::uintptr_t page, int advice,
                 bool covering) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (covering ? address : address + page - 1) & ~(page - 1);
    const std::uintptr_t end =
        (covering ? address + bytes + page - 1 : address + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, advice);
}

std::uintptr_t PageSize() {
    return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
}
#endif

} // namespace

void AdviseHugePages([[maybe_unused]] const void *data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    AdvisePages(data, bytes, HugePage, MADV_HUGEPAGE, false);
#endif
}

void PrefaultPages([[maybe_unused]] void *data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Older kernels refuse it; the pages then come one fault at a time.
    if (bytes < LargeBuffer)
        AdvisePages(data, bytes, PageSize(), MADV_POPULATE_WRITE, true);
#endif
}

void ReleasePages([[maybe_unused]] void *data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_DONTNEED
    AdvisePages(data, bytes, PageSize(), MADV_DONTNEED, false);
#endif
}

void MapLargeAllocationsApart() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(LargeBuffer));
#endif
}

void *TryAllocateLarge(std::size_t bytes, std::size_t alignment) noexcept {
    if (bytes < LargeBuffer) {
        if (alignment <= alignof(std::max_align_t))
            return std::malloc(bytes ? bytes : 1);
        // aligned_alloc wants a size that is a multiple of the alignment.
        return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    }
    const std::size_t size = (bytes + HugePage - 1) & ~(HugePage - 1);
    if (size < bytes)
        return nullptr;
    void *const data = std::aligned_alloc(alignment > HugePage ? alignment : HugePage, size);
    if (data)
        AdviseHugePages(data, size);
    return data;
}

void *AllocateLarge(std::size_t bytes) {
    void *const data = TryAllocateLarge(bytes);
    if (!data)
        throw std::bad_alloc();
    return data;
}

void FreeLarge(void *data) noexcept {
    std::free(data);
}
