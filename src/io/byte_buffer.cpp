/*
 * Owns one block of memory, either allocated here or mapped and handed over, and gives it back by
 * the call that fits its kind, which mapped_ records. A move leaves the source empty, so that each
 * block is released once.
 */
#include "io/byte_buffer.h"

#include <cstring>
#include <new>

#include "platform/env.h"

namespace luminex {

ByteBuffer::~ByteBuffer() { release(); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_), mapped_(other.mapped_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
    other.mapped_ = false;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        mapped_ = other.mapped_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.capacity_ = 0;
        other.mapped_ = false;
    }
    return *this;
}

void ByteBuffer::release() {
    if (data_ != nullptr && mapped_) {
        releaseMapped(data_, capacity_);
    } else if (data_ != nullptr) {
        releaseLarge(data_, capacity_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    mapped_ = false;
}

// Takes over the block; the one held before is released first.
void ByteBuffer::adoptMapped(char* block, std::size_t size, std::size_t capacity) {
    release();
    data_ = block;
    size_ = size;
    capacity_ = capacity;
    mapped_ = true;
}

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    char* grown = allocateLarge(capacity);
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    if (size_ != 0) {
        std::memcpy(grown, data_, size_);
    }
    // Saved because release() sets it to 0. That call also clears mapped_, so the new block is
    // later given back as an allocated one.
    const std::size_t size = size_;
    release();
    data_ = grown;
    size_ = size;
    capacity_ = capacity;
}

// Shrinking changes only the size and keeps the capacity.
void ByteBuffer::resize(std::size_t size) {
    reserve(size);
    size_ = size;
}

}  // namespace luminex
