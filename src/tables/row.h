#ifndef LUMINEX_PREP_TABLES_ROW_H
#define LUMINEX_PREP_TABLES_ROW_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tables/find_tab.h"

namespace luminex {

// The tab-separated fields of one input line. A Row is a view into the bytes
// of the file it came from (see Table), which keeps study-sized inputs at
// about their own size in memory. Fields are found by scanning the line, so
// field(i) costs the length of the first i fields; code that walks every
// column of many rows uses a column cursor instead.
class Row {
public:
    Row() = default;
    Row(const char* line, std::size_t length, std::size_t fieldCount)
        : line_(line), length_(length), fieldCount_(fieldCount) {}

    // Number of fields: the tabs in the line plus one.
    std::size_t size() const { return fieldCount_; }
    std::string_view text() const { return {line_, length_}; }

    // Field `index`, or an empty field when the row is shorter: a missing
    // cell reads as empty and nothing is ever read past the row's end.
    std::string_view field(std::size_t index) const;
    std::string_view id() const { return {line_, lengthToTab(line_, line_ + length_)}; }

    // Calls `visit(field)` for every field in order; one pass over the line.
    template <typename Visitor>
    void forEachField(Visitor&& visit) const {
        const char* begin = line_;
        const char* const end = line_ + length_;
        for (;;) {
            const char* stop = begin + lengthToTab(begin, end);
            visit(std::string_view(begin, static_cast<std::size_t>(stop - begin)));
            if (stop == end) {
                return;
            }
            begin = stop + 1;
        }
    }

private:
    const char* line_ = "";
    std::size_t length_ = 0;
    std::size_t fieldCount_ = 1;
};

bool operator==(const Row& left, const Row& right);
inline bool operator!=(const Row& left, const Row& right) { return !(left == right); }

// The column roles every table shares.
constexpr std::size_t kIdColumn = 0;
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kDescriptionColumn = 2;
constexpr std::size_t kFirstAnalyteColumn = 3;

inline bool isStandardId(std::string_view id) { return !id.empty() && (id[0] == 'S' || id[0] == 's'); }
inline bool isTargetId(std::string_view id) { return !id.empty() && (id[0] == 'X' || id[0] == 'x'); }

}  // namespace luminex

#endif
