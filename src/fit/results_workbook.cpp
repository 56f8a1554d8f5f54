#include "fit/results_workbook.h"

#include <cstring>
#include <initializer_list>
#include <mutex>
#include <set>
#include <utility>

extern "C" {
#include "xlsxwriter.h"
#include "xlsxwriter/packager.h"
}

#include "fit/results_tables.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

// The last row a sheet can hold (0-based), and the longest text of a cell.
constexpr lxw_row_t kLastRow = 1048575;
constexpr std::size_t kLongestText = 32767;
// 2000-01-01T00:00:00Z: the document's creation date, the same in every run.
constexpr time_t kFixedCreation = 946684800;

// The zip container, written into a string through minizip's file
// functions: the library writes, seeks back to each entry's header, and
// writes again.
struct MemoryZip {
    std::string bytes;
    std::size_t at = 0;
    bool failed = false;
};

voidpf ZCALLBACK openZip(voidpf opaque, const char*, int) { return opaque; }
uLong ZCALLBACK readZip(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK writeZip(voidpf, voidpf stream, const void* buffer, uLong size) {
    MemoryZip& zip = *static_cast<MemoryZip*>(stream);
    if (zip.at + size > zip.bytes.size()) {
        zip.bytes.resize(zip.at + size);
    }
    std::memcpy(&zip.bytes[zip.at], buffer, size);
    zip.at += size;
    return size;
}
long ZCALLBACK tellZip(voidpf, voidpf stream) { return static_cast<long>(static_cast<MemoryZip*>(stream)->at); }
long ZCALLBACK seekZip(voidpf, voidpf stream, uLong offset, int origin) {
    MemoryZip& zip = *static_cast<MemoryZip*>(stream);
    const std::size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? zip.at
                             : origin == ZLIB_FILEFUNC_SEEK_END ? zip.bytes.size()
                                                                : 0;
    zip.at = base + offset;
    return 0;
}
int ZCALLBACK closeZip(voidpf, voidpf) { return 0; }
int ZCALLBACK errorZip(voidpf, voidpf stream) { return static_cast<MemoryZip*>(stream)->failed ? 1 : 0; }

// A cell's text as a sheet can hold it: control characters (which XML 1.0
// cannot carry, so that a spreadsheet would call the file damaged) become
// U+FFFD, and the text ends at a cell's longest.
std::string sheetText(const std::string& cell) {
    std::string text;
    for (const char byte : cell.substr(0, kLongestText)) {
        if (static_cast<unsigned char>(byte) < 0x20 && byte != '\t') {
            text += "\xEF\xBF\xBD";
        } else {
            text += byte;
        }
    }
    return text;
}

// One sheet, written row by row (the library's constant-memory mode takes
// the rows in order).
class Sheet {
public:
    Sheet(lxw_workbook* book, const char* name, std::set<std::string> numberColumns)
        : sheet_(workbook_add_worksheet(book, name)), name_(name), numberColumns_(std::move(numberColumns)) {}

    // The header; its names decide which columns hold numbers.
    void header(const std::vector<std::string>& cells) {
        numbers_.clear();
        for (const std::string& cell : cells) {
            numbers_.push_back(numberColumns_.count(cell) != 0);
        }
        row(cells, true);
    }
    // `asText`: every cell as text (the header).
    void row(const std::vector<std::string>& cells, bool asText = false) {
        if (sheet_ == nullptr) {
            return;
        }
        if (next_ > kLastRow) {
            ++cut_;
            return;
        }
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::string& cell = cells[column];
            if (cell.empty()) {
                continue;
            }
            double number = 0.0;
            const auto at = static_cast<lxw_col_t>(column);
            if (!asText && column < numbers_.size() && numbers_[column] && readNumber(cell, number)) {
                worksheet_write_number(sheet_, next_, at, number, nullptr);
            } else {
                worksheet_write_string(sheet_, next_, at, sheetText(cell).c_str(), nullptr);
            }
        }
        ++next_;
    }
    // The rows of a tab-separated table with CR LF line ends, header first.
    void table(const std::string& text) {
        bool first = true;
        for (std::size_t from = 0; from < text.size();) {
            std::size_t end = text.find('\n', from);
            end = end == std::string::npos ? text.size() : end;
            std::string line = text.substr(from, end - from);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::vector<std::string> cells;
            for (std::size_t cell = 0;;) {
                const std::size_t tab = line.find('\t', cell);
                cells.push_back(line.substr(cell, tab == std::string::npos ? std::string::npos : tab - cell));
                if (tab == std::string::npos) {
                    break;
                }
                cell = tab + 1;
            }
            first ? header(cells) : row(cells);
            first = false;
            from = end + 1;
        }
    }
    bool made() const { return sheet_ != nullptr; }
    // What was left out, for a person; empty when nothing was.
    std::string shortened() const {
        return cut_ == 0 ? std::string()
                         : std::string("its ") + name_ +
                               " sheet ends at the spreadsheet's last row: " + std::to_string(cut_) +
                               " more rows are in the text table";
    }

private:
    lxw_worksheet* sheet_;
    const char* name_;
    std::set<std::string> numberColumns_;
    std::vector<bool> numbers_;
    lxw_row_t next_ = 0;
    std::size_t cut_ = 0;
};

// Sets the library's zip output for one workbook, and takes it back.
class ZipOutput {
public:
    explicit ZipOutput(MemoryZip& zip) {
        functions_.zopen_file = openZip;
        functions_.zread_file = readZip;
        functions_.zwrite_file = writeZip;
        functions_.ztell_file = tellZip;
        functions_.zseek_file = seekZip;
        functions_.zclose_file = closeZip;
        functions_.zerror_file = errorZip;
        functions_.opaque = &zip;
        lxw_packager_filefunc = &functions_;
    }
    ~ZipOutput() { lxw_packager_filefunc = nullptr; }
    ZipOutput(const ZipOutput&) = delete;
    ZipOutput& operator=(const ZipOutput&) = delete;

private:
    zlib_filefunc_def functions_{};
};

}  // namespace

ResultsWorkbook resultsWorkbook(const std::vector<AnalyteResult>& analytes,
                                const std::vector<std::vector<SampleResult>>& samples, const PlateWells& wells,
                                const std::string& qcTable, const std::string& curvesTable,
                                const PlateDescription& plate) {
    // The library's zip output is one setting for the process, and its
    // dates go through gmtime's one buffer: workbooks are made one at a
    // time, whichever thread asks (the study fits its plates at once).
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> turn(oneAtATime);
    ResultsWorkbook result;
    MemoryZip zip;
    const ZipOutput output(zip);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = nullptr;
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt("results.xlsx", &options);
    if (book == nullptr) {
        result.reason = "the workbook could not be started (out of memory, or no temporary folder)";
        return result;
    }
    lxw_doc_properties properties{};
    properties.created = kFixedCreation;
    workbook_set_properties(book, &properties);

    const std::vector<std::vector<std::string>> wide = wideResultsCells(analytes, samples);
    std::set<std::string> analyteColumns(wide.front().begin() + 3, wide.front().end());
    Sheet results(book, "Results", analyteColumns);
    results.header(wide.front());
    for (std::size_t at = 1; at < wide.size(); ++at) {
        results.row(wide[at]);
    }

    Sheet concentrations(
        book, "Concentrations",
        {"Replicate", "Value", "Dilution", "Concentration", "Expected", "Recovery", "Low95", "High95"});
    std::vector<std::string> cells;
    for (const ConcentrationColumn& column : concentrationColumns()) {
        cells.emplace_back(column.header);
    }
    concentrations.header(cells);
    for (const AnalyteResult& analyte : analytes) {
        for (std::size_t value = 0; value < analyte.values.size(); ++value) {
            const ConcentrationRow row{analyte, value, wells};
            cells.clear();
            for (const ConcentrationColumn& column : concentrationColumns()) {
                cells.emplace_back();
                column.cell(row, cells.back());
            }
            concentrations.row(cells);
        }
    }

    Sheet checks(book, "QC", {"Value"});
    checks.table(qcTable);
    Sheet curves(book, "Curves", {"A", "B", "C", "D", "F", "R2", "Standards", "LLOQ", "ULOQ", "Background"});
    curves.table(curvesTable);
    Sheet plateSheet(book, "Plate", {});
    plateSheet.header({"Field", "Value"});
    if (plate.present) {
        // plate.txt's rows, in its order.
        for (const auto& [field, value] :
             std::initializer_list<std::pair<const char*, const std::string*>>{{"Plate", &plate.plate},
                                                                               {"Export", &plate.exportFile},
                                                                               {"Format", &plate.format},
                                                                               {"Instrument", &plate.instrument},
                                                                               {"Serial", &plate.serial},
                                                                               {"Software", &plate.software},
                                                                               {"Run", &plate.run},
                                                                               {"Operator", &plate.operatorName},
                                                                               {"Statistic", &plate.statistic},
                                                                               {"Wells", &plate.wells},
                                                                               {"Analytes", &plate.analytes}}) {
            plateSheet.row({field, *value});
        }
    }

    for (const Sheet* sheet : {&results, &concentrations, &checks, &curves, &plateSheet}) {
        const std::string cut = sheet->shortened();
        if (!cut.empty()) {
            result.shortened.push_back(cut);
        }
    }
    const bool allMade = results.made() && concentrations.made() && checks.made() && curves.made() && plateSheet.made();
    const lxw_error closed = workbook_close(book);
    if (!allMade || closed != LXW_NO_ERROR || zip.failed) {
        result.reason = std::string("the workbook could not be written: ") +
                        (closed != LXW_NO_ERROR ? lxw_strerror(closed) : "a sheet could not be made");
        return result;
    }
    result.written = true;
    result.bytes = std::move(zip.bytes);
    return result;
}

}  // namespace luminex
