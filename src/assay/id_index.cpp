/*
 * Maps ID strings to positions with open addressing and linear probing. insertFirst() and find()
 * both take a hash that must come from hashOf(), since grow() recomputes it that way, and both let
 * slotOf() pick the slot. Slots point at the caller's ID bytes, which must stay valid and
 * unchanged while the index is used.
 */
#include "assay/id_index.h"

#include <cstring>

namespace luminex {

namespace {

std::size_t tableSizeFor(std::size_t ids) {
    // At most half full, so probe runs stay short.
    std::size_t size = 16;
    // Doubling from 16 keeps the size a power of two, which slotOf() masks by: 9 IDs need 18 slots
    // and get 32.
    while (size < ids * 2) {
        size *= 2;
    }
    return size;
}

std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDULL;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ULL;
    value ^= value >> 33;
    return value;
}

}  // namespace

IdIndex::IdIndex(std::size_t expectedIds) : slots_(tableSizeFor(expectedIds)) {}

std::uint64_t IdIndex::hashOf(std::string_view id) {
    // Seeding with the length sets apart IDs whose zero-padded last words are equal.
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ id.size();
    const char* at = id.data();
    std::size_t left = id.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        hash = mix(hash ^ word);
    }
    if (left != 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, left);
        hash = mix(hash ^ word);
    }
    return mix(hash);
}

std::size_t IdIndex::slotOf(std::string_view id, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    // Ends because insertFirst() leaves at least half the slots free.
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = slots_[slot];
        if (candidate.position == kMissing ||
            (candidate.tag == tag && candidate.length == id.size() &&
             (id.empty() || std::memcmp(candidate.id, id.data(), id.size()) == 0))) {
            return slot;
        }
    }
}

std::uint32_t IdIndex::insertFirst(std::string_view id, std::uint32_t position, std::uint64_t hash) {
    // Growing comes first because it moves every slot; with 16 slots the ninth ID doubles them.
    if ((size_ + 1) * 2 > slots_.size()) {
        grow();
    }
    Slot& slot = slots_[slotOf(id, hash)];
    if (slot.position == kMissing) {
        slot = Slot{id.data(), id.size(), position, static_cast<std::uint32_t>(hash >> 32)};
        ++size_;
    }
    return slot.position;
}

std::uint32_t IdIndex::find(std::string_view id, std::uint64_t hash) const {
    return slots_[slotOf(id, hash)].position;
}

void IdIndex::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    // After the swap `old` holds the filled slots and slots_ the empty, doubled array.
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.position != kMissing) {
            const std::string_view id(slot.id, slot.length);
            slots_[slotOf(id, hashOf(id))] = slot;
        }
    }
}

}  // namespace luminex
