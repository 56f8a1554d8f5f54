#ifndef LUMINEX_PREP_STUDY_STUDY_RUN_H
#define LUMINEX_PREP_STUDY_STUDY_RUN_H

#include <string>

#include "platform/env.h"
#include "report/console.h"
#include "study/study_progress.h"
#include "study/study_settings.h"

namespace luminex {

// One study: finds the exports (files, or the exports in folders), imports,
// converts and fits each plate into <output>/plates/<plate>/ (several at
// once), orders the plates by run time, and writes study.txt,
// results_wide.txt, study.xlsx, levey_jennings.txt, guide_set.txt,
// plates.txt and study.html into the output folder, each whole or not at
// all. Prints a
// line per plate and a summary on `console.out`; problems go to
// `console.err` as "PROGRAM: FILE:LINE: message". Returns kStudyDone,
// kStudyNeedsAPerson (written, but a plate was not imported or fitted, a
// plate is to be repeated, a rule was broken or a plate's run needs a
// person) or kStudyRefused (nothing could be written). `progress`, when
// set, hears each step as it begins (see StudyStep).
// What may run at once: one study per output folder.
int runStudy(const StudySettings& settings, const std::string& programName, Console& console, const FileSystem& files,
             const StudyProgress& progress = {});

}  // namespace luminex

#endif
