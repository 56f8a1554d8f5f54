#include "tables/row.h"

#include <cstring>

namespace luminex {

namespace {

// memchr over a possibly empty range: an empty row may have no bytes at all,
// and memchr must not be handed a null pointer even with a zero length.
const char* findTab(const char* begin, const char* end) {
    if (begin == end) {
        return nullptr;
    }
    return static_cast<const char*>(std::memchr(begin, '\t', static_cast<std::size_t>(end - begin)));
}

}  // namespace

std::string_view Row::field(std::size_t index) const {
    if (index >= fieldCount_) {
        return {};
    }
    const char* begin = line_;
    const char* const end = line_ + length_;
    for (std::size_t skipped = 0; skipped < index; ++skipped) {
        const char* tab = findTab(begin, end);
        if (tab == nullptr) {
            return {};
        }
        begin = tab + 1;
    }
    const char* tab = findTab(begin, end);
    const char* fieldEnd = tab != nullptr ? tab : end;
    return {begin, static_cast<std::size_t>(fieldEnd - begin)};
}

bool operator==(const Row& left, const Row& right) {
    return left.size() == right.size() && left.text() == right.text();
}

}  // namespace luminex
