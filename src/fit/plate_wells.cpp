/*
 * Builds the plate's wells from up to two parsed tables and answers lookups by ID, replicate and
 * analyte. addValues goes first: it replaces the rows, and any counts already on them would go
 * with the old rows. addCounts then attaches bead counts to those rows by well, or makes the rows
 * itself when there are none. Both finish by rebuilding the ID index, on which replicateOf
 * depends. Control ranges are read separately, from a table with named columns.
 */
#include "fit/plate_wells.h"

#include "numbers/number_text.h"

namespace luminex {

namespace {

// The largest size_t, equal to std::string::npos, so it can't be a real column.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::size_t columnAmong(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t at = 0; at < names.size(); ++at) {
        if (names[at] == name) {
            return at;
        }
    }
    return kNone;
}

// The third header cell is left unchecked because the two tables differ there: addCounts itself
// asks for "Well". Three cells must exist, or analytesOf would start past the end.
bool isWellHeader(const TabLine& line) {
    return line.cells.size() >= 3 && line.cells[0] == "ID" && line.cells[1] == "Name";
}

std::vector<std::string> analytesOf(const TabLine& header) {
    return std::vector<std::string>(header.cells.begin() + 3, header.cells.end());
}

// Gives exactly `count` cells, so a row's cells line up with its analytes. With first = 3 and
// count = 4, a line of 5 cells yields its last two and then two empty ones; cells beyond the count
// are dropped.
std::vector<std::string> cellsFrom(const TabLine& line, std::size_t first, std::size_t count) {
    std::vector<std::string> cells(count);
    for (std::size_t at = 0; at < count && first + at < line.cells.size(); ++at) {
        cells[at] = line.cells[first + at];
    }
    return cells;
}

}  // namespace

const PlateWellRow* PlateWells::replicateOf(const std::string& id, std::size_t replicate) const {
    const auto found = byId_.find(id);
    // Replicate 0 must be refused before the subtraction below, which would wrap around in an
    // unsigned type.
    if (found == byId_.end() || replicate == 0 || replicate > found->second.size()) {
        return nullptr;
    }
    // The pointer leads into wells_, so it holds only until the rows are next replaced or added
    // to.
    return &wells_[found->second[replicate - 1]];
}

std::size_t PlateWells::valueColumn(const std::string& analyte) const { return columnAmong(valueAnalytes_, analyte); }

std::size_t PlateWells::countColumn(const std::string& analyte) const { return columnAmong(countAnalytes_, analyte); }

void PlateWells::index() {
    byId_.clear();
    // Positions are pushed in row order, which is what makes the nth entry of an ID its nth
    // replicate on the plate.
    for (std::size_t at = 0; at < wells_.size(); ++at) {
        byId_[wells_[at].id].push_back(at);
    }
}

Status PlateWells::addValues(const TabTable& fiFile) {
    // Blocks are runs of consecutive lines: the table leaves blank lines out
    // but keeps every line's number.
    std::size_t block = 0;
    std::size_t start = fiFile.lines.size();
    for (std::size_t at = 0; at < fiFile.lines.size(); ++at) {
        // A jump in line numbers opens a block. Lines numbered 1, 2, 4, 5, 7, 8 open blocks at
        // indexes 0, 2 and 4, so start becomes 4.
        if (at == 0 || fiFile.lines[at].line != fiFile.lines[at - 1].line + 1) {
            if (++block == 3) {
                start = at;
                break;
            }
        }
    }
    // With fewer than three blocks start is still the table's size, so that test has to come
    // before the header is indexed.
    if (start == fiFile.lines.size() || !isWellHeader(fiFile.lines[start])) {
        return Status::failure(
            "it holds no table of wells after its samples (a header ID, Name, Description and the analytes)");
    }
    valueAnalytes_ = analytesOf(fiFile.lines[start]);
    wells_.clear();
    for (std::size_t at = start + 1; at < fiFile.lines.size(); ++at) {
        const TabLine& line = fiFile.lines[at];
        if (line.line != fiFile.lines[at - 1].line + 1) {
            break;  // the wells end at the next blank line
        }
        PlateWellRow row;
        row.id = line.cells[0];
        row.name = line.cells.size() > 1 ? line.cells[1] : std::string();
        row.well = line.cells.size() > 2 ? line.cells[2] : std::string();
        // Starts at cell 3 as analytesOf does, so values[k] belongs to valueAnalytes_[k].
        row.values = cellsFrom(line, 3, valueAnalytes_.size());
        row.line = line.line;
        wells_.push_back(std::move(row));
    }
    index();
    return {};
}

Status PlateWells::addCounts(const TabTable& counts) {
    if (counts.lines.empty() || !isWellHeader(counts.lines[0]) || counts.lines[0].cells[2] != "Well") {
        return Status::failure("its header is not ID, Name, Well and the analytes");
    }
    countAnalytes_ = analytesOf(counts.lines[0]);
    std::unordered_map<std::string, std::size_t> byWell;
    for (std::size_t at = 0; at < wells_.size(); ++at) {
        // emplace keeps the first entry, so where two rows name the same well the counts go to the
        // earlier one.
        byWell.emplace(wells_[at].well, at);
    }
    // Decided once before the loop: the other branch adds to wells_, and testing it per line would
    // switch to joining after the first row.
    const bool join = !wells_.empty();
    for (std::size_t at = 1; at < counts.lines.size(); ++at) {
        const TabLine& line = counts.lines[at];
        if (line.cells.size() < 3) {
            return Status::failureAt(line.line, "the line has no well");
        }
        if (join) {
            const auto found = byWell.find(line.cells[2]);
            // A counts line whose well has no row is skipped; a row that gets no line keeps its
            // counts empty.
            if (found != byWell.end()) {
                wells_[found->second].counts = cellsFrom(line, 3, countAnalytes_.size());
            }
            continue;
        }
        PlateWellRow row;
        row.id = line.cells[0];
        row.name = line.cells[1];
        row.well = line.cells[2];
        row.counts = cellsFrom(line, 3, countAnalytes_.size());
        row.line = line.line;
        wells_.push_back(std::move(row));
    }
    index();
    return {};
}

Status controlRangesFromTable(const TabTable& table, std::vector<ControlRangeRow>& ranges) {
    if (table.lines.empty()) {
        return Status::failure("it is empty");
    }
    const TabLine& header = table.lines[0];
    const std::size_t id = columnOf(header, "ID");
    const std::size_t analyte = columnOf(header, "Analyte");
    const std::size_t low = columnOf(header, "Low");
    const std::size_t high = columnOf(header, "High");
    const std::size_t width = header.cells.size();
    // A column position equal to the header's width means the column was not found.
    if (id == width || analyte == width || low == width || high == width) {
        return Status::failure("its header lacks one of ID, Analyte, Low and High");
    }
    for (std::size_t at = 1; at < table.lines.size(); ++at) {
        const TabLine& line = table.lines[at];
        const auto cell = [&](std::size_t column) {
            return column < line.cells.size() ? line.cells[column] : std::string();
        };
        ControlRangeRow range;
        range.id = cell(id);
        range.analyte = cell(analyte);
        range.line = line.line;
        // High is read only if Low was a number, so low and high mean something only where
        // hasRange is true.
        const bool both = readNumber(cell(low), range.low) && readNumber(cell(high), range.high);
        if (both && range.low > range.high) {
            return Status::failureAt(line.line, "the range's Low is above its High");
        }
        // Low = High is a single value, as exports write where no range was
        // entered: no range to judge a control by.
        range.hasRange = both && range.low < range.high;
        // Rows are appended to what the caller passed in, and those added before a failing line
        // stay there.
        ranges.push_back(std::move(range));
    }
    return {};
}

}  // namespace luminex
