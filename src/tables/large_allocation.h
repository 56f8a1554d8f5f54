#ifndef LUMINEX_PREP_TABLES_LARGE_ALLOCATION_H
#define LUMINEX_PREP_TABLES_LARGE_ALLOCATION_H

#include <cstddef>
#include <memory>

namespace luminex {

// Uninitialised byte storage for whole files. Blocks of several megabytes
// are aligned to, and marked for, the system's huge pages where it has them:
// the lines of a study-sized file are visited once per analyte in scattered
// order, and with small pages nearly every visit also misses the address
// translation cache. Throws std::bad_alloc when memory runs out, as new does.
struct LargeAllocationRelease {
    void operator()(char* bytes) const;
};
using LargeAllocation = std::unique_ptr<char[], LargeAllocationRelease>;

LargeAllocation allocateLarge(std::size_t bytes);

}  // namespace luminex

#endif
