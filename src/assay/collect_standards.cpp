#include <vector>

#include "assay/id_index.h"
#include "run/assay_data_parser.h"

namespace luminex {

namespace {

// Rows 0 and 1 of both tables are headers and never standards or their wells.
constexpr std::size_t kFirstStandardRow = 2;

}  // namespace

int AssayDataParser::collectStandards(const Table& fiSecond, const Table& expFirst, Table& standards,
                                      MergedTable& standardMeasures, std::ostream& out) const {
    standards.shareBytesOf(expFirst);
    for (std::size_t row = kFirstStandardRow; row < expFirst.rows(); ++row) {
        if (isStandardId(expFirst[row].id())) {
            standards.append(expFirst[row]);
        }
    }

    // A standard listed twice keeps both listings, but its wells are merged
    // once, for the first: merging them per listing would repeat every
    // replicate value in its calibration lines.
    IdIndex keySlots(standards.rows());
    std::vector<std::string_view> keys;
    for (const Row& standard : standards) {
        if (keySlots.insertFirst(standard.id(), static_cast<std::uint32_t>(keys.size())) == keys.size()) {
            keys.push_back(standard.id());
        }
    }

    // One pass over the wells chains those of each standard in well order.
    constexpr std::uint32_t kNone = IdIndex::kMissing;
    std::vector<std::uint32_t> firstWell(keys.size(), kNone);
    std::vector<std::uint32_t> lastWell(keys.size(), kNone);
    std::vector<std::uint32_t> nextWell(fiSecond.rows(), kNone);
    if (!keys.empty()) {
        constexpr std::size_t kAhead = 16;
        for (std::size_t row = kFirstStandardRow; row < fiSecond.rows(); ++row) {
            // Only the ID of each line is read here: fetch the lines ahead,
            // or each one costs a full trip to memory.
            if (row + kAhead < fiSecond.rows()) {
                __builtin_prefetch(fiSecond[row + kAhead].text().data());
            }
            // Every key is a standard ID, so a well whose ID is not one can
            // equal none of them: skip the lookup.
            const std::string_view id = fiSecond[row].id();
            if (!isStandardId(id)) {
                continue;
            }
            const std::uint32_t slot = keySlots.find(id);
            if (slot == kNone) {
                continue;
            }
            const auto well = static_cast<std::uint32_t>(row);
            if (firstWell[slot] == kNone) {
                firstWell[slot] = well;
            } else {
                nextWell[lastWell[slot]] = well;
            }
            lastWell[slot] = well;
        }
    }

    standardMeasures.shareBytesOf(fiSecond);
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        std::size_t measure = 0;
        bool measured = false;
        for (std::uint32_t well = firstWell[slot]; well != kNone; well = nextWell[well]) {
            const Row& replicate = fiSecond[well];
            if (!measured) {
                measure = standardMeasures.appendRow(replicate);
                measured = true;
            } else if (standardMeasures.width(measure) != replicate.size()) {
                out << "*******ERROR:something is wrong while parseing the information, "
                    << "the input and output vector is not of the same length (column numbers)" << '\n';
                return -1;
            } else {
                standardMeasures.merge(measure, replicate);
            }
        }
    }
    return 0;
}

}  // namespace luminex
