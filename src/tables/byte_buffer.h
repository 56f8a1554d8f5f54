#ifndef LUMINEX_PREP_TABLES_BYTE_BUFFER_H
#define LUMINEX_PREP_TABLES_BYTE_BUFFER_H

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "tables/copy_bytes.h"
#include "tables/large_allocation.h"

namespace luminex {

// A growable block of bytes: the bytes of one input file, or output built in
// memory. Every Row of the tables read from a file is a view into its bytes,
// so the buffer is shared by the tables and lives as long as the last of
// them. Growing it never zero-fills: that would be a wasted pass over
// study-sized inputs, and capacity left unused costs no resident memory.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&&) = default;
    ByteBuffer& operator=(ByteBuffer&&) = default;

    const char* data() const { return data_.get(); }
    char* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_.get(), size_}; }

    // Makes room for at least `capacity` bytes, keeping the current ones.
    void reserve(std::size_t capacity);
    // Sets the size; new bytes (up to the capacity) are left as they are.
    void resize(std::size_t size);
    // Appending is inline: output is built from cells of a few bytes each.
    // Growth doubles, from a first block large enough that building a small
    // file does not reallocate at every other cell.
    void append(const char* bytes, std::size_t count) {
        if (count > capacity_ - size_) {
            reserve(std::max({size_ + count, capacity_ * 2, kFirstGrowth}));
        }
        copyBytes(data_.get() + size_, bytes, count);
        size_ += count;
    }
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
    void append(char byte) { append(&byte, 1); }
    // Empties the buffer and keeps its capacity.
    void clear() { size_ = 0; }

private:
    static constexpr std::size_t kFirstGrowth = std::size_t{1} << 16;

    LargeAllocation data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace luminex

#endif
