#ifndef LUMINEX_PREP_STUDY_PARALLEL_PLATES_H
#define LUMINEX_PREP_STUDY_PARALLEL_PLATES_H

#include <cstddef>
#include <functional>

namespace luminex {

// Calls `work(k)` for every k below `count`, on up to `jobs` threads at once
// (0: one per core), each thread taking the next k as it finishes one, so
// that only `jobs` plates are held at any time. Returns when every call has
// returned. Where no thread can be started (a build without threads), the
// calls run on the calling thread, one after the other.
// REQUIRES: `work` may run on several threads at once for different k, and
// throws nothing.
void forEachPlate(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);

// The number of threads `jobs` asks for: itself, or one per core for 0.
unsigned threadsFor(unsigned jobs);

}  // namespace luminex

#endif
