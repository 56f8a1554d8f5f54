#ifndef LUMINEX_PREP_OUTPUT_LINE_LEADS_H
#define LUMINEX_PREP_OUTPUT_LINE_LEADS_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace luminex {

// The leading fields of every line of one kind of output file (ID, name and,
// for targets, the description), each followed by its tab. They are the same
// in every analyte's file, so they are gathered once from the input lines
// and laid out one after another: each analyte's pass then copies them from
// one sequential stream instead of searching scattered lines again.
class LineLeads {
public:
    explicit LineLeads(std::size_t rows) { ends_.reserve(rows); }

    void add(std::initializer_list<std::string_view> fields) {
        for (std::string_view field : fields) {
            bytes_.append(field.data(), field.size());
            bytes_.push_back('\t');
        }
        ends_.push_back(bytes_.size());
    }

    std::size_t rows() const { return ends_.size(); }
    std::string_view operator[](std::size_t row) const {
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
        return std::string_view(bytes_).substr(begin, ends_[row] - begin);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

}  // namespace luminex

#endif
