#ifndef LUMINEX_PREP_OUTPUT_LINE_BUFFER_H
#define LUMINEX_PREP_OUTPUT_LINE_BUFFER_H

#include <cstddef>
#include <memory>
#include <string_view>

#include "output/copy_bytes.h"
#include "tables/large_allocation.h"

namespace luminex {

// The lines of one output file, built in memory. Grows by doubling and never
// zero-fills, so capacity it does not use costs no resident memory; clear()
// keeps the capacity for the next file.
class LineBuffer {
public:
    void append(std::string_view bytes) {
        if (bytes.size() > capacity_ - size_) {
            grow(bytes.size());
        }
        copyBytes(data_.get() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    void append(char byte) {
        if (size_ == capacity_) {
            grow(1);
        }
        data_[size_++] = byte;
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }

private:
    void grow(std::size_t needed);

    LargeAllocation data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace luminex

#endif
