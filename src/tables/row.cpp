#include "tables/row.h"

#include <cstring>

namespace luminex {

std::string_view Row::field(std::size_t index) const {
    if (index >= fieldCount_) {
        return {};
    }
    const char* begin = line_;
    const char* const end = line_ + length_;
    for (std::size_t skipped = 0; skipped < index; ++skipped) {
        const void* tab = std::memchr(begin, '\t', static_cast<std::size_t>(end - begin));
        if (tab == nullptr) {
            return {};
        }
        begin = static_cast<const char*>(tab) + 1;
    }
    const void* tab = std::memchr(begin, '\t', static_cast<std::size_t>(end - begin));
    const char* fieldEnd = tab != nullptr ? static_cast<const char*>(tab) : end;
    return {begin, static_cast<std::size_t>(fieldEnd - begin)};
}

bool operator==(const Row& left, const Row& right) {
    return left.size() == right.size() && left.text() == right.text();
}

}  // namespace luminex
