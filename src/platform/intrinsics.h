#ifndef LUMINEX_PREP_PLATFORM_INTRINSICS_H
#define LUMINEX_PREP_PLATFORM_INTRINSICS_H

// Compiler built-ins, each with a portable fallback, so that no other source
// depends on a particular compiler.

#include <cstdint>

namespace luminex {

// The number of zero bits below the lowest set bit. REQUIRES: value != 0.
inline unsigned countTrailingZeros(std::uint64_t value) {
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(value));
#else
    unsigned zeros = 0;
    while ((value & 1) == 0) {
        value >>= 1;
        ++zeros;
    }
    return zeros;
#endif
}

// Asks the processor to bring the memory at `address` into its caches for
// reading; only a hint, which may do nothing.
inline void prefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 0, 3);
#else
    (void)address;
#endif
}

}  // namespace luminex

#endif
