// The stage that looks for what a person should see before converting:
// cells that are not numbers, and samples or standards missing.
#include "import/import_stages.h"
#include "import/import_summary.h"

namespace luminex {

namespace {

bool isNumberOrMissing(std::string_view value) { return value.empty() || value == "NaN" || isNumber(value); }

void checkStatisticCells(const Plate& plate, std::vector<Problem>& warnings) {
    const std::string& statistic = plate.block->name();
    CellWarnings cells(warnings);
    for (const PlateWell& well : plate.wells) {
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            const std::string_view value = plate.value(well, analyte);
            if (!isNumberOrMissing(value)) {
                cells.add(plate.lineOf(well), "warning: the " + statistic + " of " + quoted(well.sample) + " in well " +
                                                  std::string(well.well) + " for " + quoted(plate.analytes[analyte]) +
                                                  " is " + quoted(value) + ", which is not a number");
            }
        }
    }
    cells.finish("cells of the " + statistic + " block are not numbers");
}

void checkConcentrationCells(const std::vector<std::string>& standards, const Plate& plate,
                             const ExpectedConcentrations& concentrations, std::vector<Problem>& warnings) {
    CellWarnings cells(warnings);
    for (const std::string& id : standards) {
        const auto row = concentrations.byId.find(id);
        if (row == concentrations.byId.end()) {
            warnings.push_back({0, "warning: the standard " + id + " has no expected concentrations here"});
            continue;
        }
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            const std::string_view value = row->second.values[analyte];
            if (!isNumberOrMissing(value)) {
                cells.add(row->second.line, "warning: the expected concentration of " + id + " for " +
                                                quoted(plate.analytes[analyte]) + " is " + quoted(value) +
                                                ", which is not a number");
            }
        }
    }
    cells.finish("expected concentrations are not numbers");
}

}  // namespace

bool checkCellsStage(ImportJob& job, const Reporter& /*report*/) {
    const Plate& plate = job.plate;
    const ImportedPlate& imported = job.imported;
    checkStatisticCells(plate, job.exportWarnings);
    if (imported.concentrations != nullptr) {
        checkConcentrationCells(imported.standards, plate, job.concentrations, job.concentrationWarnings);
        checkSeries(imported.standards, plate, job.concentrations, job.concentrationWarnings);
    }
    if (imported.concentrations == nullptr && !imported.standards.empty()) {
        job.exportWarnings.push_back({0,
                                      "warning: no \"Standard Expected Concentration\" block (the analysis was "
                                      "off), so the standards' expected concentrations are left empty: fill them "
                                      "in, or import again with --concentrations FILE"});
    }
    if (imported.standards.empty()) {
        job.exportWarnings.push_back({0,
                                      "warning: no sample is a standard (by the name Standard<n>, or by a roles "
                                      "file), so the calibration files will hold no measurement"});
    }
    if (countRoles(plate, imported.ids).samples[static_cast<std::size_t>(SampleRole::Target)] == 0) {
        job.exportWarnings.push_back({0, "warning: no sample is a target, so the target files will hold no sample"});
    }
    return true;
}

}  // namespace luminex
