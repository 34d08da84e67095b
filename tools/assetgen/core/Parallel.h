#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace assetgen {

/// Runs work(i) for i in [0, count) on a few threads. Items must be independent (each writes
/// only its own result slot), so the outcome does not depend on scheduling.
template <typename Work>
void parallelFor(std::size_t count, Work work) {
    std::size_t threads = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        });
    for (std::thread& thread : pool) thread.join();
}

}  // namespace assetgen
