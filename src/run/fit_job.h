#ifndef LUMINEX_PREP_RUN_FIT_JOB_H
#define LUMINEX_PREP_RUN_FIT_JOB_H

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/analyte_files.h"
#include "fit/analyte_units.h"
#include "fit/dilution_review.h"
#include "fit/dilution_table.h"
#include "fit/fit_outputs.h"
#include "fit/given_curves.h"
#include "fit/plate_checks.h"
#include "fit/plate_description.h"
#include "fit/plate_wells.h"
#include "platform/env.h"
#include "report/console.h"
#include "report/counted.h"
#include "report/reporter.h"
#include "run/fit_settings.h"

namespace luminex {

// The dilutions table the run reads beside the files, and names in its notes.
constexpr const char* kDilutionsFileName = "dilutions.txt";

// What the run's summary says, gathered analyte by analyte.
struct FitCounts {
    std::size_t analytes = 0;
    std::size_t curves = 0;
    std::vector<std::pair<std::string, std::string>> withoutCurve;  // analyte, outcome
    std::vector<std::string> relative;                              // analytes in relative units
    std::set<std::string> standards;
    std::set<std::string> targets;
    std::size_t standardValues = 0;
    std::size_t targetValues = 0;
    std::set<std::string> controls;
    std::size_t controlValues = 0;
    std::size_t failedChecks = 0;
    std::size_t warnedChecks = 0;
    std::size_t flags[kValueFlagCount] = {};
};

// One run of the fitter, as its stages fill it in: what it reads before it
// fits, the output files it writes as each analyte is fitted, and what it
// gathers on the way that is not one analyte's (the notes, the counts).
// Only one analyte's result is held at a time.
struct FitJob {
    // REQUIRES: `settings` and `files` outlive the job.
    FitJob(const FitSettings& settings, const FileSystem& files) : settings(settings), files(files) {}
    FitJob(const FitJob&) = delete;
    FitJob& operator=(const FitJob&) = delete;

    const FitSettings& settings;
    const FileSystem& files;

    // The inputs.
    std::vector<AnalyteOnDisk> analytes;
    std::vector<FitNote> notes;
    DilutionTable dilutions;
    bool haveDilutions = false;
    std::string dilutionsPath;
    std::size_t dilutionNote = 0;  // where the note on the dilutions' source goes, without a table
    GivenCurves given;
    PlateWells wells;
    std::vector<ControlRangeRow> controlRanges;
    std::string fiPath;
    AnalyteUnits units;
    PlateDescription plate;
    CheckThresholds thresholds;

    // The outputs: their names (the tables and the report first, then the
    // pictures) and the files being written.
    std::vector<std::string> names;
    std::size_t tables = 0;
    bool madeFolder = false;  // the -o folder was made by this run
    std::unique_ptr<ReportContext> context;
    std::unique_ptr<FitOutputs> outputs;

    // While fitting.
    std::size_t targetsWithoutDilution = 0;
    DilutionReview review;
    FitCounts counts;
};

// A stage of the run: false, after saying why, when the run is refused.
using FitStage = bool (*)(FitJob& job, const Reporter& report);

// The inputs (fit_input_stages.cpp), in order: the analytes and their
// names; dilutions.txt; the curves of --curves; the plate's tables (FI,
// counts, control ranges); what names the plate and its units (never
// refuses).
bool findAnalytesStage(FitJob& job, const Reporter& report);
bool readDilutionsStage(FitJob& job, const Reporter& report);
bool readGivenCurvesStage(FitJob& job, const Reporter& report);
bool readPlateTablesStage(FitJob& job, const Reporter& report);
bool describePlateStage(FitJob& job, const Reporter& report);

// The fit and its outputs (fit_output_stages.cpp), in order: the output
// folder and every name in it checked; the output files opened; each
// analyte read, fitted, checked and written; the notes only the whole run
// gives; the set put in place.
bool prepareOutputStage(FitJob& job, const Reporter& report);
bool openOutputsStage(FitJob& job, const Reporter& report);
bool fitAnalytesStage(FitJob& job, const Reporter& report);
bool noteRunStage(FitJob& job, const Reporter& report);
bool commitOutputsStage(FitJob& job, const Reporter& report);

// After the stages (fit_summary.cpp): the notes on standard error, the
// summary on `console.out`; returns the run's status.
void countResult(FitCounts& counts, const AnalyteResult& analyte, const AnalyteUnits& units);
int finishFit(const FitJob& job, Console& console, const Reporter& report);

// How the run names a folder ("." for the current one).
inline std::string folderLabel(const std::string& folder) { return folder.empty() ? "." : folder; }

}  // namespace luminex

#endif
