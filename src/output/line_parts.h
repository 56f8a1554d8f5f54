#ifndef LUMINEX_PREP_OUTPUT_LINE_PARTS_H
#define LUMINEX_PREP_OUTPUT_LINE_PARTS_H

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "tables/byte_buffer.h"

namespace luminex {

// One part of every line of an output file, laid out line after line in one
// block. A line is written as its lead (ID, name and, for targets, the
// description), which is the same in every analyte's file and so gathered
// once, followed by its tail (the analyte's measurements and the line end),
// built per analyte. Keeping the two apart lets several analytes' tails be
// built ahead in little memory, and each file's pass reads the leads from one
// sequential stream instead of searching scattered input lines again.
class LineParts {
public:
    // The bytes of the part being built; endRow() closes it.
    ByteBuffer& bytes() { return bytes_; }
    void endRow() { ends_.push_back(bytes_.size()); }
    // Appends a part made of `fields`, each followed by a tab.
    void addFields(std::initializer_list<std::string_view> fields) {
        for (std::string_view field : fields) {
            bytes_.append(field);
            bytes_.append('\t');
        }
        endRow();
    }

    std::size_t rows() const { return ends_.size(); }
    std::string_view operator[](std::size_t row) const {
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
        return bytes_.view().substr(begin, ends_[row] - begin);
    }

    void reserveRows(std::size_t rows) { ends_.reserve(rows); }
    void clear() {
        bytes_.clear();
        ends_.clear();
    }
    std::size_t memory() const { return bytes_.size() + ends_.size() * sizeof(std::size_t); }

private:
    ByteBuffer bytes_;
    std::vector<std::size_t> ends_;
};

}  // namespace luminex

#endif
