#include "tables/table.h"

#include <algorithm>

namespace luminex {

void Table::shareBytes(const std::shared_ptr<const ByteBuffer>& bytes) {
    if (std::find(owners_.begin(), owners_.end(), bytes) == owners_.end()) {
        owners_.push_back(bytes);
    }
}

void Table::shareBytesOf(const Table& other) {
    for (const auto& owner : other.owners_) {
        shareBytes(owner);
    }
}

}  // namespace luminex
