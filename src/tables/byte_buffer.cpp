/*
 * Grows a byte block by copying its contents into a larger one, never shrinking it.
 */
#include "tables/byte_buffer.h"

#include <cstring>

namespace luminex {

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    LargeAllocation grown = allocateLarge(capacity);
    // A fresh buffer's pointer is null, which memcpy must not be given even for zero bytes.
    if (size_ != 0) {
        std::memcpy(grown.get(), data_.get(), size_);
    }
    data_ = std::move(grown);
    capacity_ = capacity;
}

void ByteBuffer::resize(std::size_t size) {
    reserve(size);
    size_ = size;
}

}  // namespace luminex
