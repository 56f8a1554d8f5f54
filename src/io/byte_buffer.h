#ifndef LUMINEX_PREP_IO_BYTE_BUFFER_H
#define LUMINEX_PREP_IO_BYTE_BUFFER_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace luminex {

// Bytes that must follow a line's final line feed in memory: the field
// search reads whole blocks of up to 16 bytes, the last of which may reach
// past it. Readers reserve this much beyond the text, so a table needs no
// copy.
constexpr std::size_t kLinePadding = 16;

// A growable block of bytes, such as the whole contents of an input file.
// Growing it never zero-fills: that would be a wasted pass over study-sized
// inputs, and capacity left unused costs no resident memory. Running out of
// memory throws std::bad_alloc, as new does.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    // The moved-from buffer is left empty and usable.
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    const char* data() const { return data_; }
    char* data() { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_, size_}; }

    // Makes room for at least `capacity` bytes, keeping the current ones.
    void reserve(std::size_t capacity);
    // Sets the size, growing the capacity if needed; new bytes are left
    // uninitialised.
    void resize(std::size_t size);
    void append(const char* bytes, std::size_t count) {
        if (count > capacity_ - size_) {
            reserve(std::max({size_ + count, capacity_ * 2, kFirstGrowth}));
        }
        if (count != 0) {
            std::memcpy(data_ + size_, bytes, count);
        }
        size_ += count;
    }
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
    void append(char byte) { append(&byte, 1); }
    // Empties the buffer and keeps its capacity.
    void clear() { size_ = 0; }
    // Takes a file's mapped block (platform/env.h, mapLarge) as its bytes,
    // `size` of them held, releasing what it held. It behaves as any other
    // buffer: growing past `capacity` moves the bytes to new memory.
    void adoptMapped(char* block, std::size_t size, std::size_t capacity);

private:
    // Growth doubles from a first block large enough that building a small
    // text does not reallocate at every other byte.
    static constexpr std::size_t kFirstGrowth = std::size_t{1} << 16;

    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;  // data_ came from mapLarge, not allocateLarge
};

}  // namespace luminex

#endif
