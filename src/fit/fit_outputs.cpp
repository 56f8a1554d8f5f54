/*
 * Writes a run's output files as one set: tables, a workbook and, when asked for, a report page
 * with a picture per analyte. Call open first, since it sets the file pointers the other steps
 * write through; then prepare and add for each analyte, and commit at the end. prepare builds an
 * analyte's texts without writing to a file, and add appends them in the order of its calls.
 * commit writes what needs all analytes and then commits the set.
 */
#include "fit/fit_outputs.h"

#include <utility>

#include "fit/plate_qc.h"
#include "fit/results_tables.h"
#include "io/byte_buffer.h"

namespace luminex {

const char* const kCurvesFileName = "curves.txt";
const char* const kConcentrationsFileName = "concentrations.txt";
const char* const kResultsFileName = "results.txt";
const char* const kWideResultsFileName = "results_wide.txt";
const char* const kQcFileName = "qc.txt";
const char* const kWorkbookFileName = "results.xlsx";
const char* const kReportFileName = "report.html";
const char* const kCurveSvgSuffix = "_curve.svg";

// wideResults_ and report_ are built from analytes_, not from the parameter, which has been moved
// from by then. Members are initialised in the order of their declaration, so analytes_ must stay
// declared before both.
FitOutputs::FitOutputs(const FileSystem& files, std::string folder, std::vector<std::string> analytes,
                       const ReportContext& context, bool withReport)
    : folder_(std::move(folder)),
      analytes_(std::move(analytes)),
      context_(context),
      withReport_(withReport),
      set_(files),
      wideResults_(analytes_),
      report_(context, analytes_) {
#ifndef __EMSCRIPTEN__  // the page has one thread
    // Threads syncing the pictures: a few overlap well on a journalled disk.
    constexpr std::size_t kFinishingThreads = 4;
    // Pictures are all these threads finish, and without a report there are none.
    if (withReport_ && files.takesThreads()) {
        finishing_ = std::make_unique<FinishingThreads>(kFinishingThreads);
    }
#endif
}

FitOutputs::~FitOutputs() = default;

bool FitOutputs::open(std::string& failedPath, std::string& reason) {
    std::vector<std::pair<const char*, OutputFile**>> members = {
        {kCurvesFileName, &curves_},   {kConcentrationsFileName, &concentrations_},
        {kResultsFileName, &samples_}, {kWideResultsFileName, &wide_},
        {kQcFileName, &checks_},       {kWorkbookFileName, &workbookFile_}};
    if (withReport_) {
        members.emplace_back(kReportFileName, &page_);
    }
    // Stops at the first file that cannot be opened, leaving the pointers after it unset, so a
    // false result rules out add and commit.
    for (const auto& [name, file] : members) {
        const Status opened = set_.open(folder_, name, *file);
        if (!opened.ok()) {
            failedPath = pathInFolder(folder_, name);
            reason = "cannot write it: " + opened.reason();
            return false;
        }
    }
    std::string started;
    if (!workbook_.start(analytes_, started)) {
        failedPath = pathInFolder(folder_, kWorkbookFileName);
        reason = "cannot write it: " + started;
        return false;
    }
    if (withReport_ && !report_.start(started)) {
        failedPath = pathInFolder(folder_, kReportFileName);
        reason = "cannot write it: " + started;
        return false;
    }
    std::string header;
    writeCurvesHeader(header);
    curves_->append(header);
    writeConcentrationsHeader(*concentrations_);
    writeSampleResultsHeader(*samples_);
    ByteBuffer qcHeader;
    writeQcHeader(qcHeader);
    checks_->append(qcHeader.view());
    return true;
}

FitOutputs::Prepared FitOutputs::prepare(std::size_t index, const AnalyteResult& analyte,
                                         const CurveAxisNames& axes) const {
    Prepared prepared;
    writeCurvesRow(prepared.curvesRow, analyte, context_.choices);
    writeConcentrationsRows(prepared.concentrationRows, analyte, context_.wells);
    // Worked out once and kept in Prepared: the rows below use it now, and add hands it to the
    // wide table later.
    prepared.samples = sampleResults(analyte, context_.wells);
    writeSampleResultsRows(prepared.sampleRows, analyte, prepared.samples);
    ByteBuffer qcRows;
    writeQcRows(qcRows, analyte, context_.plate.statistic, context_.units);
    prepared.qcRows = std::string(qcRows.view());
    if (withReport_) {
        // The picture comes before the page, whose parts are made from it; add writes the same
        // text to the picture's own file.
        prepared.picture = curveSvg(analyte, axes);
        prepared.page = report_.partsOf(index, analyte, prepared.picture);
    }
    return prepared;
}

bool FitOutputs::add(const AnalyteResult& analyte, Prepared prepared, std::string& failedPath, std::string& reason) {
    // The column is counted here and not taken from prepare's index, so add has to be called in
    // the order of the constructor's analytes, even if the Prepared values were made in another
    // order.
    const std::size_t column = added_++;
    curves_->append(prepared.curvesRow);
    concentrations_->append(prepared.concentrationRows);
    samples_->append(prepared.sampleRows);
    wideResults_.add(column, analyte, prepared.samples);
    checks_->append(prepared.qcRows);
    // These three texts are moved away, so this must follow the appends above that read them.
    workbook_.addAnalyte(std::move(prepared.concentrationRows), std::move(prepared.qcRows),
                         std::move(prepared.curvesRow));
    if (!withReport_) {
        return true;
    }
    // Each picture is closed as soon as it is written, so that a plate of a
    // thousand analytes holds one picture open, not a thousand.
    const std::string name = analyte.analyte + kCurveSvgSuffix;
    OutputFile* file = nullptr;
    Status written = set_.open(folder_, name, file);
    if (written.ok()) {
        file->append(prepared.picture);
        // With threads, a failure to finish the picture does not show here: add returns true and
        // commit reports it. Without them, the file is finished at once and the failure is
        // returned below.
        if (finishing_ != nullptr) {
            finishing_->finish(*file, pathInFolder(folder_, name));
        } else {
            written = set_.finish(*file);
        }
    }
    if (!written.ok()) {
        failedPath = pathInFolder(folder_, name);
        reason = "cannot write it: " + written.reason();
        return false;
    }
    report_.addAnalyte(analyte, prepared.page);
    return true;
}

bool FitOutputs::commit(std::vector<std::pair<std::string, std::string>>& warnings, std::string& failedPath,
                        std::string& reason) {
    Status pictures;
    // Waits first, so that no picture is still being finished when the set is committed;
    // failedPath then names the picture that failed.
    if (finishing_ != nullptr && !finishing_->wait(failedPath, pictures)) {
        reason = "cannot write it: " + pictures.reason();
        return false;
    }
    wideResults_.write(*wide_);
    std::vector<std::string> shortened;
    std::string failed;
    // Needs wideResults_ complete, so it comes after the last add. Texts it had to cut come back
    // in `shortened` and become warnings, not a failure.
    const bool booked = workbook_.finish(wideResults_, context_.plate, *workbookFile_, shortened, failed);
    if (!booked) {
        failedPath = pathInFolder(folder_, kWorkbookFileName);
        reason = "cannot write it: " + failed;
        return false;
    }
    for (const std::string& cut : shortened) {
        warnings.emplace_back(pathInFolder(folder_, kWorkbookFileName), "warning: " + cut);
    }
    if (withReport_ && !report_.finish(*page_, failed)) {
        failedPath = pathInFolder(folder_, kReportFileName);
        reason = "cannot write it: " + failed;
        return false;
    }
    // Last on purpose: every failure above returns before the set is committed.
    const OutputSetCommit committed = set_.commit();
    const std::string outcome = explainOutputSetCommit(committed);
    if (committed.ok()) {
        // A commit that succeeded can still have something to tell; it goes out as a warning with
        // an empty path, as it is about no single file.
        if (!outcome.empty()) {
            warnings.emplace_back(std::string(), "warning: " + outcome);
        }
        return true;
    }
    failedPath = committed.failedPath;
    reason = outcome;
    return false;
}

}  // namespace luminex
