#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// Asks for 2 MB pages on a large buffer before it is first written. Every page of a fresh buffer
// costs a page fault when first touched; with 4 KB pages a buffer of a hundred megabytes pays
// tens of thousands of them, and a lookup at random a TLB miss on almost every access.
void AdviseHugePages(const void *data, std::size_t bytes);

// Makes the pages of a buffer below a megabyte, which lies on 4 KB pages, before it is written
// whole: one call instead of a page fault for each page, which costs far more than its bytes on a
// virtual machine. A larger buffer lies on 2 MB pages, whose few faults the threads that write
// it share.
void PrefaultPages(void *data, std::size_t bytes);

// Gives the whole pages inside a buffer back to the system: what they held is gone, and they
// cost memory again only once written. For the unused room of a buffer that shrank in place.
void ReleasePages(void *data, std::size_t bytes);

// Makes every allocation from 1 MB on take pages of its own, which go back to the system when it
// is freed. A long list's texts and its history's steps come and go by tens of megabytes, the
// steps staying: the heap would raise its own threshold past a text's size and then keep the
// holes that freed texts leave between steps. For a program's start.
void MapLargeAllocationsApart();

// Memory for a buffer of bytes from malloc, aligned to alignment (0: malloc's own), or null: from
// 1 MB on, whole 2 MB pages of its own, so that even a buffer of a few megabytes costs a page
// fault for every 2 MB instead of every 4 KB. std::free releases it.
void *TryAllocateLarge(std::size_t bytes, std::size_t alignment = 0) noexcept;
// The same, throwing std::bad_alloc instead of giving null.
void *AllocateLarge(std::size_t bytes);
void FreeLarge(void *data) noexcept;

template <typename T> class THugePageAllocator {
public:
    using value_type = T;

    THugePageAllocator() = default;
    template <typename U> THugePageAllocator(const THugePageAllocator<U> &) noexcept {}

    T *allocate(std::size_t count) { return static_cast<T *>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T *data, std::size_t) noexcept { FreeLarge(data); }
    // Elements made without a value are left unwritten, as a table is written whole after: a
    // vector's count constructor and resize cost no pass over its memory.
    template <typename U> void construct(U *data) noexcept(noexcept(U())) {
        ::new (static_cast<void *>(data)) U;
    }
    template <typename U, typename... Arguments> void construct(U *data, Arguments &&...arguments) {
        ::new (static_cast<void *>(data)) U(std::forward<Arguments>(arguments)...);
    }

    friend bool operator==(const THugePageAllocator &, const THugePageAllocator &) { return true; }
};

// A vector for large tables: reserve its size before filling it, as every reallocation takes
// fresh pages.
template <typename T> using THugeVector = std::vector<T, THugePageAllocator<T>>;
