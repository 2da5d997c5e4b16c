#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

// Work shared out over a few threads, for the engines that take whole lists.

// Items below which one thread does all the work: starting threads would cost more.
inline constexpr std::size_t ThreadedItems = 200000;

inline unsigned ThreadsFor(std::size_t items) {
    if (items < ThreadedItems)
        return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
}

// Runs work(thread) on threads threads and waits for all; an error of any of them is raised
// here once all have ended.
template <typename Work> void OnThreads(unsigned threads, Work &&work) {
    if (threads <= 1) {
        work(0U);
        return;
    }
    std::vector<std::exception_ptr> errors(threads);
    std::vector<std::thread> running;
    running.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t)
        running.emplace_back([&, t] {
            try {
                work(t);
            } catch (...) {
                errors[t] = std::current_exception();
            }
        });
    try {
        work(0U);
    } catch (...) {
        errors[0] = std::current_exception();
    }
    for (std::thread &thread : running)
        thread.join();
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
}

// The share of count items that thread t of threads takes: runs in order, so that the threads'
// results put one after another keep the order of the items.
inline std::pair<std::size_t, std::size_t> ShareOf(std::size_t count, unsigned t,
                                                   unsigned threads) {
    return {count * t / threads, count * (t + 1) / threads};
}
