#ifndef LUMINEX_PREP_IMPORT_CONCENTRATIONS_H
#define LUMINEX_PREP_IMPORT_CONCENTRATIONS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/status.h"
#include "import/csv_reader.h"
#include "import/plate.h"
#include "import/problem.h"
#include "import/sample_ids.h"

namespace luminex {

// The expected concentration of every analyte for the standards, by
// standard ID, in the plate's analyte order, each with the line it comes
// from in its file.
struct ExpectedConcentrations {
    struct Row {
        std::vector<std::string_view> values;
        std::size_t line = 0;
    };
    std::unordered_map<std::string, Row> byId;
    // Per analyte: whether its source has a column for it (an analyte
    // without one has empty values, and has been warned of as a whole).
    std::vector<bool> hasColumn;
};

// Takes the concentrations from the export's "Standard Expected
// Concentration" block, whose rows are the standards' sample names and whose
// columns the analytes. An analyte the block lacks is a warning, and so is
// a row with cells past the header (they are ignored).
// Refused: a standard's value that a tab-separated table cannot hold.
Status concentrationsFromBlock(const ExportBlock& block, const Plate& plate, const std::vector<std::string>& ids,
                               ExpectedConcentrations& concentrations, std::vector<Problem>& warnings);

// Reads a concentrations file: a header row (an ID column, then the
// analytes by name), then one row per standard ID. Its analytes must be
// exactly the plate's as the tables name them, in any order.
Status readConcentrationsFile(CsvReader& reader, const Plate& plate, ExpectedConcentrations& concentrations);

// Warns of an analyte's expected concentrations that break the falling
// series of the standards by a factor near 1000, as a decimal point lost in
// a spreadsheet's round trip makes them, and of values that do not fall
// from one standard to the next. `standards` are standard IDs in level
// order, `dilutions` their dilutions (0 where unknown). The series runs by
// rising dilution where every standard's is known and they differ;
// otherwise in level order, read from the lowest where most steps rise
// (standards numbered from the lowest), never by the number in an ID alone.
void checkSeries(const std::vector<std::string>& standards, const std::vector<double>& dilutions, const Plate& plate,
                 const ExpectedConcentrations& concentrations, std::vector<Problem>& warnings);

}  // namespace luminex

#endif
