// The program's operator new and delete: every buffer of a megabyte or more, also those of the
// text components we build on, lies on whole 2 MB pages (AllocateLarge). A fresh page costs a
// page fault when first written, and on a virtual machine a fault costs far more than the page's
// bytes: taking a hundred-megabyte log in 4 KB pages cost a text component more than half a
// second of faults, and the same buffer in 2 MB pages a fraction of it.
//
// Every block comes from malloc, so that delete is free whatever the size. Sanitizer builds keep
// the sanitizers' own operator new, which checks that new and delete are paired.

#include "core/HugePages.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWINSIFT_KEEP_STANDARD_NEW
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TWINSIFT_KEEP_STANDARD_NEW
#endif

#ifndef TWINSIFT_KEEP_STANDARD_NEW

namespace {

void *Allocate(std::size_t bytes, std::size_t alignment) {
    for (;;) {
        void *const data = TryAllocateLarge(bytes, alignment);
        if (data)
            return data;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void *AllocateOrNull(std::size_t bytes, std::size_t alignment) noexcept {
    try {
        return Allocate(bytes, alignment);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void *operator new(std::size_t bytes) {
    return Allocate(bytes, 0);
}
void *operator new[](std::size_t bytes) {
    return Allocate(bytes, 0);
}
void *operator new(std::size_t bytes, std::align_val_t alignment) {
    return Allocate(bytes, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t bytes, std::align_val_t alignment) {
    return Allocate(bytes, static_cast<std::size_t>(alignment));
}
void *operator new(std::size_t bytes, const std::nothrow_t &) noexcept {
    return AllocateOrNull(bytes, 0);
}
void *operator new[](std::size_t bytes, const std::nothrow_t &) noexcept {
    return AllocateOrNull(bytes, 0);
}
void *operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return AllocateOrNull(bytes, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t &) noexcept {
    return AllocateOrNull(bytes, static_cast<std::size_t>(alignment));
}

void operator delete(void *data) noexcept {
    std::free(data);
}
void operator delete[](void *data) noexcept {
    std::free(data);
}
void operator delete(void *data, std::size_t) noexcept {
    std::free(data);
}
void operator delete[](void *data, std::size_t) noexcept {
    std::free(data);
}
void operator delete(void *data, std::align_val_t) noexcept {
    std::free(data);
}
void operator delete[](void *data, std::align_val_t) noexcept {
    std::free(data);
}
void operator delete(void *data, std::size_t, std::align_val_t) noexcept {
    std::free(data);
}
void operator delete[](void *data, std::size_t, std::align_val_t) noexcept {
    std::free(data);
}
void operator delete(void *data, const std::nothrow_t &) noexcept {
    std::free(data);
}
void operator delete[](void *data, const std::nothrow_t &) noexcept {
    std::free(data);
}
void operator delete(void *data, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(data);
}
void operator delete[](void *data, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(data);
}

#endif
