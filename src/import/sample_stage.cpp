// The stages that say what each sample is: its ID, its dilution, and the
// units of the analytes.
#include <algorithm>
#include <unordered_map>

#include "import/import_stages.h"

namespace luminex {

namespace {

// The "Dilution Factor" of each sample's first well, by sample.
std::vector<std::string_view> dilutionsOf(const ExportFile& exportFile, const Plate& plate) {
    // Starts with an empty view per sample, which stays where no dilution is found. The views
    // filled in below come from the export file's cells, so the export file has to outlive them.
    std::vector<std::string_view> dilutions(plate.samples.size());
    const ExportBlock* block = exportFile.block(kDilutionBlock);
    if (block == nullptr) {
        return dilutions;
    }
    std::unordered_map<std::string_view, std::string_view> byLocation;
    byLocation.reserve(block->rows());
    // Starts at 1 to pass over row 0. emplace keeps the first factor listed for a location, and a
    // factor with a line break is left out, as if it were not given.
    for (std::size_t row = 1; row < block->rows(); ++row) {
        const std::string_view factor = block->cell(row, 2);
        if (!breaksTableCell(factor)) {
            byLocation.emplace(block->cell(row, 0), factor);
        }
    }
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const auto found = byLocation.find(plate.wells[plate.samples[sample].firstWell].location);
        if (found != byLocation.end()) {
            dilutions[sample] = found->second;
        }
    }
    return dilutions;
}

// The units of each analyte, from the "Units:" row of the "Units" block.
std::vector<std::string_view> unitsOf(const ExportFile& exportFile, const Plate& plate) {
    std::vector<std::string_view> units(plate.analytes.size());
    const ExportBlock* block = exportFile.block(kUnitsBlock);
    if (block == nullptr) {
        return units;
    }
    // The row count stands for "not found", since no row has that index. Should a label occur
    // twice, its last row wins.
    std::size_t names = block->rows();
    std::size_t values = block->rows();
    for (std::size_t row = 0; row < block->rows(); ++row) {
        names = block->cell(row, 0) == "Analyte:" ? row : names;
        values = block->cell(row, 0) == "Units:" ? row : values;
    }
    if (names == block->rows() || values == block->rows()) {
        return units;
    }
    for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
        for (std::size_t column = 1; column < block->width(names); ++column) {
            const std::string_view unit = block->cell(values, column);
            // Names and units are paired by column: an analyte named in column 3 takes the unit in
            // column 3 of the values row. If its name occurs twice, the later column wins.
            if (block->cell(names, column) == plate.analytes[analyte] && !breaksTableCell(unit)) {
                units[analyte] = unit;
            }
        }
    }
    return units;
}

}  // namespace

bool readRolesStage(ImportJob& job, const Reporter& report) {
    const std::string& name = job.settings.rolesFile;
    if (name.empty()) {
        return true;
    }
    // The text is read into the job because the keys of job.roles are views into it; a local
    // buffer would leave them dangling.
    if (const auto problem = readImportText(job.files, name, job.rolesText)) {
        explainProblem(report, name, *problem);
        return false;
    }
    CsvReader reader(job.rolesText.bytes.data(), job.rolesText.bytes.size(), '\t');
    if (const auto problem = readRoles(reader, job.roles)) {
        explainProblem(report, name, *problem);
        return false;
    }
    return true;
}

bool assignIdsStage(ImportJob& job, const Reporter& report) {
    const Plate& plate = job.plate;
    ImportedPlate& imported = job.imported;
    // These pointers aim at members of the job itself, so the job has to stay where it is while
    // `imported` is in use.
    imported.exportFile = &job.exportFile;
    imported.plate = &plate;
    const std::string conflict = assignSampleIds(plate, job.roles, imported.ids);
    if (!conflict.empty()) {
        report.explain(job.settings.rolesFile, conflict);
        return false;
    }
    // Has to follow assignSampleIds, which sets `used`. The map is unordered, so the notes come in
    // no fixed order; each carries its line.
    for (const auto& [name, mapping] : job.roles) {
        if (!mapping.used) {
            job.rolesWarnings.push_back(
                {mapping.line, "note: no well of " + job.settings.exportFile + " holds the sample " + quoted(name)});
        }
    }
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const std::string& id = imported.ids[sample];
        if (roleOfId(id) == SampleRole::Standard &&
            std::find(imported.standards.begin(), imported.standards.end(), id) == imported.standards.end()) {
            imported.standards.push_back(id);
        }
    }
    // Sorts by number rather than by text: S10, S2, S1 become S1, S2, S10. IDs without a number
    // share the largest level and keep their plate order at the end.
    std::stable_sort(imported.standards.begin(), imported.standards.end(),
                     [](const std::string& a, const std::string& b) { return levelOf(a) < levelOf(b); });
    for (const std::string& standard : imported.standards) {
        // The search always succeeds, as each standard was taken from imported.ids. It finds the
        // first sample with that ID; with both lists empty at the start, entry i of
        // standardSamples belongs to entry i of standards.
        imported.standardSamples.push_back(static_cast<std::size_t>(
            std::find(imported.ids.begin(), imported.ids.end(), standard) - imported.ids.begin()));
    }
    return true;
}

bool readWellFactsStage(ImportJob& job, const Reporter& /*report*/) {
    job.imported.dilutions = dilutionsOf(job.exportFile, job.plate);
    job.imported.units = unitsOf(job.exportFile, job.plate);
    return true;
}

}  // namespace luminex
