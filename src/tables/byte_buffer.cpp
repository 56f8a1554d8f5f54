#include "tables/byte_buffer.h"

#include <algorithm>
#include <cstring>

namespace luminex {

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    LargeAllocation grown = allocateLarge(capacity);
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

void ByteBuffer::append(const char* bytes, std::size_t count) {
    if (size_ + count > capacity_) {
        reserve(std::max(size_ + count, capacity_ * 2));
    }
    if (count != 0) {
        std::memcpy(data_.get() + size_, bytes, count);
    }
    size_ += count;
}

void ByteBuffer::append(char byte) {
    append(&byte, 1);
}

}  // namespace luminex
