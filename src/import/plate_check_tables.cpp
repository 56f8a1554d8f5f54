/*
 * Builds the tables that a plate's checks read from the export's other blocks: bead counts,
 * control ranges and the instrument's messages. The blocks need not list rows or analytes in the
 * plate's order, so rows are found by name or location through hash maps and columns by analyte
 * name, and the output then follows the plate's order. IDs come from the imported plate, indexed
 * by sample. Control ranges are gathered first and written by a separate call, while counts go
 * straight to the buffer.
 */
#include "import/plate_check_tables.h"

#include <unordered_map>

#include "import/sample_ids.h"

namespace luminex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The column of each of the plate's analytes in a block's header row, or
// the block's width where the block lacks it.
std::vector<std::size_t> analyteColumnsOf(const ExportBlock& block, std::size_t headerRow, const Plate& plate) {
    // Every entry starts as the width, so an analyte without a match keeps it. The search begins
    // at column 1 because column 0 holds the row's key, and it stops at the first match.
    std::vector<std::size_t> columns(plate.analytes.size(), block.width(headerRow));
    for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
        for (std::size_t column = 1; column < block.width(headerRow); ++column) {
            if (block.cell(headerRow, column) == plate.analytes[analyte]) {
                columns[analyte] = column;
                break;
            }
        }
    }
    return columns;
}

// The cell of a control block for a control's row and an analyte.
struct ControlBlock {
    const ExportBlock* block = nullptr;
    std::vector<std::size_t> columns;
    std::unordered_map<std::string_view, std::size_t> rowOfName;

    ControlBlock(const ExportFile& exportFile, const char* name, const Plate& plate) {
        block = exportFile.block(name);
        // A block with a header and no data is treated like an absent one. The null pointer
        // records both cases, and cell() and names() test it before they touch the block.
        if (block == nullptr || block->rows() < 2) {
            block = nullptr;
            return;
        }
        // Row 0 is the DataType row's successor: "Reagent" and the analytes.
        columns = analyteColumnsOf(*block, 0, plate);
        for (std::size_t row = 1; row < block->rows(); ++row) {
            // emplace does not overwrite, so the first row counts when a name is repeated. The
            // keys are views, so the export must outlive this object.
            rowOfName.emplace(block->cell(row, 0), row);
        }
    }
    std::string_view cell(std::string_view sample, std::size_t analyte) const {
        if (block == nullptr) {
            return {};
        }
        const auto row = rowOfName.find(sample);
        return row == rowOfName.end() ? std::string_view() : block->cell(row->second, columns[analyte]);
    }
    bool names(std::string_view sample) const { return block != nullptr && rowOfName.count(sample) != 0; }
};

}  // namespace

void writeCountTable(ByteBuffer& file, const ImportedPlate& imported, const ExportBlock& counts) {
    const Plate& plate = *imported.plate;
    file.append("ID\tName\tWell");
    for (const std::string_view analyte : plate.analytes) {
        file.append('\t');
        file.append(analyte);
    }
    file.append(kLineEnd);
    std::unordered_map<std::string_view, std::size_t> rowOfLocation;
    for (std::size_t row = 1; row < counts.rows(); ++row) {
        // The key is the whole location, including the number before the parenthesis, and is
        // matched against the well's location rather than its shorter name. A count row for
        // 2(1,A1) therefore does not serve the well 1(1,A1).
        rowOfLocation.emplace(counts.cell(row, 0), row);
    }
    // A block without rows has no header to search. The zeros only give the vector its size: with
    // no rows the location map is empty too, so no column is looked up.
    const std::vector<std::size_t> columns =
        counts.rows() > 0 ? analyteColumnsOf(counts, 0, plate) : std::vector<std::size_t>(plate.analytes.size(), 0);
    for (const PlateWell& well : plate.wells) {
        file.append(imported.ids[well.sampleIndex]);
        file.append('\t');
        file.append(well.sample);
        file.append('\t');
        file.append(well.well);
        const auto row = rowOfLocation.find(well.location);
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            file.append('\t');
            // The tab is already written, so a well without a count row still gets its full number
            // of fields.
            if (row != rowOfLocation.end()) {
                file.append(counts.cell(row->second, columns[analyte]));
            }
        }
        file.append(kLineEnd);
    }
}

std::vector<ControlRange> controlRangesOf(const ExportFile& exportFile, const ImportedPlate& imported) {
    const Plate& plate = *imported.plate;
    const ControlBlock expected(exportFile, kControlExpectedBlock, plate);
    const ControlBlock low(exportFile, kControlLowBlock, plate);
    const ControlBlock high(exportFile, kControlHighBlock, plate);
    std::vector<ControlRange> ranges;
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const std::string_view name = plate.samples[sample].name;
        // A sample needs both a control's ID and a row in at least one of the three blocks. Where
        // a block lacks the name, its cell stays empty. Two such controls on a plate of three
        // analytes give six ranges.
        if (roleOfId(imported.ids[sample]) != SampleRole::Control ||
            !(expected.names(name) || low.names(name) || high.names(name))) {
            continue;
        }
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            ranges.push_back({imported.ids[sample], name, plate.analytes[analyte], expected.cell(name, analyte),
                              low.cell(name, analyte), high.cell(name, analyte)});
        }
    }
    return ranges;
}

void writeControlTable(ByteBuffer& file, const std::vector<ControlRange>& ranges) {
    file.append("ID\tName\tAnalyte\tExpected\tLow\tHigh");
    file.append(kLineEnd);
    for (const ControlRange& range : ranges) {
        // The ID is converted by hand because the elements of a braced list in a range loop must
        // share one type. The high end is written after the loop so that the line does not end in
        // a tab.
        for (const std::string_view cell :
             {std::string_view(range.id), range.name, range.analyte, range.expected, range.low}) {
            file.append(cell);
            file.append('\t');
        }
        file.append(range.high);
        file.append(kLineEnd);
    }
}

std::vector<InstrumentWarning> instrumentWarningsOf(const ExportBlock& block) {
    std::vector<InstrumentWarning> warnings;
    // Row 0 is the header: Location, Status, Message.
    for (std::size_t row = 1; row < block.rows(); ++row) {
        const std::string_view location = block.cell(row, 0);
        const std::string_view status = block.cell(row, 1);
        // A row without location and message says nothing and is dropped, whatever its status. A
        // message without a location is kept.
        if ((location.empty() && block.cell(row, 2).empty()) || status == "Ok") {
            continue;
        }
        const bool note = status == "Warning";
        // "1,B9": the plate and the well; the well is what a person finds.
        const std::size_t comma = location.find(',');
        const std::string_view well = comma == std::string_view::npos ? location : location.substr(comma + 1);
        // The row "1,B9", "Warning", "Low count" becomes "note: the instrument says of well B9:
        // Warning: Low count". The flag and the prefix come from the same test and so agree.
        warnings.push_back({block.lineOf(row),
                            std::string(note ? "note" : "warning") + ": the instrument says of well " +
                                std::string(well) + ": " + std::string(status) + ": " + std::string(block.cell(row, 2)),
                            note});
    }
    return warnings;
}

}  // namespace luminex
