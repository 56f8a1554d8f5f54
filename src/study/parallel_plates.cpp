/*
 * Spreads numbered calls over several threads that draw their next number from one shared atomic
 * counter. The calling thread works too, and joins the others before returning, since they use its
 * local variables by reference.
 */
#include "study/parallel_plates.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace luminex {

unsigned threadsFor(unsigned jobs) {
    if (jobs != 0) {
        return jobs;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

void forEachPlate(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto drain = [&]() {
        // The atomic increment hands each k to just one thread.
        for (std::size_t k = next++; k < count; k = next++) {
            work(k);
        }
    };
    const std::size_t threads = std::min<std::size_t>(threadsFor(jobs), count);
    std::vector<std::thread> started;
    // Starts at 1 because the calling thread is the first worker: 4 jobs start 3 threads.
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            started.emplace_back(drain);
        } catch (const std::system_error&) {
            break;  // fewer threads: the ones started and this one share the plates
        }
    }
    drain();
    for (std::thread& thread : started) {
        thread.join();
    }
}

}  // namespace luminex
