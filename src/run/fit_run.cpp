/*
 * Runs a fit as a fixed sequence of stages over one shared FitJob, where the first stage to return
 * false ends the run as kFitRefused, so finishFit reports only on a job that passed them all.
 */
#include "run/fit_run.h"

#include "run/fit_job.h"

namespace luminex {

int runFit(const FitSettings& settings, const std::string& programName, Console& console, const FileSystem& files) {
    const Reporter report(console, programName);
    FitJob job(settings, files);
    static const FitStage kStages[] = {
        findAnalytesStage,  readDilutionsStage, readGivenCurvesStage, readPlateTablesStage, describePlateStage,
        prepareOutputStage, openOutputsStage,   fitAnalytesStage,     noteRunStage,         commitOutputsStage,
    };
    for (const FitStage stage : kStages) {
        if (!stage(job, report)) {
            return kFitRefused;
        }
    }
    return finishFit(job, console, report);
}

}  // namespace luminex
