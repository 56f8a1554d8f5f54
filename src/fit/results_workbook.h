#ifndef LUMINEX_PREP_FIT_RESULTS_WORKBOOK_H
#define LUMINEX_PREP_FIT_RESULTS_WORKBOOK_H

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/plate_description.h"
#include "fit/plate_wells.h"
#include "fit/sample_results.h"
#include "io/output_file.h"
#include "io/workbook_writer.h"

extern "C" {
struct lxw_workbook;
}

namespace luminex {

// results.xlsx: the sheets Results (results_wide.txt), Concentrations
// (concentrations.txt), QC (qc.txt), Curves (curves.txt) and Plate
// (plate.txt's fields, when there is one), each the table's header and rows, with the cells of
// the columns that hold numbers written as numbers and every other cell as
// text. The same results give the same bytes on every build: the document's
// dates are fixed, and the zip's entries are dated 1980-01-01.
//
// The workbook is written as the results are made: start(), addAnalyte()
// for each analyte in order, then finish(). Its library keeps each sheet in
// a temporary file of the system's (constant-memory mode: rows in order),
// except Concentrations, the largest, whose XML is made and deflated here
// as its rows come (DeflatedSheet) and handed to the library whole; the zip
// is assembled in another temporary file, so memory does not grow with the
// plate. What may run at once: one thread uses an object (which may run
// three threads of its own: one for the library's rows, one making the
// Concentrations XML, one deflating it); different objects are independent
// (their packaging takes turns, as the library holds process-wide state for
// it).
class ResultsWorkbook {
public:
    ResultsWorkbook();
    ResultsWorkbook(const ResultsWorkbook&) = delete;
    ResultsWorkbook& operator=(const ResultsWorkbook&) = delete;
    // Abandons a workbook that was started and not finished.
    ~ResultsWorkbook();

    // Starts the workbook, `analytes` the names of the Results sheet's
    // analyte columns (those cells hold numbers). False, with `reason`, when
    // it cannot be started; then nothing else may be called.
    bool start(const std::vector<std::string>& analytes, std::string& reason);
    // One analyte's rows: `concentrationRows` (writeConcentrationsRows of
    // it) on the Concentrations sheet, `qcRows` (writeQcRows) on the QC
    // sheet and `curvesRow` (writeCurvesRow) on the Curves sheet. Where the
    // system gives a thread, the rows are written by one of the object's own
    // while the caller goes on (at most a few dozen analytes wait).
    // REQUIRES: start() succeeded; finish() was not called.
    void addAnalyte(std::string concentrationRows, std::string qcRows, std::string curvesRow);
    // Writes the Results and Plate sheets, packages the workbook and
    // appends its bytes to `file`. False, with `reason`, when it could not
    // be made (with what the library said); `shortened` receives, for a
    // person, each sheet cut at the spreadsheet's last row, then what the
    // library said ("the workbook library said: ..."). REQUIRES: start() succeeded; called once;
    // file.isOpen()
    bool finish(const WideResults& wide, const PlateDescription& plate, OutputFile& file,
                std::vector<std::string>& shortened, std::string& reason);

private:
    struct Sheets;
    struct Analyte;
    struct Rows;
    using Write = void (*)(Sheets&, const Analyte&);
    static std::mutex& packagingTurn();
    static void writeConcentrations(Sheets& sheets, const Analyte& analyte);
    static void writeOthers(Sheets& sheets, const Analyte& analyte);
    // A thread writing with `write`; null where there is none.
    static std::unique_ptr<Rows> startWriter(Sheets& sheets, Write write);
    // `analyte` to `rows`' thread, or written here when it is null.
    void queue(Rows* rows, Write write, Analyte analyte);
    void stopWriters();  // once every queued row is written

    WorkbookMessages messages_;
    ::lxw_workbook* book_ = nullptr;
    std::unique_ptr<Sheets> sheets_;
    // Null: the rows are written in turn.
    std::unique_ptr<Rows> concentrationRows_;
    std::unique_ptr<Rows> otherRows_;
};

}  // namespace luminex

#endif
