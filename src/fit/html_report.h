#ifndef LUMINEX_PREP_FIT_HTML_REPORT_H
#define LUMINEX_PREP_FIT_HTML_REPORT_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/analyte_units.h"
#include "fit/fit_note.h"
#include "fit/plate_checks.h"
#include "fit/plate_description.h"
#include "fit/plate_wells.h"
#include "io/output_file.h"

namespace luminex {

// What the report is made of, besides the results.
struct ReportContext {
    const FitChoices& choices;
    const std::vector<FitNote>& notes;
    const PlateWells& wells;
    const CheckThresholds& thresholds;
    const AnalyteUnits& units;
    const PlateDescription& plate;  // present false: no plate.txt
};

// Writes report.html: one self-contained page that gives the answer first.
// It opens with the plate (plate.txt's plate, export, instrument and serial,
// run, operator and statistic, when there is one), the plate's verdict
// (repeat when the plate rule says so for any analyte, naming the first
// few; ok when it was judged and says so for none, "with findings to read"
// when a check failed or an analyte has no curve; not judged without bead
// counts) with the counts of curves, findings and notes, and one table of every analyte's curve,
// R2, LLOQ-ULOQ, failed checks and verdict. Then each analyte: its
// picture (`pictures`, one per analyte in the same order, as curveSvg made
// them: the caller builds each once for its file and this page), the
// findings of its checks, and its plate map of roles and bead counts (see
// plateMapSvg) when the wells are known. Then the mean concentration of
// each sample (target or control ID) and analyte; the notes last, collapsed
// and grouped by kind. Numbers show 4 significant digits (the files keep
// every digit). The page holds no script and loads nothing: its
// Content-Security-Policy allows only its one style sheet, by hash, so it
// opens from a USB stick and makes no request. The same results give the
// same bytes. REQUIRES: file.isOpen(); pictures.size() == analytes.size().
// `pictures` need live only for the call.
void writeHtmlReport(OutputFile& file, const std::vector<AnalyteResult>& analytes,
                     const std::vector<std::string>& pictures, const ReportContext& context);

}  // namespace luminex

#endif
