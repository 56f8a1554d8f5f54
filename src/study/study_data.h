#ifndef LUMINEX_PREP_STUDY_STUDY_DATA_H
#define LUMINEX_PREP_STUDY_STUDY_DATA_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "study/levey_jennings.h"
#include "study/plate_pipeline.h"
#include "study/plate_results.h"

namespace luminex {

// One plate of the study, as the study's tables and report show it.
struct StudyPlate {
    std::string name;
    std::string run;
    std::string exportPath;
    std::string folder;       // where the plate's files are staged while the study runs
    std::string shownFolder;  // where they will be, as messages name them: <output>/plates/<plate>
    PlateOutcome outcome;
    bool hasResults = false;  // its fit's tables were read
    std::vector<PlateCurve> curves;
    std::map<std::string, std::size_t> failedChecks;
    std::map<std::string, std::size_t> warnings;
};

// One row of results_wide.txt: a sample's result from one plate. Named
// apart from the fitter's SampleResult: two classes of one name in one
// program break the rule of one definition, and the program with them.
struct StudySampleResult {
    std::string id;
    std::string name;
    std::size_t plate;
    std::map<std::string, std::string> concentrations;  // by analyte: the mean of its replicates
};

// The verdict of one plate and analyte.
struct PlateVerdict {
    std::size_t plate;
    std::string analyte;  // empty for a plate without results
    std::string rules;    // "EC50 1-3s; C1 value 2-2s"
    bool repeat = false;
    std::string why;  // what sends it back
};

// What the study's tables and its report are made of. Plates are in run
// order; every index into plates follows it.
struct StudyData {
    std::vector<StudyPlate> plates;
    std::vector<std::string> analytes;  // in order of first appearance
    std::vector<ChartSeries> series;
    std::vector<GuideEntry> guides;
    std::vector<StudySampleResult> samples;
    std::vector<PlateVerdict> verdicts;
};

}  // namespace luminex

#endif
