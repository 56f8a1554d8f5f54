/*
 * Finds a field by walking the line tab by tab from its start, so the cost grows with the index,
 * and compares rows by their text.
 */
#include "tables/row.h"

#include "tables/find_tab.h"

namespace luminex {

namespace {

// The first tab in [begin, end), or null when there is none.
const char* findTab(const char* begin, const char* end) {
    const char* tab = begin + lengthToTab(begin, end);
    return tab == end ? nullptr : tab;
}

}  // namespace

std::string_view Row::field(std::size_t index) const {
    if (index >= fieldCount_) {
        return {};
    }
    const char* begin = line_;
    const char* const end = line_ + length_;
    // In "a\tb\tc", index 2 skips two tabs and leaves `begin` at offset 4.
    for (std::size_t skipped = 0; skipped < index; ++skipped) {
        const char* tab = findTab(begin, end);
        if (tab == nullptr) {
            return {};
        }
        begin = tab + 1;
    }
    // The last field has no tab after it and runs to the line's end.
    const char* tab = findTab(begin, end);
    const char* fieldEnd = tab != nullptr ? tab : end;
    return {begin, static_cast<std::size_t>(fieldEnd - begin)};
}

bool operator==(const Row& left, const Row& right) {
    return left.size() == right.size() && left.text() == right.text();
}

}  // namespace luminex
