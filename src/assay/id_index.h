#ifndef LUMINEX_PREP_ASSAY_ID_INDEX_H
#define LUMINEX_PREP_ASSAY_ID_INDEX_H

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace luminex {

// Maps an ID (a view into the file bytes) to a row position. Lookups that the
// merge rules state as "the first row whose ID equals ..." are served by
// inserting only the first position seen for each ID.
class IdIndex {
public:
    static constexpr std::uint32_t kMissing = UINT32_MAX;

    explicit IdIndex(std::size_t expectedIds = 0) { positions_.reserve(expectedIds); }

    // Records `position` for `id` unless the ID is known; returns the
    // position kept for it.
    std::uint32_t insertFirst(std::string_view id, std::uint32_t position) {
        return positions_.emplace(id, position).first->second;
    }
    std::uint32_t find(std::string_view id) const {
        const auto found = positions_.find(id);
        return found == positions_.end() ? kMissing : found->second;
    }
    std::size_t size() const { return positions_.size(); }

private:
    std::unordered_map<std::string_view, std::uint32_t> positions_;
};

}  // namespace luminex

#endif
