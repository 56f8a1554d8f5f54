#ifndef LUMINEX_PREP_STUDY_STUDY_SETTINGS_H
#define LUMINEX_PREP_STUDY_STUDY_SETTINGS_H

#include <string>
#include <vector>

#include "import/import_settings.h"
#include "report/exit_status.h"
#include "run/fit_settings.h"
#include "study/westgard_rules.h"

namespace luminex {

// Which of several measurements of one sample (by name, across plates) is
// its result: the latest run's, the earliest's, or every one.
enum class KeepMeasurement { Last, First, All };

// What the command line of luminex-prep-study sets.
struct StudySettings {
    std::vector<std::string> exports;  // export files, or folders of them, as given
    std::string outputFolder = "study";
    unsigned jobs = 0;  // plates at once; 0: one per core
    // What each plate's import and fit start from: the options given apply
    // to every plate; the export, the folders and --force are set per plate.
    ImportSettings import;
    FitSettings fit;
    std::string nmfiDilution;  // empty: no nMFI column
    double nmfiDilutionValue = 0;
    KeepMeasurement keep = KeepMeasurement::Last;
    // The guide set: the first N plates, the plates named, or a file from an
    // earlier study; none given: every plate of this study.
    unsigned guidePlates = 0;
    std::vector<std::string> guideSetPlates;
    std::string guideSetFile;
    unsigned rules = kEveryRule;
};

constexpr int kStudyDone = exitCode(ExitStatus::Done);
constexpr int kStudyUsage = exitCode(ExitStatus::Usage);
constexpr int kStudyNeedsAPerson = exitCode(ExitStatus::NeedsAPerson);
constexpr int kStudyRefused = exitCode(ExitStatus::Refused);

}  // namespace luminex

#endif
