#ifndef LUMINEX_PREP_IMPORT_PLATE_CHECK_TABLES_H
#define LUMINEX_PREP_IMPORT_PLATE_CHECK_TABLES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_tables.h"
#include "import/xponent_export.h"
#include "io/byte_buffer.h"

namespace luminex {

// The blocks of an export that a plate's checks read, beside the chosen
// statistic: the bead count of every well and analyte, the controls'
// expected concentrations and ranges, and the instrument's own warnings.
constexpr const char* kCountBlock = "Count";
constexpr const char* kControlExpectedBlock = "Control Expected Concentration";
constexpr const char* kControlLowBlock = "Control Range - Low";
constexpr const char* kControlHighBlock = "Control Range - High";
constexpr const char* kInstrumentWarningsBlock = "Warnings/Errors";

// The tables of the checks, beside fi.txt and exp_conc.txt.
constexpr const char* kCountTableName = "counts.txt";
constexpr const char* kControlTableName = "controls.txt";

// counts.txt: a header "ID Name Well" and the analytes, then one row per
// well in the order of the FI file's second table, with the Count block's
// value for that well and analyte (empty where it has none). Tab-separated,
// CR LF. REQUIRES: `counts` is the export's Count block.
void writeCountTable(ByteBuffer& file, const ImportedPlate& imported, const ExportBlock& counts);

// One control's expected concentration and range for one analyte, as the
// export gives them (any may be empty).
struct ControlRange {
    std::string id;
    std::string_view name;
    std::string_view analyte;
    std::string_view expected;
    std::string_view low;
    std::string_view high;
};
// The ranges of the controls of the plate (samples whose ID is a control's)
// that the three control blocks name, in the plate's sample order, then
// analyte order. Rows naming no sample of the plate are left out.
std::vector<ControlRange> controlRangesOf(const ExportFile& exportFile, const ImportedPlate& imported);
// controls.txt: "ID Name Analyte Expected Low High", one row per range.
void writeControlTable(ByteBuffer& file, const std::vector<ControlRange>& ranges);

// The instrument's own messages, one per row of its Warnings/Errors block
// that is not "Ok": the line and "KIND: the instrument says of well W:
// STATUS: MESSAGE". A row the instrument marks "Warning" is a note (its
// usual cause, a region short of its bead count, is what the fitter's
// bead-count check judges from counts.txt); an "Error", or any other
// status, a warning.
struct InstrumentWarning {
    std::size_t line;
    std::string text;
    bool note;
};
std::vector<InstrumentWarning> instrumentWarningsOf(const ExportBlock& block);

}  // namespace luminex

#endif
