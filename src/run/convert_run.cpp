/*
 * Runs one conversion as a fixed list of stages over a single job and turns how they ended into an
 * exit status.
 */
#include "run/convert_run.h"

#include "report/reporter.h"
#include "run/convert_stages.h"
#include "run/run_stages.h"

namespace luminex {

ConversionOutcome runConversion(const RunSettings& settings, const std::string& programName, Console& console,
                                const FileSystem& files) {
    const Reporter report(console, programName);
    ConversionJob job(settings, files);
    // The order matters: each stage reads tables that earlier ones filled, and writing comes last,
    // after every stage that can refuse the input.
    static const Stage<ConversionJob> kStages[] = {
        readFiFileStage,       readExpConcFileStage, checkHeadersStage, listAnalytesStage,
        collectStandardsStage, collectTargetsStage,  checkWellsStage,   writeFilesStage,
    };
    if (!runStages(kStages, job, report)) {
        return {ExitStatus::Refused, job.inputUnreadable};
    }
    return {job.complete ? ExitStatus::Done : ExitStatus::NeedsAPerson};
}

}  // namespace luminex
