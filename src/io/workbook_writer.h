#ifndef LUMINEX_PREP_IO_WORKBOOK_WRITER_H
#define LUMINEX_PREP_IO_WORKBOOK_WRITER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The workbook library's own types, kept out of the callers' sight.
struct lxw_workbook;
struct lxw_worksheet;

namespace luminex {

// The document's creation date of every workbook written here,
// 2000-01-01T00:00:00Z, so that its bytes are the same in every run.
constexpr std::int64_t kFixedWorkbookCreation = 946684800;

// The last row a sheet can hold (0-based).
constexpr std::size_t kLastSheetRow = 1048575;

// A cell's text as a sheet can hold it: control characters (which XML 1.0
// cannot carry, so that a spreadsheet would call the file damaged) become
// U+FFFD, and the text ends at a cell's longest (32,767 bytes).
std::string sheetText(std::string_view cell);

// Calls `line(cells)` for each line of a tab-separated table with CR LF or
// LF line ends, `cells` the line's fields.
template <typename Line>
void forEachTableLine(std::string_view text, Line line);

// What a sheet that left `cut` rows out says of it for a person, `name` the
// sheet's; empty when nothing was left out.
std::string shortenedSheetText(const std::string& name, std::size_t cut);

class DeflatedSheet;

// One sheet of a workbook being written, row by row from its first (the
// library's constant-memory mode takes the rows in order).
class WorkbookSheet {
public:
    WorkbookSheet(lxw_workbook* book, const char* name, std::set<std::string> numberColumns);

    // The header, every cell as text; its names decide which columns hold
    // numbers (those named in `numberColumns`).
    void header(const std::vector<std::string>& cells);
    // A row: an empty cell is left blank, a cell of a number column that
    // reads as a number is written as one, every other cell as text (its
    // control characters as U+FFFD, cut at a cell's longest). `asText`:
    // every cell as text. Rows past the spreadsheet's last are counted, not
    // written.
    void row(const std::vector<std::string>& cells, bool asText = false);
    // The rows of a tab-separated table with CR LF or LF line ends; with
    // `withHeader` its first line is the header.
    void table(std::string_view text, bool withHeader = true);
    // False when the library could not make the sheet (its rows are then
    // dropped).
    bool made() const { return sheet_ != nullptr; }
    // What was left out, for a person ("its Results sheet ends at the
    // spreadsheet's last row: 5 more rows are in the text table"); empty
    // when nothing was.
    std::string shortened() const;
    // The sheet's XML is `deflated`'s, written beside the library (and the
    // rows given here, none, are not written). REQUIRES: `deflated`
    // finished, and alive until the workbook is closed.
    void useDeflated(const DeflatedSheet& deflated);

private:
    lxw_worksheet* sheet_;
    std::string name_;
    std::set<std::string> numberColumns_;
    std::vector<bool> numbers_;
    std::size_t next_ = 0;
    std::size_t cut_ = 0;
};

// One .xlsx built in memory. The same sheets and rows give the same bytes on
// every build: the document's creation date is fixed (2000-01-01) and the
// zip's entries are dated 1980-01-01.
// What may run at once: the library's zip output and its dates are the
// process's, so a writer holds the process's one turn from its making to its
// end, and a second writer on another thread waits for it. A thread must not
// make a second writer while it holds one.
// The process's one turn at the library, which a WorkbookWriter holds for
// its life; any other user of the library's zip output or dates takes it too.
std::mutex& workbookLibraryTurn();

class WorkbookWriter {
public:
    // `fileName` is what the library calls the workbook (nothing is written
    // there).
    explicit WorkbookWriter(const char* fileName);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // False when the library could not start the workbook (out of memory,
    // or no temporary folder for its sheets); nothing else may be called.
    bool started() const { return book_ != nullptr; }
    // A new sheet after the others. The reference lives as long as the writer.
    // REQUIRES: started(), and finish() not called.
    WorkbookSheet& addSheet(const char* name, std::set<std::string> numberColumns);
    // Closes the workbook: true with the file's bytes in `bytes`; false with
    // `reason` when a sheet could not be made or the zip not written.
    // REQUIRES: started(); called once.
    bool finish(std::string& bytes, std::string& reason);
    // Each sheet's shortened(), those that say something, in sheet order.
    std::vector<std::string> shortened() const;

private:
    struct Zip;
    std::unique_lock<std::mutex> turn_;
    std::unique_ptr<Zip> zip_;
    lxw_workbook* book_ = nullptr;
    std::deque<WorkbookSheet> sheets_;
};

template <typename Line>
void forEachTableLine(std::string_view text, Line line) {
    std::vector<std::string> cells;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view row = text.substr(from, end - from);
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        cells.clear();
        for (std::size_t cell = 0;;) {
            const std::size_t tab = row.find('\t', cell);
            cells.emplace_back(row.substr(cell, tab == std::string_view::npos ? std::string_view::npos : tab - cell));
            if (tab == std::string_view::npos) {
                break;
            }
            cell = tab + 1;
        }
        line(cells);
        from = end + 1;
    }
}

}  // namespace luminex

#endif
