#ifndef LUMINEX_PREP_IMPORT_XPONENT_EXPORT_H
#define LUMINEX_PREP_IMPORT_XPONENT_EXPORT_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_reader.h"
#include "import/instrument_curve.h"
#include "import/problem.h"

namespace luminex {

// The blocks besides the per-well statistic that an import reads.
constexpr const char* kDilutionBlock = "Dilution Factor";
constexpr const char* kUnitsBlock = "Units";
constexpr const char* kConcentrationBlock = "Standard Expected Concentration";

// One "DataType:" block of the results: its name, the line of its
// "DataType:" row, and its rows (the block's own header row first), with
// the cells of all rows kept in one array. A block read from a text whose
// start it is given keeps each cell as an offset and a size into that text,
// 8 bytes, half a view's. A reader may hold rows as their text alone
// (appendHeldRow) until the block is known to be used: then tokenise()
// makes their cells, and the block reads as any other.
class ExportBlock {
public:
    ExportBlock(std::string name, std::size_t line) : name_(std::move(name)), line_(line) {}
    // REQUIRES: every cell of the block lies in the first UINT32_MAX bytes
    // from `text`, which outlive the block.
    ExportBlock(std::string name, std::size_t line, const char* text)
        : name_(std::move(name)), line_(line), text_(text) {}

    const std::string& name() const { return name_; }
    std::size_t line() const { return line_; }

    std::size_t rows() const { return rows_.size(); }
    // REQUIRES: row < rows()
    std::size_t width(std::size_t row) const { return rows_[row].cellCount; }
    std::size_t lineOf(std::size_t row) const { return rows_[row].line; }
    // The cell, or an empty one past the row's end. REQUIRES: row < rows(),
    // and no row held (holdsText() false).
    std::string_view cell(std::size_t row, std::size_t column) const {
        const Row& at = rows_[row];
        if (column >= at.cellCount) {
            return {};
        }
        if (text_ != nullptr) {
            const TextCell cell = textCells_[at.firstCell + column];
            return {text_ + cell.offset, cell.size};
        }
        return cells_[at.firstCell + column];
    }

    // REQUIRES: with a text, every field of `record` lies in it.
    void appendRow(const CsvRecord& record) {
        rows_.push_back({cellCount(), record.fields.size(), record.line});
        addCells(record);
    }
    // Holds the record whose text is [begin, end), on `line`, as a row whose
    // cells are made by tokenise(). REQUIRES: the text is one whole record
    // that CsvReader::skip passed over (every quote closed), and it stays
    // valid and unchanged until tokenise().
    void appendHeldRow(char* begin, char* end, std::size_t line) {
        rows_.push_back({0, 0, line, begin, end});
        held_ = true;
    }
    // Room for `cells` cells in all, so that a block read row by row does
    // not move its cells as it grows; only a hint.
    void reserveCells(std::size_t cells) {
        if (text_ != nullptr) {
            textCells_.reserve(cells);
        } else {
            cells_.reserve(cells);
        }
    }
    // Whether rows are held as text: then no cell may be read before
    // tokenise().
    bool holdsText() const { return held_; }
    // Makes the cells of the held rows, unescaping their quoted fields in
    // place, as CsvReader::next reads them with `separator`.
    void tokenise(char separator);

private:
    struct Row {
        std::size_t firstCell;
        std::size_t cellCount;
        std::size_t line;
        char* heldBegin = nullptr;  // the text of a held row, else null
        char* heldEnd = nullptr;
    };
    // A cell within the text at text_.
    struct TextCell {
        std::uint32_t offset;
        std::uint32_t size;
    };

    std::size_t cellCount() const { return text_ != nullptr ? textCells_.size() : cells_.size(); }
    void addCells(const CsvRecord& record);

    std::string name_;
    std::size_t line_;
    const char* text_ = nullptr;
    std::vector<std::string_view> cells_;  // without a text
    std::vector<TextCell> textCells_;      // with one
    std::vector<Row> rows_;
    bool held_ = false;
};

// The parts of an instrument export (xPONENT and the software that writes
// its format) that an import uses. Fields are views into the export's text.
struct ExportFile {
    // The header lines before "Results", empty rows left out.
    std::vector<CsvRecord> headerLines;
    std::size_t resultsLine = 0;  // 0 when the file has no "Results" row
    // Every block's name with its line, in file order.
    std::vector<std::pair<std::string, std::size_t>> blockNames;
    // The first block of each wanted name, in file order (of the two
    // per-well blocks a default may take, the one taken).
    std::vector<ExportBlock> blocks;

    // What a reader of another format (a workbook, INTELLIFLEX's flat CSV)
    // adds. Cells it makes up are views into `ownedText`, whose strings
    // never move.
    std::deque<std::string> ownedText;
    // The name of the per-well block taken ("Net MFI", "FI"), chosen by the
    // reader from --statistic or the export's own analysis.
    std::string perWellBlock;
    // Why that block, for the summary ("the block the instrument's curves
    // were fitted on").
    std::string statisticReason;
    // The ID of each row of the per-well block after its header (an empty
    // one: from the sample's name), when the export says them itself.
    std::vector<std::string> givenIds;
    // The curves the instrument fitted, in analyte order.
    std::vector<InstrumentCurve> curves;
    // The instrument, its serial number and the software, where the header
    // lines are not xPONENT's; empty: from xPONENT's header lines.
    std::string instrument;
    std::string serial;
    std::string software;
    // What the format is called ("xPONENT CSV", "Bio-Plex Manager
    // workbook, one sheet per analyte (6 sheets)").
    std::string format;
    // Notes of how the reader mended the file's shape (a location split
    // over two fields, a blank row inside a block), for standard error.
    std::vector<Problem> notes;
    // The line where a second export begins in the same file; 0: none.
    std::size_t secondExportLine = 0;
    // Further lines for the import's summary, each complete ("  replicates  ...").
    std::vector<std::string> summaryLines;

    // Keeps `text` and returns a view of it that lives as long as the file.
    std::string_view own(std::string text) {
        ownedText.push_back(std::move(text));
        return ownedText.back();
    }

    // The kept block of that name, or null.
    const ExportBlock* block(std::string_view name) const;
    // The first value after `key` among the header lines ("Build" gives
    // "4.2.1513.0"), or empty.
    std::string_view headerValue(std::string_view key, std::size_t index = 1) const;
};

// Sorts the records of an export: header lines up to "Results"; then
// blocks, each starting at a "DataType:" row and ending at the next
// "DataType:" row, or at an empty row that no row with a well location
// follows (a blank row among the rows of wells is skipped, with a note);
// the "-- CRC --" trailer ends the results. A location written unquoted
// and so split over two fields ("1(1" and "A1)") is joined, with a note.
// A second export in the same file (a "Program" or "Results" row after the
// results began) sets `secondExportLine`. Only the blocks named in
// `wanted` keep their rows, whatever the shape of the others; the rows of
// wells of those also in `held` are kept as text (see ExportBlock), for a
// caller that tokenises only the block it takes. Rows of wells outside the
// kept blocks are passed over without being tokenised. False when a quote
// is never closed (`reader` tells where).
bool readExport(CsvReader& reader, const std::vector<std::string>& wanted, ExportFile& file,
                const std::vector<std::string>& held = {});

}  // namespace luminex

#endif
