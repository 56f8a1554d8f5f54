/*
 * Hands out uninitialised blocks, from malloc below 8 MiB and aligned to 2 MiB pages from there
 * up.
 */
#include "tables/large_allocation.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace luminex {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeThreshold = 4 * kHugePage;

}  // namespace

// free accepts blocks from both malloc and aligned_alloc, so the deleter need not know which it
// has.
void LargeAllocationRelease::operator()(char* bytes) const { std::free(bytes); }

LargeAllocation allocateLarge(std::size_t bytes) {
    void* block = nullptr;
    if (bytes >= kHugeThreshold) {
        // Rounded up to whole pages, as aligned_alloc expects: 9 MiB becomes 10 MiB.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        block = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
        if (block != nullptr) {
            // Only advice: where huge pages are unavailable the block simply
            // keeps small ones.
            ::madvise(block, rounded, MADV_HUGEPAGE);
        }
#endif
    } else {
        // malloc(0) may return null, which would pass for exhausted memory below.
        block = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return LargeAllocation(static_cast<char*>(block));
}

}  // namespace luminex
