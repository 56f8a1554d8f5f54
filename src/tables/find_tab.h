#ifndef LUMINEX_PREP_TABLES_FIND_TAB_H
#define LUMINEX_PREP_TABLES_FIND_TAB_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace luminex {

// The distance from `begin` to the first tab before `end`, or to `end`.
// Cells are a few bytes long, where a library call costs more than the
// search: eight bytes are tested at a time, with no read outside the range.
inline std::size_t lengthToTab(const char* begin, const char* end) {
    const char* at = begin;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // After the xor a tab is a zero byte; the lowest byte flagged by the
    // borrow test is exactly the first zero byte (false flags can only appear
    // above a true one), and the low end holds the first byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        word ^= kOnes * '\t';
        const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
        if (zeros != 0) {
            return static_cast<std::size_t>(at - begin) + static_cast<std::size_t>(__builtin_ctzll(zeros) >> 3);
        }
    }
#endif
    while (at != end && *at != '\t') {
        ++at;
    }
    return static_cast<std::size_t>(at - begin);
}

}  // namespace luminex

#endif
