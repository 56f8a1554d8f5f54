#ifndef LUMINEX_PREP_FIT_FIT_OUTPUTS_H
#define LUMINEX_PREP_FIT_FIT_OUTPUTS_H

#include <memory>
#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/curve_svg.h"
#include "fit/html_report.h"
#include "fit/results_workbook.h"
#include "fit/sample_results.h"
#include "io/finishing_threads.h"
#include "io/output_file.h"
#include "io/output_file_set.h"
#include "platform/env.h"

namespace luminex {

// The names of the fitter's files, in the order the run's summary lists
// them, and the suffix of each analyte's curve picture.
extern const char* const kCurvesFileName;
extern const char* const kConcentrationsFileName;
extern const char* const kResultsFileName;
extern const char* const kWideResultsFileName;
extern const char* const kQcFileName;
extern const char* const kWorkbookFileName;
extern const char* const kReportFileName;
extern const char* const kCurveSvgSuffix;

// The fitter's output files written as the results are made, so that no
// analyte's result need be kept once it is written: each analyte's rows go to
// curves.txt, concentrations.txt, results.txt, qc.txt and the workbook at
// once, and (with the report) its picture is built once, for its own
// <analyte>_curve.svg and for its section of report.html. What spans the
// plate (results_wide.txt, the workbook's Results sheet, the report's
// opening and its table by sample) is written at the end from what was kept
// of each analyte, a few numbers and names. All the files are one
// OutputFileSet: they take their names together, or none does.
//
// Where the file system takes threads, the pictures are synced and closed
// on a few threads of the object's own, so that their syncs overlap (a
// picture that could not be written is then told by commit()).
//
// What may run at once: one thread uses an object, except prepare(), which
// other threads may call meanwhile; different objects are independent, in
// different folders.
class FitOutputs {
public:
    // `analytes`: the names of the analytes that will be added, in order.
    // REQUIRES: `files`, `context` and what it refers to outlive the object.
    FitOutputs(const FileSystem& files, std::string folder, std::vector<std::string> analytes,
               const ReportContext& context, bool withReport);
    FitOutputs(const FitOutputs&) = delete;
    FitOutputs& operator=(const FitOutputs&) = delete;
    // Abandons what was written and not committed: no name is touched.
    ~FitOutputs();

    // Opens every table (and the report) and writes their headers. False,
    // with the path and the reason, when one cannot be started.
    bool open(std::string& failedPath, std::string& reason);
    // One analyte's rows, picture and report parts made ready to write,
    // `index` its place among the analytes named. Changes nothing and
    // touches no file: several threads may call it at once, on different
    // analytes, while another calls add().
    struct Prepared {
        std::string curvesRow;
        std::string concentrationRows;
        std::vector<SampleResult> samples;
        std::string sampleRows;
        std::string qcRows;
        std::string picture;  // with the report only
        HtmlReport::Parts page;
    };
    Prepared prepare(std::size_t index, const AnalyteResult& analyte, const CurveAxisNames& axes) const;
    // Writes the next analyte's rows, picture and report section, `prepared`
    // its prepare(). False, with the path and the reason, when its
    // picture's file cannot be started (or, without the threads, written). REQUIRES: open() succeeded;
    // analytes added in order.
    bool add(const AnalyteResult& analyte, Prepared prepared, std::string& failedPath, std::string& reason);
    // Writes the plate-wide parts and puts the set in place. False, with
    // the path and what it says, when that failed (the commit's words say
    // what each name holds); `warnings` receives, as (path, text) with an
    // empty path where no file is meant, the workbook's shortened sheets and,
    // on success, what the commit left to say.
    // REQUIRES: every analyte was added.
    bool commit(std::vector<std::pair<std::string, std::string>>& warnings, std::string& failedPath,
                std::string& reason);

private:
    std::string folder_;
    std::vector<std::string> analytes_;
    const ReportContext& context_;
    bool withReport_;
    OutputFileSet set_;
    std::unique_ptr<FinishingThreads> finishing_;  // null: each picture finished in add()
    OutputFile* curves_ = nullptr;
    OutputFile* concentrations_ = nullptr;
    OutputFile* samples_ = nullptr;
    OutputFile* wide_ = nullptr;
    OutputFile* checks_ = nullptr;
    OutputFile* workbookFile_ = nullptr;
    OutputFile* page_ = nullptr;
    ResultsWorkbook workbook_;
    WideResults wideResults_;
    HtmlReport report_;
    std::size_t added_ = 0;
};

}  // namespace luminex

#endif
