#include "run/convert_run.h"

#include "report/reporter.h"
#include "run/convert_stages.h"

namespace luminex {

ConversionOutcome runConversion(const RunSettings& settings, const std::string& programName, Console& console,
                                const FileSystem& files) {
    const Reporter report(console, programName);
    ConversionJob job(settings, files);
    static const ConvertStage kStages[] = {
        readFiFileStage,       readExpConcFileStage, checkHeadersStage, listAnalytesStage,
        collectStandardsStage, collectTargetsStage,  checkWellsStage,   writeFilesStage,
    };
    for (const ConvertStage stage : kStages) {
        if (!stage(job, report)) {
            return {ExitStatus::Refused, job.inputUnreadable};
        }
    }
    return {job.complete ? ExitStatus::Done : ExitStatus::NeedsAPerson};
}

}  // namespace luminex
