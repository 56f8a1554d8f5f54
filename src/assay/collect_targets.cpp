#include "assay/id_index.h"
#include "run/assay_data_parser.h"

namespace luminex {

namespace {

// Where each target ID first occurs among the sample descriptions. Rows whose
// ID is not a target ID can never match and are left out.
IdIndex indexDescriptions(const Table& fiFirst) {
    IdIndex descriptions(fiFirst.rows());
    for (std::size_t row = 0; row < fiFirst.rows(); ++row) {
        if (isTargetId(fiFirst[row].id())) {
            descriptions.insertFirst(fiFirst[row].id(), static_cast<std::uint32_t>(row));
        }
    }
    return descriptions;
}

}  // namespace

int AssayDataParser::collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets,
                                    std::ostream& out) const {
    targets.shareBytesOf(fiSecond);
    targets.shareBytesOf(fiFirst);
    const IdIndex descriptions = indexDescriptions(fiFirst);
    // Most targets are described, so the descriptions tell roughly how
    // many there will be.
    IdIndex targetRows(descriptions.size());

    // Any row can be a target, the header row included; replicates merge in
    // well order, and a target is described when its ID first occurs.
    //
    // Each target ID is hashed once for both indexes, a few rows ahead of its
    // lookup so that its slot can be fetched from memory meanwhile.
    constexpr std::size_t kAhead = 8;
    std::uint64_t upcoming[kAhead] = {};
    auto hashAhead = [&](std::size_t row) {
        // The line itself is fetched further ahead still: its ID is read
        // when it is hashed.
        if (row + kAhead < fiSecond.rows()) {
            __builtin_prefetch(fiSecond[row + kAhead].text().data());
        }
        if (row < fiSecond.rows()) {
            const std::string_view id = fiSecond[row].id();
            if (isTargetId(id)) {
                upcoming[row % kAhead] = IdIndex::hashOf(id);
                targetRows.prefetch(upcoming[row % kAhead]);
            }
        }
    };
    for (std::size_t row = 0; row < kAhead; ++row) {
        hashAhead(row);
    }
    for (std::size_t row = 0; row < fiSecond.rows(); ++row) {
        const std::uint64_t hash = upcoming[row % kAhead];
        hashAhead(row + kAhead);
        const Row& well = fiSecond[row];
        const std::string_view id = well.id();
        if (!isTargetId(id)) {
            continue;
        }
        // One lookup both finds a known target and records a new one.
        const auto next = static_cast<std::uint32_t>(targets.rows());
        const std::uint32_t known = targetRows.insertFirst(id, next, hash);
        if (known != next) {
            if (targets.width(known) != well.size()) {
                out << "******ERROR:" << '\n';
                return -1;
            }
            targets.merge(known, well);
            continue;
        }
        const std::size_t target = targets.appendRow(well);
        const std::uint32_t described = descriptions.find(id, hash);
        if (described != IdIndex::kMissing) {
            targets.setColumn2(target, fiFirst[described].field(kDescriptionColumn));
        } else {
            out << "*******WARNING>>>, could not found the description of an entry......" << '\n';
        }
    }
    return 0;
}

}  // namespace luminex
