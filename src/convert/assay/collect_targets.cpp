#include "convert/assay/standards_and_targets.h"

#include <cstdint>
#include <string_view>

#include "convert/assay/id_hash.h"
#include "convert/assay/id_index.h"
#include "convert/assay/skipped_well.h"

namespace luminex {

namespace {

// The hashes of a table's target IDs, each taken a few rows before the row
// is worked on, when the slots it will probe are also fetched: the indexes
// of a study lie far outside the processor's caches, and the fetches of
// several rows then overlap instead of each lookup waiting for its own.
class TargetHashes {
public:
    explicit TargetHashes(const Table& table) : table_(table) {}

    // Hashes the first rows; `fetch(hash)` is called for each target ID.
    template <typename Fetch>
    void start(Fetch&& fetch) {
        for (std::size_t row = 0; row < kAhead; ++row) {
            look(row, fetch);
        }
    }
    // The hash of row `row`'s ID when it is a target ID (any value
    // otherwise), and hashes the row kAhead rows on. REQUIRES: called for
    // the rows in order, after start().
    template <typename Fetch>
    std::uint64_t next(std::size_t row, Fetch&& fetch) {
        const std::uint64_t hash = hashes_[row % kAhead];
        look(row + kAhead, fetch);
        return hash;
    }

private:
    static constexpr std::size_t kAhead = 8;

    template <typename Fetch>
    void look(std::size_t row, Fetch& fetch) {
        if (row >= table_.rows()) {
            return;
        }
        const std::string_view id = table_[row].id();
        if (isTargetId(id)) {
            hashes_[row % kAhead] = hashId(id);
            fetch(hashes_[row % kAhead]);
        }
    }

    const Table& table_;
    std::uint64_t hashes_[kAhead] = {};
};

}  // namespace

int collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets, const Reporter& report) {
    targets = MergedTable(fiSecond, fiFirst);
    // Where each target ID first occurs among the sample descriptions. Rows
    // whose ID is not a target ID can never match and are left out.
    auto descriptions = makeIdIndex(fiFirst.rows(), [&](RowIndex row) { return fiFirst[row].id(); });
    TargetHashes descriptionHashes(fiFirst);
    descriptionHashes.start([&](std::uint64_t hash) { descriptions.prefetch(hash); });
    for (std::size_t row = 0; row < fiFirst.rows(); ++row) {
        const std::uint64_t hash =
            descriptionHashes.next(row, [&](std::uint64_t ahead) { descriptions.prefetch(ahead); });
        if (isTargetId(fiFirst[row].id())) {
            descriptions.insertFirst(fiFirst[row].id(), hash, static_cast<RowIndex>(row));
        }
    }
    // Most targets are described, so the descriptions tell roughly how many
    // there will be.
    auto targetRows = makeIdIndex(descriptions.size(), [&](RowIndex target) { return targets.id(target); });

    // Any row can be a target, the header row included; replicates merge in
    // well order, and a target is described when its ID first occurs.
    bool skipped = false;
    bool undescribed = false;
    TargetHashes wells(fiSecond);
    const auto fetchSlots = [&](std::uint64_t hash) {
        targetRows.prefetch(hash);
        descriptions.prefetch(hash);
    };
    wells.start(fetchSlots);
    for (std::size_t row = 0; row < fiSecond.rows(); ++row) {
        const std::uint64_t hash = wells.next(row, fetchSlots);
        const std::string_view id = fiSecond[row].id();
        if (!isTargetId(id)) {
            continue;
        }
        const auto well = static_cast<RowIndex>(row);
        // One lookup both finds a known target and records a new one.
        const auto next = static_cast<RowIndex>(targets.rows());
        const RowIndex known = targetRows.insertFirst(id, hash, next);
        if (known != next) {
            if (fiSecond.mergeWidth(well) != fiSecond.mergeWidth(targets.firstWellIndex(known))) {
                report.out() << "******ERROR:" << '\n';
                explainSkippedWell(report, fiSecond, well, targets.firstWellIndex(known));
                skipped = true;
                continue;
            }
            targets.merge(known, well);
            continue;
        }
        targets.appendRow(well);
        const RowIndex described = descriptions.find(id, hash);
        if (described != kNoRow) {
            targets.describe(next, described);
        } else {
            report.out() << "*******WARNING>>>, could not found the description of an entry......" << '\n';
            report.explain(fiSecond.fileName(), fiSecond.lineOf(row),
                           "the target " + quoted(id) +
                               " has no row in the first table to take a description from; its lines keep this "
                               "well's own third field");
            undescribed = true;
        }
    }
    return skipped || undescribed ? -1 : 0;
}

}  // namespace luminex
