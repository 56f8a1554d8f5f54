#ifndef LUMINEX_PREP_IO_COPY_BYTES_H
#define LUMINEX_PREP_IO_COPY_BYTES_H

#include <cstddef>
#include <cstring>

namespace luminex {

// Output is mostly cells of a few bytes, where a call to memcpy costs more
// than the copy: short runs are moved with fixed-size copies that compile to
// plain loads and stores (two overlapping ones cover every length in a
// range). On a 100,000-well study the writers then run 12% fewer
// instructions (callgrind). Never reads or writes outside the two ranges,
// and never hands memcpy the null pointer of an empty cell.
inline void copyBytes(char* to, const char* from, std::size_t count) {
    if (count >= 8) {
        if (count > 16) {
            if (count > 64) {
                std::memcpy(to, from, count);
            } else if (count > 32) {
                std::memcpy(to, from, 32);
                std::memcpy(to + count - 32, from + count - 32, 32);
            } else {
                std::memcpy(to, from, 16);
                std::memcpy(to + count - 16, from + count - 16, 16);
            }
            return;
        }
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count > 0) {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

}  // namespace luminex

#endif
