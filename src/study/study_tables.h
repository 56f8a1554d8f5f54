#ifndef LUMINEX_PREP_STUDY_STUDY_TABLES_H
#define LUMINEX_PREP_STUDY_STUDY_TABLES_H

#include <string>

#include "study/study_data.h"

namespace luminex {

// The study's small tables, each as the text of its whole file
// (tab-separated, LF line ends, numbers with 17 significant digits).

// results_wide.txt: ID, Name, Plate, then one column per analyte of the
// study, a row per sample result.
std::string resultsWideText(const StudyData& study);

// levey_jennings.txt: Analyte, Metric, Plate, Run, Value, Mean, SD, Rule,
// Verdict, a row per series and plate.
std::string leveyJenningsText(const StudyData& study);

// plates.txt: Plate, Run, Analyte, Model, A to F, Outcome, R2, LLOQ, ULOQ, Checks
// (failed), Warnings, Plate rule, Rules, Verdict (accept, repeat or not
// fitted), Reason, a row per plate and analyte (one row for a plate without
// results).
std::string platesText(const StudyData& study);

}  // namespace luminex

#endif
