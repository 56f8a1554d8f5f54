#ifndef LUMINEX_PREP_FIT_PLATE_WELLS_H
#define LUMINEX_PREP_FIT_PLATE_WELLS_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/status.h"
#include "fit/tab_table.h"

namespace luminex {

// The plate's wells as the importer's tables give them, for the checks that
// judge wells rather than samples: the FI file's second table (one row per
// well: ID, name, well, a value per analyte) and counts.txt (the same wells
// in the same order: ID, name, well, a bead count per analyte).
struct PlateWellRow {
    std::string id;
    std::string name;
    std::string well;
    std::vector<std::string> values;  // by the FI file's analytes; empty without it
    std::vector<std::string> counts;  // by counts.txt's analytes; empty without it
    std::size_t line = 0;             // in the FI file, or else in counts.txt
};

class PlateWells {
public:
    bool hasValues() const { return !valueAnalytes_.empty(); }
    bool hasCounts() const { return !countAnalytes_.empty(); }
    const std::vector<PlateWellRow>& wells() const { return wells_; }

    // The well of the `replicate`th (from 1) well of `id`, in plate order,
    // which is the order the converter merges an ID's replicates in; null
    // when the plate has no such well.
    const PlateWellRow* replicateOf(const std::string& id, std::size_t replicate) const;
    // The analyte's column among the values or the counts; npos when absent.
    std::size_t valueColumn(const std::string& analyte) const;
    std::size_t countColumn(const std::string& analyte) const;

    // Takes the wells of an FI file (its third block of lines: the preamble,
    // the samples, then the wells). Fails when it holds no table of wells.
    Status addValues(const TabTable& fiFile);
    // Takes counts.txt, joined to the FI file's wells by well when both are
    // there. Fails on a header that is not one of wells, or at the first
    // line without a well.
    Status addCounts(const TabTable& counts);

private:
    void index();

    std::vector<std::string> valueAnalytes_;
    std::vector<std::string> countAnalytes_;
    std::vector<PlateWellRow> wells_;
    std::unordered_map<std::string, std::vector<std::size_t>> byId_;
};

// A control's range for one analyte, from controls.txt (ID, Name, Analyte,
// Expected, Low, High).
struct ControlRangeRow {
    std::string id;
    std::string analyte;
    bool hasRange = false;  // Low and High are numbers and Low < High; else the control is not judged
    double low = 0;
    double high = 0;
    std::size_t line = 0;
};
// Fails on an empty table or a header that lacks a column, or at the first
// line whose Low is above its High.
Status controlRangesFromTable(const TabTable& table, std::vector<ControlRangeRow>& ranges);

}  // namespace luminex

#endif
