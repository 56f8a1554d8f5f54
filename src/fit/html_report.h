#ifndef LUMINEX_PREP_FIT_HTML_REPORT_H
#define LUMINEX_PREP_FIT_HTML_REPORT_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>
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
// picture (as curveSvg made it: the caller builds each once for its file
// and this page), the
// findings of its checks, and its plate map of roles and bead counts (see
// plateMapSvg) when the wells are known. Then the mean concentration of
// each sample (target or control ID) and analyte; the notes last, collapsed
// and grouped by kind. Numbers show 4 significant digits (the files keep
// every digit). The page holds no script and loads nothing: its
// Content-Security-Policy allows only its one style sheet, by hash, so it
// opens from a USB stick and makes no request. The same results give the
// same bytes.
//
// The page is written as the results are made: start(), addAnalyte() for
// each analyte in order, then finish(). Each analyte's section goes to a
// temporary file of the system's at once (the page opens with what only the
// whole plate tells); what the plate-wide parts need is kept small: a
// summary row per analyte, the counts, and a mean per sample and analyte.
// What may run at once: one thread uses an object; different objects are
// independent.
// The counts the page opens with.
struct ReportTally {
    std::size_t analytes = 0;
    std::size_t curves = 0;
    std::size_t failed = 0;  // findings that failed
    std::size_t warned = 0;
    bool judged = false;                   // the plate rule was judged on some analyte
    std::size_t repeating = 0;             // analytes the plate rule failed on
    std::vector<std::string> repeatNamed;  // the first few of them
};

// The mean concentration of each sample's replicates (target or control
// ID, in the order first seen), for each analyte.
class ReportSamples {
public:
    struct Cell {
        double sum = 0.0;
        std::size_t withConcentration = 0;
        unsigned flags = 0;  // bit per ValueFlag
        bool failedCheck = false;
    };
    struct Sample {
        std::string id;
        std::string name;
        MeasurementRole role;
        double dilution;          // of the first analyte that has the sample
        std::vector<Cell> cells;  // by analyte
    };
    explicit ReportSamples(std::size_t analytes);
    // Adds the analyte `column` (< the number given) of the page's order.
    void add(std::size_t column, const AnalyteResult& analyte);
    const std::vector<Sample>& samples() const { return samples_; }

private:
    std::size_t analytes_;
    std::vector<Sample> samples_;
    std::unordered_map<std::string, std::size_t> byId_;
};

class HtmlReport {
public:
    // `analytes`: the names of the analytes that will be added, in order.
    // REQUIRES: `context` and what it refers to outlive the object; its
    // notes are read by finish() only, so they may still grow until then.
    HtmlReport(const ReportContext& context, std::vector<std::string> analytes);
    HtmlReport(const HtmlReport&) = delete;
    HtmlReport& operator=(const HtmlReport&) = delete;
    ~HtmlReport();

    // False, with `reason`, when there is no temporary file for the
    // sections; then nothing else may be called.
    bool start(std::string& reason);
    // One analyte's part of the page: its row of the summary table and its
    // section, `index` its place among the analytes named and `picture` its
    // curveSvg (needed only for the call). Changes nothing: several threads
    // may call it at once, on different analytes.
    struct Parts {
        std::string summaryRow;
        std::string section;
    };
    Parts partsOf(std::size_t index, const AnalyteResult& analyte, const std::string& picture) const;
    // Adds the next analyte, with its partsOf. REQUIRES: start() succeeded;
    // fewer analytes added than named; analytes added in their order.
    void addAnalyte(const AnalyteResult& analyte, const Parts& parts);
    // Writes the page to `file`. False, with `reason`, when the sections
    // could not be kept. REQUIRES: every named analyte was added; called
    // once; file.isOpen()
    bool finish(OutputFile& file, std::string& reason);

private:
    const ReportContext& context_;
    std::vector<std::string> analytes_;
    ReportTally tally_;
    ReportSamples samples_;
    std::string summary_;  // the summary table's rows
    std::FILE* sections_ = nullptr;
    std::size_t added_ = 0;
    bool failed_ = false;
};

}  // namespace luminex

#endif
