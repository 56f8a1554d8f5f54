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

// Two analyte columns whose names would make the same output files: indexes
// into the analyte list, the earlier first.
struct AnalyteCollision {
    std::size_t first;
    std::size_t second;
};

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
    // The first name that repeats an earlier one, if any, in the way a
    // case-insensitive or normalising file system compares names (see
    // fileNameKey): two such columns would write the same output files.
    std::optional<AnalyteCollision> findRepeatedAnalyteName(const AnalyteNames& analytes) const;

    // The standards of `expFirst` (from its row 2 on; row 1 holds the
    // units), each paired with its merged wells from `fiSecond` (from its
    // row 1 on). A well of another width than its standard's first well,
    // rows shorter than the header counting as wide as the header, is
    // reported and skipped. 0, or -1 after such a well.
    int collectStandards(const Table& fiSecond, const Table& expFirst, StandardTable& standards,
                         MergedTable& standardMeasures, const Reporter& report) const;
    // The targets of `fiSecond` with merged replicates and the description
    // from `fiFirst`; a well of another width than its target's first is
    // reported and skipped. 0, or -1 after such a well.
    int collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets, const Reporter& report) const;
    // Warns of standards and targets without wells: each standard of
    // `standards` without any, each target of `fiFirst` without any, and
    // above all calibration or target files that would hold no sample at
    // all. 0, or -1 when no standard or no target has a well.
    int reportMissingWells(const Table& fiFirst, const StandardTable& standards, const MergedTable& standardMeasures,
                           const MergedTable& targets, const Reporter& report) const;

    // One "<analyte>_calibration.txt" / "<analyte>_target.txt" per analyte in
    // the current directory, each written whole or not at all. An analyte
    // whose file cannot be made is reported and the others are still
    // written. 0, or 1 when a file could not be made.
    int writeCalibrationFiles(const AnalyteNames& analytes, const StandardTable& standards,
                              const MergedTable& standardMeasures, const FileSystem& files,
                              const Reporter& report) const;
    int writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets, const FileSystem& files,
                         const Reporter& report) const;
};

}  // namespace luminex

#endif
