#ifndef LUMINEX_PREP_RUN_ASSAY_DATA_PARSER_H
#define LUMINEX_PREP_RUN_ASSAY_DATA_PARSER_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "assay/merged_table.h"
#include "assay/standard_table.h"
#include "platform/env.h"
#include "run/reporter.h"
#include "tables/table.h"

namespace luminex {

using AnalyteNames = std::vector<std::string>;

// The stages of a conversion. The parser holds no state: every table is owned
// by the run and handed in, read-only where a stage only reads it. Each stage
// reports its problems through `report` and its outcome by return value.
class AssayDataParser {
public:
    // Reads the first two blank-line-separated tables of `fileName` into
    // `first` and `second`. `linesBeforeHeader` is ignored (the tables are
    // found by their separators). 0 on success; 1 when the file cannot be
    // opened or read, is not text, or holds a line wider than kMaxFields
    // (the tables are then left empty). REQUIRES: first and second are empty.
    int readTables(const std::string& fileName, int linesBeforeHeader, Table& first, Table& second,
                   const FileSystem& files, const Reporter& report) const;

    // True when all four tables have a header and the headers are identical.
    bool checkAnalyteNames(const Table& fiFirst, const Table& fiSecond, const Table& expFirst,
                           const Table& expSecond) const;
    // The header cells of `fiFirst` from kFirstAnalyteColumn on.
    AnalyteNames extractAnalyteNames(const Table& fiFirst) const;
    // Index of the first name that repeats an earlier one, if any: two
    // columns of one name would write the same output files.
    std::optional<std::size_t> findRepeatedAnalyteName(const AnalyteNames& analytes) const;

    // The standards of `expFirst`, each paired with its merged wells from
    // `fiSecond`. 0, or -1 after a replicate of a different width.
    int collectStandards(const Table& fiSecond, const Table& expFirst, StandardTable& standards,
                         MergedTable& standardMeasures, const Reporter& report) const;
    // The targets of `fiSecond` with merged replicates and the description
    // from `fiFirst`. 0, or -1 after a replicate of a different width.
    int collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets, const Reporter& report) const;

    // One "<analyte>_calibration.txt" / "<analyte>_target.txt" per analyte in
    // the current directory, each written whole or not at all. 0, or 1
    // after a file that could not be made.
    int writeCalibrationFiles(const AnalyteNames& analytes, const StandardTable& standards,
                              const MergedTable& standardMeasures, const FileSystem& files,
                              const Reporter& report) const;
    int writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets, const FileSystem& files,
                         const Reporter& report) const;
};

}  // namespace luminex

#endif
