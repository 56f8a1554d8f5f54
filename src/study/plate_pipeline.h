#ifndef LUMINEX_PREP_STUDY_PLATE_PIPELINE_H
#define LUMINEX_PREP_STUDY_PLATE_PIPELINE_H

#include <string>

#include "platform/env.h"
#include "run/import_exit_codes.h"
#include "study/study_settings.h"

namespace luminex {

// How one plate's three runs ended.
struct PlateOutcome {
    int importStatus = kImportRefused;
    int convertStatus = -1;  // -1: not run
    int fitStatus = -1;
    std::string reason;  // when a stage refused: its first explanation
    // The first stage that ended in status 2 ("import", "conversion" or
    // "fit"; empty when none did), its log's name, and the first warning it
    // gave (empty when it gave none, as a fit whose checks failed).
    std::string lookStage;
    std::string lookLog;
    std::string lookWarning;
};

// Runs the plate's import of `exportPath`, its conversion and its fit, one
// after the other, into `folder` (which this makes; its parent must exist),
// as the three programs would run in it, with the options of `settings`.
// Each stage's standard output and standard error go, interleaved as
// written, to import.log, convert.log and fit.log in the folder. The
// folder is where the plate's files are staged: what the outcome says names
// it as `shownFolder`, where they will be. Within a StudyWindow, no stage
// starts once a signal came (the outcome's reason then says so).
// What may run at once: plates in different folders on different threads.
PlateOutcome runPlate(const StudySettings& settings, const std::string& exportPath, const std::string& folder,
                      const std::string& shownFolder, const FileSystem& files);

}  // namespace luminex

#endif
