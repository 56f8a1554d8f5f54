#ifndef LUMINEX_PREP_RUN_ASSAY_DATA_PARSER_H
#define LUMINEX_PREP_RUN_ASSAY_DATA_PARSER_H

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "assay/merged_table.h"
#include "tables/table.h"

namespace luminex {

using AnalyteNames = std::vector<std::string>;

// The stages of a conversion. The parser holds no state: every table is owned
// by the run and handed in, read-only where a stage only reads it. Each stage
// reports its messages on `out` and its outcome by return value.
class AssayDataParser {
public:
    // Appends the first two blank-line-separated tables of `fileName` to
    // `first` and `second`. 0 on success; 1 when the file cannot be opened,
    // cannot be read, or holds a line wider than kMaxFields (tables untouched).
    int readTables(const std::string& fileName, int linesBeforeHeader, Table& first, Table& second,
                   std::ostream& out) const;

    // True when all four tables have a header and the headers are identical.
    bool checkAnalyteNames(const Table& fiFirst, const Table& fiSecond, const Table& expFirst,
                           const Table& expSecond) const;
    // The header cells of `fiFirst` from kFirstAnalyteColumn on.
    AnalyteNames extractAnalyteNames(const Table& fiFirst) const;
    // Index of the first name that repeats an earlier one, if any: two
    // columns of one name would write the same output files.
    std::optional<std::size_t> findRepeatedAnalyteName(const AnalyteNames& analytes) const;

    // Standards from `expFirst`, and their merged replicate wells from
    // `fiSecond`. 0, or -1 after a replicate of a different width.
    int collectStandards(const Table& fiSecond, const Table& expFirst, Table& standards,
                         MergedTable& standardMeasures, std::ostream& out) const;
    // Targets from `fiSecond` with merged replicates and the description
    // from `fiFirst`. 0, or -1 after a replicate of a different width.
    int collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets,
                       std::ostream& out) const;

    // One "<analyte>_calibration.txt" / "<analyte>_target.txt" per analyte in
    // the current directory. 0, or 1 after a file that could not be opened
    // or written (the remaining analytes are skipped).
    int writeCalibrationFiles(const AnalyteNames& analytes, const Table& standards,
                              const MergedTable& standardMeasures, std::ostream& out) const;
    int writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets, std::ostream& out) const;
};

}  // namespace luminex

#endif
