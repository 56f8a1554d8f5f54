#ifndef LUMINEX_PREP_ASSAY_ID_INDEX_H
#define LUMINEX_PREP_ASSAY_ID_INDEX_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace luminex {

// Maps an ID (a view into the file bytes) to a row position. Lookups that the
// merge rules state as "the first row whose ID equals ..." are served by
// inserting only the first position seen for each ID.
//
// Open addressing with linear probing over a flat array: a study has hundreds
// of thousands of IDs, and a node-based map spends more time allocating and
// chasing pointers than comparing the few bytes of an ID.
class IdIndex {
public:
    static constexpr std::uint32_t kMissing = UINT32_MAX;

    explicit IdIndex(std::size_t expectedIds = 0);

    // Records `position` for `id` unless the ID is known; returns the
    // position kept for it.
    std::uint32_t insertFirst(std::string_view id, std::uint32_t position) {
        return insertFirst(id, position, hashOf(id));
    }
    std::uint32_t find(std::string_view id) const { return find(id, hashOf(id)); }

    // The same with the ID's hash computed by the caller, which can then
    // look one ID up in several indexes, or prefetch, for one hashing.
    static std::uint64_t hashOf(std::string_view id);
    std::uint32_t insertFirst(std::string_view id, std::uint32_t position, std::uint64_t hash);
    std::uint32_t find(std::string_view id, std::uint64_t hash) const;
    // Asks the processor to fetch the slot where an ID of this hash is looked
    // up first: a study-sized index is far larger than the cache.
    void prefetch(std::uint64_t hash) const {
        __builtin_prefetch(&slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)]);
    }
    std::size_t size() const { return size_; }

private:
    struct Slot {
        const char* id = nullptr;
        std::size_t length = 0;
        std::uint32_t position = kMissing;  // kMissing: the slot is free
        std::uint32_t tag = 0;              // high bits of the hash, to skip most compares
    };

    std::size_t slotOf(std::string_view id, std::uint64_t hash) const;
    void grow();

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace luminex

#endif
