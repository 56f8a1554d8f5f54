/*
 * Moves the buffered bytes to a larger block when an append finds too little room.
 */
#include "output/line_buffer.h"

#include <algorithm>
#include <cstring>

namespace luminex {

void LineBuffer::grow(std::size_t needed) {
    // An empty buffer asked for 10 bytes gets 65536.
    const std::size_t capacity = std::max({capacity_ * 2, size_ + needed, std::size_t{1} << 16});
    LargeAllocation grown = allocateLarge(capacity);
    if (size_ != 0) {
        std::memcpy(grown.get(), data_.get(), size_);
    }
    data_ = std::move(grown);
    capacity_ = capacity;
}

}  // namespace luminex
