#include "fit/results_workbook.h"

#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

extern "C" {
#include "xlsxwriter.h"
}

#include "fit/plate_qc.h"
#include "fit/results_tables.h"
#include "io/byte_buffer.h"
#include "io/deflated_sheet.h"
#include "io/workbook_writer.h"
#include "platform/env.h"

namespace luminex {

namespace {}  // namespace

// The Concentrations sheet, by far the largest, is written and deflated
// here as its rows come (the library's sheet of that name stays empty and
// takes its bytes at the end); the others go through the library.
struct ResultsWorkbook::Sheets {
    Sheets(lxw_workbook* book, const std::vector<std::string>& analytes, WorkbookMessages* messages)
        : results(book, "Results", std::set<std::string>(analytes.begin(), analytes.end()), messages),
          concentrations(book, "Concentrations", {}, messages),
          concentrationsXml("Concentrations", {"Replicate", "Value", "Dilution", "Concentration", "Expected",
                                               "Recovery", "Low95", "High95"}),
          checks(book, "QC", {"Value"}, messages),
          curves(book, "Curves", {"A", "B", "C", "D", "F", "R2", "Standards", "LLOQ", "ULOQ", "Background"}, messages),
          plate(book, "Plate", {}, messages),
          analytes(analytes.size()) {}
    WorkbookSheet results;
    WorkbookSheet concentrations;
    DeflatedSheet concentrationsXml;
    WorkbookSheet checks;
    WorkbookSheet curves;
    WorkbookSheet plate;
    std::size_t analytes;
    bool firstAdded = false;
};

// One analyte's rows for the sheets.
struct ResultsWorkbook::Analyte {
    std::string concentrations;
    std::string qc;
    std::string curves;
    std::size_t expectedConcentrationRows = 0;  // with the first analyte only
};

// Rows written by a thread of their own where there is one, beside the
// fit: they wait in a short queue, so that memory stays flat however far
// the fit runs ahead. Two such threads: one deflates the Concentrations
// sheet, the other gives the QC and Curves sheets to the library.
struct ResultsWorkbook::Rows {
    static constexpr std::size_t kWaiting = 32;  // analytes queued at most

    std::mutex lock;
    std::condition_variable queued;
    std::condition_variable taken;
    std::deque<Analyte> waiting;
    bool closing = false;
    std::thread writer;
};

namespace {

void writeConcentrationRows(DeflatedSheet& sheet, const std::string& rows, std::size_t expectedRows) {
    if (expectedRows != 0) {
        sheet.expectRows(expectedRows);
    }
    sheet.table(rows, false);
}

void writeLibraryRows(WorkbookSheet& checks, WorkbookSheet& curves, const std::string& qcRows,
                      const std::string& curvesRow) {
    checks.table(qcRows, false);
    curves.table(curvesRow, false);
}

}  // namespace

void ResultsWorkbook::writeConcentrations(Sheets& sheets, const Analyte& analyte) {
    writeConcentrationRows(sheets.concentrationsXml, analyte.concentrations, analyte.expectedConcentrationRows);
}

void ResultsWorkbook::writeOthers(Sheets& sheets, const Analyte& analyte) {
    writeLibraryRows(sheets.checks, sheets.curves, analyte.qc, analyte.curves);
}

ResultsWorkbook::ResultsWorkbook() = default;

ResultsWorkbook::~ResultsWorkbook() {
    stopWriters();
    sheets_.reset();
    const WorkbookMessages::Listening listen(&messages_);
    if (book_ != nullptr) {
        // Never finished: nothing is packaged (the sheets' temporary files
        // go when the process ends).
        lxw_workbook_free(book_);
    }
}

void ResultsWorkbook::stopWriters() {
    for (std::unique_ptr<Rows>* rows : {&concentrationRows_, &otherRows_}) {
        if (*rows == nullptr) {
            continue;
        }
        {
            const std::lock_guard<std::mutex> hold((*rows)->lock);
            (*rows)->closing = true;
        }
        (*rows)->queued.notify_all();
        if ((*rows)->writer.joinable()) {
            (*rows)->writer.join();
        }
        rows->reset();
    }
}

std::unique_ptr<ResultsWorkbook::Rows> ResultsWorkbook::startWriter(Sheets& sheets, Write write) {
#ifndef __EMSCRIPTEN__  // the page has one thread: its rows are written in turn
    auto rows = std::make_unique<Rows>();
    Rows& queue = *rows;
    try {
        queue.writer = std::thread([&queue, &sheets, write]() {
            std::unique_lock<std::mutex> hold(queue.lock);
            for (;;) {
                queue.queued.wait(hold, [&]() { return !queue.waiting.empty() || queue.closing; });
                if (queue.waiting.empty()) {
                    return;
                }
                const Analyte next = std::move(queue.waiting.front());
                queue.waiting.pop_front();
                hold.unlock();
                queue.taken.notify_one();
                write(sheets, next);
                hold.lock();
            }
        });
    } catch (const std::system_error&) {
        return nullptr;  // no thread: the rows are written in turn
    }
    return rows;
#else
    (void)sheets;
    (void)write;
    return nullptr;
#endif
}

void ResultsWorkbook::queue(Rows* rows, Write write, Analyte analyte) {
    if (rows == nullptr) {
        write(*sheets_, analyte);
        return;
    }
    {
        std::unique_lock<std::mutex> hold(rows->lock);
        rows->taken.wait(hold, [&]() { return rows->waiting.size() < Rows::kWaiting; });
        rows->waiting.push_back(std::move(analyte));
    }
    rows->queued.notify_one();
}

std::mutex& ResultsWorkbook::packagingTurn() {
    // The same turn as every other workbook of the process (the importer's
    // among them): the library's zip output and its dates are the process's.
    return workbookLibraryTurn();
}

bool ResultsWorkbook::start(const std::vector<std::string>& analytes, std::string& reason) {
    const WorkbookMessages::Listening listen(&messages_);
    book_ = startFixedWorkbook("results.xlsx");
    if (book_ == nullptr) {
        reason = "the workbook could not be started (out of memory, or no temporary folder)" +
                 librarySaid(messages_.messages());
        return false;
    }
    sheets_ = std::make_unique<Sheets>(book_, analytes, &messages_);
    std::vector<std::string> cells;
    for (const ConcentrationColumn& column : concentrationColumns()) {
        cells.emplace_back(column.header);
    }
    sheets_->concentrationsXml.header(cells);
    std::string curvesHeader;
    writeCurvesHeader(curvesHeader);
    sheets_->curves.table(curvesHeader, true);
    ByteBuffer qcHeader;
    writeQcHeader(qcHeader);
    sheets_->checks.table(qcHeader.view(), true);
    concentrationRows_ = startWriter(*sheets_, &ResultsWorkbook::writeConcentrations);
    otherRows_ = startWriter(*sheets_, &ResultsWorkbook::writeOthers);
    return true;
}

void ResultsWorkbook::addAnalyte(std::string concentrationRows, std::string qcRows, std::string curvesRow) {
    Analyte concentrations;
    if (!sheets_->firstAdded) {
        // Plates hold the same wells for every analyte: the first analyte's
        // rows times the analytes is the sheet's count, said before its rows
        // (a count that proves wrong costs time, not bytes).
        sheets_->firstAdded = true;
        const auto lines =
            static_cast<std::size_t>(std::count(concentrationRows.begin(), concentrationRows.end(), '\n'));
        concentrations.expectedConcentrationRows = 1 + lines * sheets_->analytes;
    }
    concentrations.concentrations = std::move(concentrationRows);
    queue(concentrationRows_.get(), &ResultsWorkbook::writeConcentrations, std::move(concentrations));
    Analyte others;
    others.qc = std::move(qcRows);
    others.curves = std::move(curvesRow);
    queue(otherRows_.get(), &ResultsWorkbook::writeOthers, std::move(others));
}

bool ResultsWorkbook::finish(const WideResults& wide, const PlateDescription& plate, OutputFile& file,
                             std::vector<std::string>& shortened, std::string& reason) {
    stopWriters();  // every queued row written
    Sheets& sheets = *sheets_;
    std::string deflated;
    const bool concentrationsMade = sheets.concentrationsXml.finish(deflated);
    if (concentrationsMade) {
        sheets.concentrations.useDeflated(sheets.concentrationsXml);
    }
    std::vector<std::string> cells;
    for (std::size_t row = 0; row < wide.rowCount(); ++row) {
        wide.cells(row, cells);
        row == 0 ? sheets.results.header(cells) : sheets.results.row(cells);
    }
    sheets.plate.header({"Field", "Value"});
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
            sheets.plate.row({field, *value});
        }
    }
    for (const std::string& cut : {sheets.results.shortened(), sheets.concentrationsXml.shortened(),
                                   sheets.checks.shortened(), sheets.curves.shortened(), sheets.plate.shortened()}) {
        if (!cut.empty()) {
            shortened.push_back(cut);
        }
    }
    const bool allMade = sheets.results.made() && sheets.concentrations.made() && concentrationsMade &&
                         sheets.checks.made() && sheets.curves.made() && sheets.plate.made();
    Status closed;
    bool copied = false;
    {
        // The library's zip output is one setting for the process, and its
        // dates go through gmtime's one buffer: workbooks are packaged one
        // at a time, whichever thread asks (the study fits its plates at
        // once).
        const std::lock_guard<std::mutex> turn(packagingTurn());
        WorkbookPackage package;
        {
            const WorkbookMessages::Listening listen(&messages_);
            closed = package.close(book_);
            book_ = nullptr;  // closing frees it
        }
        sheets_.reset();  // the deflated sheet's file, read by the close
        copied = closed.ok() && allMade && package.readBack([&file](std::string_view chunk) { file.append(chunk); });
    }
    if (!copied) {
        reason = "the workbook could not be written: " +
                 (!closed.ok()          ? closed.reason()
                  : !concentrationsMade ? deflated
                  : !allMade            ? std::string("a sheet could not be made")
                                        : std::string("its temporary file could not be written or read"));
        return false;
    }
    return true;
}

}  // namespace luminex
