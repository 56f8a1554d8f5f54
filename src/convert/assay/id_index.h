#ifndef LUMINEX_PREP_CONVERT_ASSAY_ID_INDEX_H
#define LUMINEX_PREP_CONVERT_ASSAY_ID_INDEX_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/assay/id_hash.h"
#include "platform/intrinsics.h"
#include "tables/table.h"

namespace luminex {

// Maps IDs to row numbers. The merge rules' lookups, "the first row whose
// ID equals ...", are served by recording only the first row seen for each
// ID, which turns every scan from the first row into one probe.
//
// Open addressing with linear probing over a flat array of 8-byte slots:
// each slot holds the recorded value and 32 bits of the ID's hash, which
// skip nearly every comparison that would fail. The ID itself is not kept:
// `idOf(value)` reads it back from the row it names, so a slot costs the
// same for an ID of any length. At most 70% of the slots are used.
template <typename IdOf>
class IdIndex {
public:
    // REQUIRES: `idOf(value)` returns the ID recorded with `value`, and its
    // bytes stay valid while the index lives.
    IdIndex(std::size_t expectedIds, IdOf idOf) : slots_(capacityFor(expectedIds)), idOf_(std::move(idOf)) {}

    // Records `value` for `id` unless the ID is known; returns the value
    // kept for it. REQUIRES: value != kNoRow, and from the next call on the
    // index on, idOf(value) returns `id`.
    RowIndex insertFirst(std::string_view id, RowIndex value) { return insertFirst(id, hashId(id), value); }
    // The same, for a caller that has the ID's hash already.
    // REQUIRES: hash == hashId(id)
    RowIndex insertFirst(std::string_view id, std::uint64_t hash, RowIndex value) {
        assert(value != kNoRow && hash == hashId(id));
        if ((size_ + 1) * 10 > slots_.size() * 7) {
            grow();
        }
        Slot& slot = slots_[slotOf(id, hash)];
        if (slot.value == kNoRow) {
            slot = Slot{value, tagOf(hash)};
            ++size_;
        }
        return slot.value;
    }

    // The value recorded for `id`, or kNoRow.
    RowIndex find(std::string_view id) const { return find(id, hashId(id)); }
    // REQUIRES: hash == hashId(id)
    RowIndex find(std::string_view id, std::uint64_t hash) const { return slots_[slotOf(id, hash)].value; }
    // Asks the processor to fetch the first slot an ID of this hash probes.
    // Only a hint, for a caller that looks IDs up some rows ahead of using
    // them: the slots of a study-sized index lie far outside the caches,
    // and the fetches of several lookups then overlap.
    void prefetch(std::uint64_t hash) const { prefetchForRead(&slots_[firstSlotOf(hash)]); }

    std::size_t size() const { return size_; }

private:
    struct Slot {
        RowIndex value = kNoRow;  // kNoRow: the slot is free
        std::uint32_t tag = 0;
    };

    static std::size_t capacityFor(std::size_t ids) { return ids * 10 / 7 + 16; }
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    // Where the probe for an ID of this hash starts: the low 32 bits mapped
    // onto [0, capacity) without a division.
    std::size_t firstSlotOf(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash & 0xFFFFFFFFULL) * slots_.size() >> 32);
    }
    // The slot holding `id`, or the free slot where it belongs.
    std::size_t slotOf(std::string_view id, std::uint64_t hash) const {
        const std::size_t capacity = slots_.size();
        std::size_t at = firstSlotOf(hash);
        const std::uint32_t tag = tagOf(hash);
        for (;;) {
            const Slot& slot = slots_[at];
            if (slot.value == kNoRow || (slot.tag == tag && idOf_(slot.value) == id)) {
                return at;
            }
            at = at + 1 == capacity ? 0 : at + 1;
        }
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.value != kNoRow) {
                slots_[slotOf(idOf_(slot.value), hashId(idOf_(slot.value)))] = slot;
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    IdOf idOf_;
};

// Deduces the type of `idOf`.
template <typename IdOf>
IdIndex<IdOf> makeIdIndex(std::size_t expectedIds, IdOf idOf) {
    return IdIndex<IdOf>(expectedIds, std::move(idOf));
}

}  // namespace luminex

#endif
