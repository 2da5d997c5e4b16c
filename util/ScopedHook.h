#pragma once

#include <utility>

// Installs a hook through its setter (one that returns the hook it replaces) for the lifetime
// of the guard, and puts the previous hook back afterwards. Tests use it to put a recording
// stand-in where a platform service would otherwise be called.
template <typename Hook, Hook (*Install)(Hook)> class TScopedHook final {
public:
    explicit TScopedHook(Hook hook)
        : FPrevious(Install(std::move(hook))) {}
    ~TScopedHook() { Install(std::move(FPrevious)); }
    TScopedHook(const TScopedHook &) = delete;
    TScopedHook &operator=(const TScopedHook &) = delete;

private:
    Hook FPrevious;
};
