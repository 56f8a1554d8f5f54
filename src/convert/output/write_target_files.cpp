/*
 * Supplies writeAnalyteFiles with the lines of the target files, one per merged target. The fields
 * that are the same for every analyte go into the lead; the measured cells come from the target's
 * wells through the row pointers handed to the writer.
 */
#include "convert/output/per_analyte_files.h"

#include "convert/output/analyte_file_writer.h"
#include "names/analyte_file_names.h"

namespace luminex {

namespace {

// A target line: ID, name, description, then the target's measured wells.
class TargetLines {
public:
    explicit TargetLines(const MergedTable& targets) : targets_(targets) {}

    std::size_t rows() const { return targets_.rows(); }
    void appendLead(std::size_t row, std::string& lead) const {
        // ID and name are read from the target's first well, which stands for its merged
        // replicates.
        const char* cursor = targets_.firstWell(row).begin();
        lead += takeField(cursor);
        lead += '\t';
        lead += takeField(cursor);
        lead += '\t';
        lead += targets_.description(row);
        lead += '\t';
    }
    template <typename Visitor>
    void forEachSource(std::size_t row, Visitor&& visit) const {
        // Three wells reading 10, 11 and 12 become three tab-separated fields, in forEachWell's
        // order.
        targets_.forEachWell(row, [&](RowIndex well) { visit(targets_.wells()[well].begin()); });
    }

private:
    const MergedTable& targets_;
};

}  // namespace

int writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets, const std::string& folder,
                     const FileSystem& files, const Reporter& report) {
    return writeAnalyteFiles(analytes, kTargetSuffix, TargetLines(targets), folder, files, report);
}

}  // namespace luminex
