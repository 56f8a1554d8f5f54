#ifndef LUMINEX_PREP_IO_WORKBOOK_WRITER_H
#define LUMINEX_PREP_IO_WORKBOOK_WRITER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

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

// `messages` of the workbook library as a failure's reason ends with them:
// " (the workbook library said: A; B)", or empty for none.
std::string librarySaid(const std::vector<std::string>& messages);

// What a sheet that left `cut` rows out says of it for a person, `name` the
// sheet's; empty when nothing was left out.
std::string shortenedSheetText(const std::string& name, std::size_t cut);

class DeflatedSheet;

// What the workbook library says ([ERROR] and [WARNING] lines, which it
// would print to standard error) while the library works for one workbook,
// kept for its caller to tell through its Reporter. A Listening guard
// routes the messages of the library's calls on its thread here for its
// life; calls on a thread with no guard say nothing anywhere.
// What may run at once: any number of threads, each with its own guard, may
// add to one object; messages() once they are done.
class WorkbookMessages {
public:
    class Listening {
    public:
        // REQUIRES: `messages` outlives the guard; guards on one thread
        // end in the reverse order of their making.
        explicit Listening(WorkbookMessages* messages);
        ~Listening();
        Listening(const Listening&) = delete;
        Listening& operator=(const Listening&) = delete;

    private:
        WorkbookMessages* previous_;
    };
    WorkbookMessages();
    // Each message, in the order said, without its line end.
    std::vector<std::string> messages() const;
    void add(const char* message);

private:
    mutable std::mutex lock_;
    std::vector<std::string> said_;
};

// One sheet of a workbook being written, row by row from its first (the
// library's constant-memory mode takes the rows in order).
class WorkbookSheet {
public:
    // `messages`: where the library's messages about its rows go (null:
    // nowhere); it outlives the sheet.
    WorkbookSheet(lxw_workbook* book, const char* name, std::set<std::string> numberColumns,
                  WorkbookMessages* messages = nullptr);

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
    WorkbookMessages* messages_;
    std::string name_;
    std::set<std::string> numberColumns_;
    std::vector<bool> numbers_;
    std::size_t next_ = 0;
    std::size_t cut_ = 0;
};

// The process's one turn at the library, which a WorkbookWriter holds for
// its life; any other user of the library's zip output or dates takes it too.
std::mutex& workbookLibraryTurn();

// Starts a workbook of the library in its constant-memory mode (rows in
// order, each sheet through a temporary file of the library's), dated
// kFixedWorkbookCreation; null when the library cannot (out of memory, or
// no temporary folder). `fileName` is only what the library calls it.
lxw_workbook* startFixedWorkbook(const char* fileName);

// The library's zip output, sent to a scratch file (openScratchFile()) for
// as long as the object lives, so that a workbook of any size is packaged
// without being held in memory, and read back from there once closed.
// What may run at once: the library's zip output is the process's: make
// one only while holding workbookLibraryTurn(), one at a time.
class WorkbookPackage {
public:
    WorkbookPackage();
    ~WorkbookPackage();  // the library's zip output taken back, the file gone
    WorkbookPackage(const WorkbookPackage&) = delete;
    WorkbookPackage& operator=(const WorkbookPackage&) = delete;

    // Closes `book` (the library's, which it frees either way) into the
    // scratch file; the failure's reason is the library's word for it, or
    // that no scratch file could be made.
    Status close(lxw_workbook* book);
    // After the workbook's close: calls `take` with the package's bytes in
    // order, in chunks. False when the scratch file could not be written or
    // read back (`take` may have had a part).
    bool readBack(const std::function<void(std::string_view)>& take);

private:
    struct Sink;
    std::unique_ptr<Sink> sink_;
};

// One .xlsx built in memory. The same sheets and rows give the same bytes on
// every build: the document's creation date is fixed (2000-01-01) and the
// zip's entries are dated 1980-01-01.
// What may run at once: the library's zip output and its dates are the
// process's, so a writer holds the process's one turn from its making to its
// end, and a second writer on another thread waits for it. A thread must not
// make a second writer while it holds one.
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
    // Each sheet's shortened(), those that say something, in sheet order,
    // then whatever the library said ("the workbook library said: ...").
    std::vector<std::string> shortened() const;

private:
    std::unique_lock<std::mutex> turn_;
    std::unique_ptr<WorkbookPackage> package_;
    WorkbookMessages messages_;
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
