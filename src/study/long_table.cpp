/*
 * Appends every plate's values to study.txt as tab-separated rows and, on the way, averages the
 * concentrations of each sample that counts as a result. open must succeed before the first
 * addPlate, because it sets the file the rows go to and fixes the columns they must match.
 * addPlate reads one plate, works out its reference standards if nMFI is asked for, writes the
 * rows, and then fills in the sample means. isResult decides which plate's measurement of a
 * repeated sample counts.
 */
#include "study/long_table.h"

#include <cmath>

#include "numbers/number_text.h"
#include "study/stage_log.h"

namespace luminex {

namespace {

// The tolerance is relative to `b`: for 100 it is 1e-10, which absorbs rounding when the number
// was read from text. For a `b` of 0 only an exact match passes.
bool sameDilution(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); }

// Each analyte's mean value of the standard at `dilution`.
std::map<std::string, double> referenceStandards(const std::vector<PlateValue>& values, double dilution) {
    std::map<std::string, std::pair<double, std::size_t>> sums;
    for (const PlateValue& v : values) {
        double at = 0;
        double value = 0;
        // Both texts must parse before anything is summed, so an analyte gets an entry only with
        // at least one number, and the division below never meets a count of 0.
        if (v.role == "standard" && readNumber(v.dilution, at) && sameDilution(at, dilution) &&
            readNumber(v.value, value)) {
            sums[v.analyte].first += value;
            sums[v.analyte].second += 1;
        }
    }
    std::map<std::string, double> means;
    for (const auto& [analyte, sum] : sums) {
        means[analyte] = sum.first / static_cast<double>(sum.second);
    }
    return means;
}

}  // namespace

std::string sampleKey(const PlateValue& value) { return value.name.empty() ? value.id : value.name; }

LongTableWriter::LongTableWriter(const FileSystem& files, const StudySettings& settings,
                                 const std::map<std::string, std::vector<std::size_t>>& platesOfSample,
                                 const Reporter& report)
    : files_(files), settings_(settings), platesOfSample_(platesOfSample), report_(report) {}

bool LongTableWriter::open(OutputFileSet& set, const std::string& folder) {
    const Status opened = set.open(folder, "study.txt", file_);
    if (!opened.ok()) {
        report_.explain(pathInFolder(folder, "study.txt"), "cannot write it: " + opened.reason());
        return false;
    }
    file_->append("Plate\tRun\tWell\tRole\tID\tName\tAnalyte\tValue\tDilution\tConcentration\tFlag\tQC\tLow95\tHigh95");
    // The same setting decides in addPlate whether a row has an nMFI cell; the two must agree, or
    // the Result column shifts.
    file_->append(settings_.nmfiDilution.empty() ? "\tResult\n" : "\tnMFI\tResult\n");
    return true;
}

bool LongTableWriter::isResult(const std::string& key, std::size_t plate) const {
    const auto found = platesOfSample_.find(key);
    // A sample that is not listed counts as a result, as does every measurement when all are kept.
    if (found == platesOfSample_.end() || settings_.keep == KeepMeasurement::All) {
        return true;
    }
    // The lists are in run order, so the last and first elements are the latest and earliest
    // plates. A listed sample must have at least one plate, since back and front need an element.
    return plate == (settings_.keep == KeepMeasurement::Last ? found->second.back() : found->second.front());
}

bool LongTableWriter::addPlate(const StudyPlate& plate, std::size_t index, std::vector<StudySampleResult>& samples) {
    PlateResults results;
    if (const Status read = readPlateResults(files_, plate.folder, results); !read.ok()) {
        // The reason may name the folder the plate was read from, so that path is replaced by the
        // one shown to the user.
        report_.explain("warning: " + replacedEverywhere(read.reason(), pathInFolder(plate.folder, ""),
                                                         pathInFolder(plate.shownFolder, "")));
        return false;
    }
    bool complete = true;
    std::map<std::string, double> reference;
    if (!settings_.nmfiDilution.empty()) {
        reference = referenceStandards(results.values, settings_.nmfiDilutionValue);
        std::string missing;
        for (const PlateCurve& curve : results.curves) {
            if (reference.count(curve.analyte) == 0) {
                missing += (missing.empty() ? "" : ", ") + quoted(curve.analyte);
            }
        }
        if (!missing.empty()) {
            report_.explain(pathInFolder(plate.shownFolder, "concentrations.txt"),
                            "warning: no standard at the dilution " + settings_.nmfiDilution + " for " + missing +
                                ": their nMFI cells are empty");
            // Only the return value changes: the rows and sample results are still written, unlike
            // after a failed read, which adds nothing.
            complete = false;
        }
    }
    // The plate's sample results, by sample key in order of appearance.
    std::vector<std::string> keys;
    // Position of each of this plate's samples in `samples`, which may already hold entries from
    // other plates.
    std::map<std::string, std::size_t> at;
    std::map<std::string, std::map<std::string, std::pair<double, std::size_t>>> sums;
    for (const PlateValue& v : results.values) {
        const std::string key = v.role == "target" ? sampleKey(v) : std::string();
        const bool superseded = v.role == "target" && !isResult(key, index);
        std::string row = plate.name + "\t" + plate.run + "\t" + v.well + "\t" + v.role + "\t" + v.id + "\t" + v.name +
                          "\t" + v.analyte + "\t" + v.value + "\t" + v.dilution + "\t" + v.concentration + "\t" +
                          v.flag + "\t" + v.qc + "\t" + v.low95 + "\t" + v.high95;
        if (!settings_.nmfiDilution.empty()) {
            row += "\t";
            double value = 0;
            const auto found = reference.find(v.analyte);
            // The cell stays empty without a reference, with a reference of 0, or when the value
            // is no number. A value of 500 over a reference of 2000 gives 0.25.
            if (found != reference.end() && found->second != 0 && readNumber(v.value, value)) {
                row += formatNumber(value / found->second);
            }
        }
        row += superseded ? "\tsuperseded\n" : "\t\n";
        file_->append(row);
        ++rows_;
        // Superseded rows stay in the table but add nothing to the sample results.
        if (v.role != "target" || superseded) {
            continue;
        }
        // The first well of a sample creates its entry, even if none of its concentrations turns
        // out to be a number; replicates then share it.
        if (at.count(key) == 0) {
            at[key] = samples.size();
            keys.push_back(key);
            samples.push_back({v.id, v.name, index, {}});
        }
        auto& sum = sums[key][v.analyte];
        double concentration = 0;
        // Text that is no number is left out of both sum and count: replicates 10, 14 and an empty
        // cell average to 12.
        if (readNumber(v.concentration, concentration)) {
            sum.first += concentration;
            sum.second += 1;
        }
    }
    for (const std::string& key : keys) {
        // The reference stays valid because nothing is added to `samples` in this loop.
        StudySampleResult& sample = samples[at[key]];
        for (const auto& [analyte, sum] : sums[key]) {
            if (sum.second > 0) {
                sample.concentrations[analyte] = formatNumber(sum.first / static_cast<double>(sum.second));
            }
        }
    }
    return complete;
}

}  // namespace luminex
