#ifndef LUMINEX_PREP_STUDY_STUDY_REPORT_H
#define LUMINEX_PREP_STUDY_STUDY_REPORT_H

#include <string>

#include "study/study_data.h"

namespace luminex {

// study.html: one offline page (no script, nothing loaded; its one style
// sheet allowed by hash under a Content-Security-Policy of default-src
// 'none'): the plates with their verdicts, a Levey-Jennings chart per
// analyte and metric (the plates by name along the x-axis, the guide mean
// and its 2 and 3 SD bands, the points that break a rule marked), a map of
// plates by analytes with each verdict, and the samples' results. The same
// study gives the same bytes.
std::string studyReportHtml(const StudyData& study);

}  // namespace luminex

#endif
