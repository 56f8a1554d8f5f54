/*
 * Lays out the tab-separated tables that an import hands on, from one ImportedPlate that it only
 * reads. The FI and concentration tables share the same preamble and column header, and their rows
 * go through one row writer that asks a callable for each analyte's cell. Per-sample lists are
 * read by sample index and per-analyte lists by analyte index, so they must be as long as the
 * plate's own lists.
 */
#include "import/import_tables.h"

#include <unordered_set>

namespace luminex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// True when the line the fields of `line` make would read as blank to the
// converter, which takes a line of spaces and tabs for a table separator.
bool joinsIntoBlank(const CsvRecord& line) {
    // A line with no fields counts as blank too. Line breaks are in the set because they are
    // written as spaces: a field holding only "\n" would still come out blank.
    for (const std::string_view field : line.fields) {
        if (field.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// A header line's fields joined by tabs. Tabs and line breaks inside a
// field, which the preamble is no place for, become spaces.
void appendPreambleLine(OutputFile& file, const CsvRecord& line) {
    for (std::size_t field = 0; field < line.fields.size(); ++field) {
        if (field != 0) {
            file.append('\t');
        }
        for (const char c : line.fields[field]) {
            file.append(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
        }
    }
    file.append(kLineEnd);
}

void appendPreamble(OutputFile& file, const ImportedPlate& imported) {
    for (const CsvRecord& line : imported.exportFile->headerLines) {
        if (!joinsIntoBlank(line)) {
            appendPreambleLine(file, line);
        }
    }
    // This blank line ends the preamble, which is why blank header lines are dropped above: one of
    // them would end it early.
    file.append(kLineEnd);
}

void appendHeader(OutputFile& file, const ImportedPlate& imported) {
    file.append("ID\tName\tDescription");
    for (const std::string_view analyte : imported.plate->analytes) {
        file.append('\t');
        file.append(analyte);
    }
    file.append(kLineEnd);
}

// A row: ID, name, description, then one cell per analyte from
// `valueOf(analyte)`.
template <typename ValueOf>
void appendRow(OutputFile& file, std::string_view id, std::string_view name, std::string_view description,
               std::size_t analytes, ValueOf valueOf) {
    file.append(id);
    file.append('\t');
    file.append(name);
    file.append('\t');
    file.append(description);
    for (std::size_t analyte = 0; analyte < analytes; ++analyte) {
        file.append('\t');
        file.append(valueOf(analyte));
    }
    file.append(kLineEnd);
}

std::string_view noValue(std::size_t /*analyte*/) { return {}; }

}  // namespace

void writeFiTable(OutputFile& file, const ImportedPlate& imported) {
    const Plate& plate = *imported.plate;
    const std::size_t analytes = plate.analytes.size();
    appendPreamble(file, imported);
    appendHeader(file, imported);
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        // The dilution factor goes in the Description column, where the second table puts the
        // well.
        appendRow(file, imported.ids[sample], plate.samples[sample].name, imported.dilutions[sample], analytes,
                  noValue);
    }
    file.append(kLineEnd);
    appendHeader(file, imported);
    for (const PlateWell& well : plate.wells) {
        // The ID comes from the well's sample entry, so wells of the same sample carry the same ID
        // as its row in the first table.
        appendRow(file, imported.ids[well.sampleIndex], well.sample, well.well, analytes,
                  [&](std::size_t analyte) { return plate.value(well, analyte); });
    }
}

void writeConcentrationTable(OutputFile& file, const ImportedPlate& imported) {
    const Plate& plate = *imported.plate;
    const std::size_t analytes = plate.analytes.size();
    appendPreamble(file, imported);
    appendHeader(file, imported);
    // "units" stands in the ID column and the name and description stay empty; an analyte without
    // a known unit gets an empty cell.
    appendRow(file, "units", "", "", analytes, [&](std::size_t analyte) { return imported.units[analyte]; });
    for (std::size_t standard = 0; standard < imported.standards.size(); ++standard) {
        const std::string& id = imported.standards[standard];
        const std::size_t sample = imported.standardSamples[standard];
        // Stays null both when no concentrations are known and when this ID is not among them. The
        // row is then written with empty cells, so the standard keeps its place in the table.
        const std::vector<std::string_view>* values = nullptr;
        if (imported.concentrations != nullptr) {
            const auto row = imported.concentrations->byId.find(id);
            values = row != imported.concentrations->byId.end() ? &row->second.values : nullptr;
        }
        // When values are found they are indexed by analyte number, so they must follow the
        // plate's analyte order and cover all of its analytes.
        appendRow(file, id, plate.samples[sample].name, imported.dilutions[sample], analytes,
                  [&](std::size_t analyte) { return values != nullptr ? (*values)[analyte] : std::string_view(); });
    }
    file.append(kLineEnd);
    appendHeader(file, imported);
}

void writeDilutionTable(OutputFile& file, const ImportedPlate& imported) {
    file.append("ID\tDilution");
    file.append(kLineEnd);
    std::unordered_set<std::string_view> written;
    for (std::size_t sample = 0; sample < imported.plate->samples.size(); ++sample) {
        const std::string& id = imported.ids[sample];
        // insert() reports whether the ID is new, so a repeated ID is skipped and its first
        // sample's factor stands: S1 with 1 and later S1 with 2 gives one row, S1 and 1.
        if (written.insert(id).second) {
            file.append(id);
            file.append('\t');
            file.append(imported.dilutions[sample]);
            file.append(kLineEnd);
        }
    }
}

}  // namespace luminex
