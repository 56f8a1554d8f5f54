// The stage that looks for what a person should see before converting:
// cells that are not numbers or are empty, names a spreadsheet would run,
// and samples or standards missing.
#include <algorithm>

#include "import/cell_text.h"
#include "import/import_stages.h"
#include "import/import_summary.h"
#include "numbers/number_text.h"
#include "numbers/plain_number.h"

namespace luminex {

namespace {

// The ways to give the standards' expected concentrations.
constexpr const char* kConcentrationHint =
    "fill them in, or import again with --concentrations FILE (a table of ID and analytes), with "
    "--top-concentration VALUE where the standards' dilutions form a series (the Dilution Factor block, a "
    "--layout, or names ending in 1/<n>), or with --relative-units for serology without a reference";

// Each standard's dilution (that of its first well's sample), 0 where the
// export gives none that is a number.
std::vector<double> standardDilutions(const Plate& plate, const ImportedPlate& imported) {
    std::vector<double> dilutions(imported.standards.size(), 0);
    for (std::size_t at = 0; at < imported.standards.size(); ++at) {
        // Bounded by both sizes, since the list of dilutions may be shorter than the list of
        // samples.
        for (std::size_t sample = 0; sample < plate.samples.size() && sample < imported.dilutions.size(); ++sample) {
            double value = 0;
            // The first sample of this ID with a readable dilution decides. One whose dilution is
            // not a number is passed over, and the search goes on to the next sample of the same
            // ID.
            if (imported.ids[sample] == imported.standards[at] && readNumber(imported.dilutions[sample], value)) {
                dilutions[at] = value;
                break;
            }
        }
    }
    return dilutions;
}

// An empty cell and "NaN" count as missing values, which the callers do not report as bad numbers.
bool isNumberOrMissing(std::string_view value) { return value.empty() || value == "NaN" || isPlainNumber(value); }

// Given only while --decimal-comma is off, as advising an option already in use would not help.
// The cell "26449,5" gets the hint, "n/a" does not.
std::string decimalCommaHint(std::string_view value, bool decimalComma) {
    return !decimalComma && hasDecimalComma(value)
               ? " (it has a decimal comma: if the export writes numbers so, import again with --decimal-comma)"
               : "";
}

// Checks each well's value of the chosen statistic for each analyte. CellWarnings collects the
// findings, so that a block full of text does not flood the list, and finish closes them with a
// summary.
void checkStatisticCells(const Plate& plate, bool decimalComma, std::vector<Problem>& warnings) {
    const std::string& statistic = plate.block->name();
    CellWarnings cells(warnings);
    for (const PlateWell& well : plate.wells) {
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            const std::string_view value = plate.value(well, analyte);
            if (!isNumberOrMissing(value)) {
                cells.add(plate.lineOf(well), "warning: the " + statistic + " of " + quoted(well.sample) + " in well " +
                                                  std::string(well.well) + " for " + quoted(plate.analytes[analyte]) +
                                                  " is " + quoted(value) + ", which is not a number" +
                                                  decimalCommaHint(value, decimalComma));
            }
        }
    }
    cells.finish("cells of the " + statistic + " block are not numbers");
}

// Goes by the plate's standards rather than by the rows read, so that a standard without a row is
// noticed too. Rows for IDs the plate lacks are left to checkUnusedConcentrations.
void checkConcentrationCells(const std::vector<std::string>& standards, const Plate& plate,
                             const ExpectedConcentrations& concentrations, bool decimalComma,
                             std::vector<Problem>& warnings) {
    CellWarnings cells(warnings);
    // A collector of its own, so that empty cells and cells that are not numbers are limited and
    // counted apart.
    CellWarnings empty(warnings);
    for (const std::string& id : standards) {
        const auto row = concentrations.byId.find(id);
        if (row == concentrations.byId.end()) {
            // One warning stands for the whole standard instead of one per analyte. Its line is 0
            // because there is no row to point at.
            warnings.push_back({0, "warning: the standard " + id + " has no expected concentrations here"});
            continue;
        }
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            const std::string_view value = row->second.values[analyte];
            const std::string cell = "the expected concentration of " + id + " for " + quoted(plate.analytes[analyte]);
            // Where the analyte has no column at all, concentrationsFromBlock has warned once
            // already, so its empty cells are passed over here.
            if (value.empty() && concentrations.hasColumn[analyte]) {
                empty.add(row->second.line, "warning: " + cell + " is empty");
            } else if (!isNumberOrMissing(value)) {
                cells.add(row->second.line, "warning: " + cell + " is " + quoted(value) + ", which is not a number" +
                                                decimalCommaHint(value, decimalComma));
            }
        }
    }
    cells.finish("expected concentrations are not numbers");
    empty.finish("expected concentrations are empty");
}

// Warns of rows of a concentrations file for standards the export lacks.
void checkUnusedConcentrations(const std::vector<std::string>& standards, const ExpectedConcentrations& concentrations,
                               std::vector<Problem>& warnings) {
    std::vector<std::pair<std::size_t, std::string_view>> unused;
    for (const auto& [id, row] : concentrations.byId) {
        if (std::find(standards.begin(), standards.end(), id) == standards.end()) {
            unused.emplace_back(row.line, id);
        }
    }
    // Sorted by line, then ID, so that the warnings follow the file whatever order byId is walked
    // in. The views point at keys of byId, which does not change meanwhile.
    std::sort(unused.begin(), unused.end());
    for (const auto& [line, id] : unused) {
        warnings.push_back({line, "warning: the export has no standard " + quoted(id) +
                                      ", so this row's concentrations are not written"});
    }
}

void checkSampleNames(const Plate& plate, std::vector<Problem>& warnings) {
    for (const PlateSample& sample : plate.samples) {
        if (looksLikeFormula(sample.name)) {
            // Reported at the sample's first well, so a sample with replicates is named once. The
            // name itself is not altered.
            const PlateWell& well = plate.wells[sample.firstWell];
            warnings.push_back({plate.lineOf(well), "warning: the sample name " + quoted(sample.name) + " (well " +
                                                        std::string(well.well) + ") " + kFormulaWarning});
        }
    }
}

// True for a name that a person may have meant as a standard's.
bool looksLikeAStandard(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        // Lowers ASCII letters only and leaves other bytes alone, so the result does not depend on
        // the locale: "STD 1" becomes "std 1".
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const char* word : {"std", "standard", "cal"}) {
        // The word may stand anywhere in the name. A match makes no sample a standard; it only
        // adds the name to the suggestions.
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Without candidates the text ends after the plain warning. Otherwise it lists them all and points
// to the summary for the roles file.
std::string noStandardWarning(const std::vector<std::string_view>& candidates) {
    std::string text =
        "warning: no sample is a standard (by the name Standard<n>, a roles file, a layout or --standards), so the "
        "calibration files will hold no measurement";
    if (candidates.empty()) {
        return text;
    }
    text += "; these names look like standards: ";
    for (std::size_t at = 0; at < candidates.size(); ++at) {
        text += (at == 0 ? "" : ", ") + quoted(candidates[at]);
    }
    return text + " (the summary shows the lines of a roles file that would make them standards)";
}

}  // namespace

// Runs once the plate, the IDs and the concentrations are in the job, and only adds warnings: it
// returns true whatever it finds. Findings about the export and about the concentrations go to
// separate lists, because their line numbers may refer to different files.
bool checkCellsStage(ImportJob& job, const Reporter& /*report*/) {
    const Plate& plate = job.plate;
    const ImportedPlate& imported = job.imported;
    const bool decimalComma = job.settings.decimalComma;
    checkSampleNames(plate, job.exportWarnings);
    checkStatisticCells(plate, decimalComma, job.exportWarnings);
    // Null when neither a concentrations file nor the export's block supplied any;
    // readConcentrationsStage sets the pointer.
    if (imported.concentrations != nullptr) {
        checkConcentrationCells(imported.standards, plate, job.concentrations, decimalComma, job.concentrationWarnings);
        // Only a file given by the user can hold rows for unknown standards:
        // concentrationsFromBlock keeps no row but those of samples whose role is Standard.
        if (!job.settings.concentrationsFile.empty()) {
            checkUnusedConcentrations(imported.standards, job.concentrations, job.concentrationWarnings);
        }
        // A dilution of 0, meaning none known, makes checkSeries fall back on the order in which
        // the standards are listed.
        checkSeries(imported.standards, standardDilutions(plate, imported), plate, job.concentrations,
                    job.concentrationWarnings);
    }
    // Left out when there are no standards, as nothing would need filling in; the next check
    // reports that case instead.
    if (imported.concentrations == nullptr && !imported.standards.empty()) {
        job.exportWarnings.push_back({0, std::string("warning: no \"Standard Expected Concentration\" block (the "
                                                     "analysis was off), so the standards' expected concentrations "
                                                     "are left empty: ") +
                                             kConcentrationHint});
    }
    if (imported.standards.empty()) {
        for (const PlateSample& sample : plate.samples) {
            if (looksLikeAStandard(sample.name)) {
                // Kept in the job as well as named in the warning, which tells the user that the
                // summary shows roles lines for them.
                job.standardLookalikes.push_back(sample.name);
            }
        }
        job.exportWarnings.push_back({0, noStandardWarning(job.standardLookalikes)});
    }
    // The counts are indexed by the role's enum value. A plate of nothing but blanks, controls and
    // standards ends up here.
    if (countRoles(plate, imported.ids).samples[static_cast<std::size_t>(SampleRole::Target)] == 0) {
        job.exportWarnings.push_back({0, "warning: no sample is a target, so the target files will hold no sample"});
    }
    return true;
}

}  // namespace luminex
