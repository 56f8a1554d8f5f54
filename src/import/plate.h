#ifndef LUMINEX_PREP_IMPORT_PLATE_H
#define LUMINEX_PREP_IMPORT_PLATE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "import/problem.h"
#include "import/xponent_export.h"

namespace luminex {

// One well of the chosen per-well block. Views point into the export text.
struct PlateWell {
    std::size_t row;            // its row in the block
    std::string_view location;  // "1(1,A1)"
    std::string_view well;      // "A1", or "2,A1" on a batch of several plates
    std::string_view sample;    // the sample name
    std::size_t sampleIndex;    // into Plate::samples
};

// The distinct sample names, in order of first appearance.
struct PlateSample {
    std::string_view name;
    std::size_t firstWell;  // into Plate::wells
    std::size_t wellCount = 0;
};

struct Plate {
    const ExportBlock* block = nullptr;            // the chosen per-well block
    std::vector<std::string_view> analytes;        // as the tables name them (see --rename-analyte)
    std::vector<std::string_view> exportAnalytes;  // as the export names them
    std::vector<std::size_t> analyteColumns;       // each analyte's column in the block
    std::size_t sampleColumn = 0;                  // the block's Sample column
    std::vector<PlateWell> wells;
    std::vector<PlateSample> samples;

    // The well's value for analyte number `analyte`.
    std::string_view value(const PlateWell& well, std::size_t analyte) const {
        return block->cell(well.row, analyteColumns[analyte]);
    }
    std::size_t lineOf(const PlateWell& well) const { return block->lineOf(well.row); }
    // The sample name the export gives the well, whatever a layout renamed it.
    std::string_view exportName(const PlateWell& well) const { return block->cell(well.row, sampleColumn); }
};

// Reads `block` (whose header row names Location, Sample, the analytes and
// Total Events) into `plate`. A location must have the form N(P,Well),
// such as 1(1,A1) or 384(1,P24); the well is the part after the comma
// (never derived from N, the acquisition order). Refused: a block without
// Location or Sample, a location of another form, a well given twice, a row
// wider than the header, a block without wells, cells that a tab-separated
// table cannot hold (tabs, line breaks), each at its line. `block` must
// outlive `plate`.
Status readPlate(const ExportBlock& block, Plate& plate);

// The parts of a location "N(P,Well)": the plate number P, the well, and
// "P,Well" together; false when `location` has another form.
bool parseLocation(std::string_view location, std::string_view& plateNumber, std::string_view& well,
                   std::string_view& plateAndWell);

// True when `text` holds a character no cell of a tab-separated table can
// hold: a tab, a carriage return or a line feed.
bool breaksTableCell(std::string_view text);

}  // namespace luminex

#endif
