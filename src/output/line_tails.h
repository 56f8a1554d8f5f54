#ifndef LUMINEX_PREP_OUTPUT_LINE_TAILS_H
#define LUMINEX_PREP_OUTPUT_LINE_TAILS_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "output/line_buffer.h"

namespace luminex {

// What follows the lead on each line of one analyte's file (its
// measurements and the line end), built before the file is written. Only
// this part differs between analytes, so keeping it apart from the shared
// leads lets several analytes' files be built ahead in little memory.
class LineTails {
public:
    LineBuffer& bytes() { return bytes_; }
    void endRow() { ends_.push_back(bytes_.size()); }

    std::string_view operator[](std::size_t row) const {
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
        return bytes_.view().substr(begin, ends_[row] - begin);
    }

    void clear() {
        bytes_.clear();
        ends_.clear();
    }
    std::size_t memory() const { return bytes_.size() + ends_.size() * sizeof(std::size_t); }

private:
    LineBuffer bytes_;
    std::vector<std::size_t> ends_;
};

}  // namespace luminex

#endif
