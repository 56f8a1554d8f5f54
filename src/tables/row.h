#ifndef LUMINEX_PREP_TABLES_ROW_H
#define LUMINEX_PREP_TABLES_ROW_H

#include <cstddef>
#include <string_view>

#include "tables/line_fields.h"

namespace luminex {

// The tab-separated fields of one table line: a view into the bytes of the
// file it was read from, which the Table that handed it out keeps alive.
// Valid as long as that table (or a copy of it) lives.
class Row {
public:
    std::string_view id() const { return {line_, lengthToFieldEnd(line_)}; }
    // Field `index`, or an empty field when the row is shorter: a missing
    // cell reads as empty and nothing is ever read past the row's end.
    std::string_view field(std::size_t index) const {
        const char* cursor = line_;
        skipFields(cursor, index);
        return takeField(cursor);
    }
    // The line without its line end.
    std::string_view text() const {
        const char* end = line_ + lengthToFieldEnd(line_);
        while (*end != '\n') {
            end += 1 + lengthToFieldEnd(end + 1);
        }
        return {line_, static_cast<std::size_t>(end - line_)};
    }
    // The number of fields: the tabs in the line plus one.
    std::size_t size() const { return countFields(text()); }
    // A cursor on the row's first field, for takeField().
    const char* begin() const { return line_; }

    // Calls `visit(field)` for every field in order, in one pass.
    template <typename Visitor>
    void forEachField(Visitor&& visit) const {
        for (const char* begin = line_;;) {
            const char* end = begin + lengthToFieldEnd(begin);
            visit(std::string_view(begin, static_cast<std::size_t>(end - begin)));
            if (*end == '\n') {
                return;
            }
            begin = end + 1;
        }
    }

private:
    friend class Table;
    // REQUIRES: `line` is the start of a table line, which the reader ends
    // with a line feed and padding (see line_fields.h).
    explicit Row(const char* line) : line_(line) {}

    const char* line_;
};

// The column roles every table shares: column 0 is the ID.
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kDescriptionColumn = 2;
constexpr std::size_t kFirstAnalyteColumn = 3;

inline bool isStandardId(std::string_view id) { return !id.empty() && (id[0] == 'S' || id[0] == 's'); }
inline bool isTargetId(std::string_view id) { return !id.empty() && (id[0] == 'X' || id[0] == 'x'); }
inline bool isBackgroundId(std::string_view id) { return !id.empty() && (id[0] == 'B' || id[0] == 'b'); }
// Any other ID that is not empty names a control.
inline bool isControlId(std::string_view id) {
    return !id.empty() && !isStandardId(id) && !isTargetId(id) && !isBackgroundId(id);
}

}  // namespace luminex

#endif
