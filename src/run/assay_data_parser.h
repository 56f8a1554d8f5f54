#ifndef LUMINEX_PREP_RUN_ASSAY_DATA_PARSER_H
#define LUMINEX_PREP_RUN_ASSAY_DATA_PARSER_H

#include <memory>
#include <optional>
#include <string>

#include "convert/assay/analyte_names.h"
#include "convert/assay/header_check.h"
#include "convert/assay/merged_table.h"
#include "convert/assay/missing_wells.h"
#include "convert/assay/standard_table.h"
#include "convert/assay/standards_and_targets.h"
#include "convert/output/per_analyte_files.h"
#include "platform/env.h"
#include "report/reporter.h"
#include "tables/table.h"
#include "tables/table_reader.h"

namespace luminex {

// The operations of a conversion, which its stages (convert_stages.h) call
// in the order the run lists them. The parser holds no state: every table
// is owned by the run's job and handed in, read-only where a stage only
// reads it. Each operation forwards to the function of the converter's room
// that does the work (see those headers for the contracts), so the work can
// be read, tested and reused without the parser.
class AssayDataParser {
public:
    // `linesBeforeHeader` is ignored: the tables are found by their
    // separators.
    int readTables(const std::string& fileName, int /*linesBeforeHeader*/, Table& first, Table& second,
                   const FileSystem& files, const Reporter& report) const {
        return luminex::readTables(fileName, first, second, files, report);
    }
    int readTables(const std::string& fileName, int /*linesBeforeHeader*/, Table& first, Table& second,
                   const FileSystem& files, const Reporter& report, std::shared_ptr<const ByteBuffer>& text) const {
        return luminex::readTables(fileName, first, second, files, report, text);
    }

    bool checkAnalyteNames(const Table& fiFirst, const Table& fiSecond, const Table& expFirst,
                           const Table& expSecond) const {
        return luminex::checkAnalyteNames(fiFirst, fiSecond, expFirst, expSecond);
    }
    AnalyteNames extractAnalyteNames(const Table& fiFirst) const { return luminex::extractAnalyteNames(fiFirst); }
    std::optional<AnalyteCollision> findRepeatedAnalyteName(const AnalyteNames& analytes) const {
        return luminex::findRepeatedAnalyteName(analytes);
    }

    int collectStandards(const Table& fiSecond, const Table& expFirst, StandardTable& standards,
                         MergedTable& standardMeasures, const Reporter& report) const {
        return luminex::collectStandards(fiSecond, expFirst, standards, standardMeasures, report);
    }
    int collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets,
                       const Reporter& report) const {
        return luminex::collectTargets(fiFirst, fiSecond, targets, report);
    }
    int reportMissingWells(const Table& fiFirst, const StandardTable& standards, const MergedTable& standardMeasures,
                           const MergedTable& targets, const Reporter& report) const {
        return luminex::reportMissingWells(fiFirst, standards, standardMeasures, targets, report);
    }

    // `folder` empty: the current directory.
    int writeCalibrationFiles(const AnalyteNames& analytes, const StandardTable& standards,
                              const MergedTable& standardMeasures, const std::string& folder, const FileSystem& files,
                              const Reporter& report) const {
        return luminex::writeCalibrationFiles(analytes, standards, standardMeasures, folder, files, report);
    }
    int writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets, const std::string& folder,
                         const FileSystem& files, const Reporter& report) const {
        return luminex::writeTargetFiles(analytes, targets, folder, files, report);
    }
};

}  // namespace luminex

#endif
