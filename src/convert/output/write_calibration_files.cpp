/*
 * Supplies writeAnalyteFiles with the lines of the calibration files. The adapter copies nothing
 * from the tables: it hands out pointers to the beginnings of their rows, and the writer takes
 * each analyte's cell from them, column by column.
 */
#include "convert/output/per_analyte_files.h"

#include "convert/output/analyte_file_writer.h"
#include "names/analyte_file_names.h"

namespace luminex {

namespace {

// A calibration line: ID, name, the expected concentration, then the
// standard's measured wells (one empty field when it has none).
class CalibrationLines {
public:
    CalibrationLines(const StandardTable& standards, const MergedTable& measures)
        : standards_(standards), measures_(measures) {}

    std::size_t rows() const { return standards_.rows(); }
    void appendLead(std::size_t row, std::string& lead) const {
        const char* cursor = standards_[row].begin();
        lead += takeField(cursor);
        lead += '\t';
        lead += takeField(cursor);
        lead += '\t';
    }
    template <typename Visitor>
    void forEachSource(std::size_t row, Visitor&& visit) const {
        // The listing is visited first because the writer joins cells in visiting order, which
        // puts the expected concentration ahead of the wells.
        visit(standards_[row].begin());
        const RowIndex measureRow = standards_.measureRowOf(row);
        if (measureRow == kNoRow) {
            // The empty source keeps the field count up: a standard expected at 12.5 without wells
            // ends in "12.5", a tab and an empty field.
            visit(kEmptyLine);
            return;
        }
        measures_.forEachWell(measureRow, [&](RowIndex well) { visit(measures_.wells()[well].begin()); });
    }

private:
    const StandardTable& standards_;
    const MergedTable& measures_;
};

}  // namespace

int writeCalibrationFiles(const AnalyteNames& analytes, const StandardTable& standards,
                          const MergedTable& standardMeasures, const std::string& folder, const FileSystem& files,
                          const Reporter& report) {
    return writeAnalyteFiles(analytes, kCalibrationSuffix, CalibrationLines(standards, standardMeasures), folder, files,
                             report);
}

}  // namespace luminex
