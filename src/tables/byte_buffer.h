#ifndef LUMINEX_PREP_TABLES_BYTE_BUFFER_H
#define LUMINEX_PREP_TABLES_BYTE_BUFFER_H

#include <cstddef>
#include <memory>
#include <string_view>

#include "tables/large_allocation.h"

namespace luminex {

// The bytes of one input file. Every Row of the tables read from it is a view
// into these bytes, so the buffer is shared by the tables and lives as long
// as the last of them. Growing it never zero-fills: that would be a wasted
// pass over study-sized inputs.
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
    void append(const char* bytes, std::size_t count);
    void append(char byte);

private:
    LargeAllocation data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace luminex

#endif
