#ifndef LUMINEX_PREP_OUTPUT_ANALYTE_BATCHES_H
#define LUMINEX_PREP_OUTPUT_ANALYTE_BATCHES_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "output/analyte_file.h"
#include "output/line_parts.h"
#include "run/assay_data_parser.h"
#include "tables/row.h"

namespace luminex {

// Upper bound on the analytes whose lines are built in one pass.
constexpr std::size_t kMaxBatch = 16;

// How many analytes the next pass may build, given the memory one analyte's
// line tails take: enough to share each pass over the input lines between
// several files, few enough to stay within `budget` bytes.
inline std::size_t analytesPerPass(std::size_t bytesPerAnalyte, std::size_t budget) {
    return std::clamp<std::size_t>(budget / std::max<std::size_t>(bytesPerAnalyte, 1), 1, kMaxBatch);
}

// The memory a writer may spend on line tails built ahead: a quarter of the
// input lines they come from, and never less than a few megabytes, so that
// peak memory stays well within twice the input.
inline std::size_t batchBudget(const std::vector<Row>& sourceRows) {
    std::size_t bytes = 0;
    for (const Row& row : sourceRows) {
        bytes += row.text().size();
    }
    return std::max<std::size_t>(bytes / 4, std::size_t{2} << 20);
}

// Writes one file per analyte, `analytes[n] + suffix`, in analyte order:
// each opened, written whole and closed before the next is opened, and the
// first that cannot be opened or written stops the writer (returns 1, the
// reason printed). Line r of every file is `leads[r]` followed by that
// analyte's tail r. The tails are made by `fillTails(firstAnalyte, count,
// tails)`, which builds those of `count` analytes in one pass over the rows:
// each row's input line is then fetched from memory once per pass instead of
// once per analyte. The first pass builds one analyte, which tells how many
// fit in `budget` bytes.
template <typename FillTails>
int writeAnalyteFiles(const AnalyteNames& analytes, const char* suffix, const LineParts& leads, std::size_t budget,
                      std::ostream& out, FillTails fillTails) {
    std::array<LineParts, kMaxBatch> tails;
    OutputFile file;
    std::size_t batch = 1;
    for (std::size_t first = 0; first < analytes.size();) {
        const std::size_t count = std::min(batch, analytes.size() - first);
        for (std::size_t slot = 0; slot < count; ++slot) {
            tails[slot].clear();
        }
        fillTails(first, count, tails.data());
        for (std::size_t slot = 0; slot < count; ++slot) {
            const std::string& name = analytes[first + slot];
            if (!openAnalyteFile(file, name, suffix, out)) {
                return 1;
            }
            for (std::size_t row = 0; row < leads.rows(); ++row) {
                file.append(leads[row]);
                file.append(tails[slot][row]);
            }
            if (!finishAnalyteFile(file, name, out)) {
                return 1;
            }
        }
        if (first == 0) {
            batch = analytesPerPass(tails[0].memory(), budget);
        }
        first += count;
    }
    return 0;
}

}  // namespace luminex

#endif
