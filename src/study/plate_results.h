#ifndef LUMINEX_PREP_STUDY_PLATE_RESULTS_H
#define LUMINEX_PREP_STUDY_PLATE_RESULTS_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/env.h"

namespace luminex {

// One value of a plate (a well × analyte), as the study's long table holds
// it: the cells as the fitter wrote them, the standards' dilutions filled in
// from dilutions.txt, and the well from the fitter's table or fi.txt.
struct PlateValue {
    std::string analyte;
    std::string role;
    std::string id;
    std::string name;
    std::string well;
    std::string value;
    std::string dilution;
    std::string concentration;
    std::string flag;
    std::string qc;
    std::string expected;
    std::string low95;
    std::string high95;
};

// One row of the plate's curves.txt, by column name.
struct PlateCurve {
    std::string analyte;
    std::map<std::string, std::string> cells;

    // The cell of `column`, empty when the table has none.
    std::string cell(const std::string& column) const;
};

// What the study reads back from one plate's folder after its fit.
struct PlateResults {
    // In concentrations.txt's order, each analyte's background wells (from
    // fi.txt, Role "background", their values only) before its first row.
    std::vector<PlateValue> values;
    std::vector<PlateCurve> curves;  // in curves.txt's order
    // qc.txt's findings per analyte: how many fail, how many warn.
    std::map<std::string, std::size_t> failedChecks;
    std::map<std::string, std::size_t> warnings;
    std::string statistic;  // plate.txt's Statistic; empty without it
};

// Reads concentrations.txt, curves.txt and qc.txt (and, for the wells, the
// backgrounds and the standards' dilutions, fi.txt and dilutions.txt, each
// when there) of
// `folder`, going by the header's column names. Fails when
// concentrations.txt or curves.txt cannot be read or lacks a column the
// study needs; the reason begins with the file's path.
Status readPlateResults(const FileSystem& files, const std::string& folder, PlateResults& results);

}  // namespace luminex

#endif
