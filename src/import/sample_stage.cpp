// The stages that say what each sample is: its ID, its dilution, and the
// units of the analytes.
#include <algorithm>
#include <unordered_map>

#include "import/import_stages.h"

namespace luminex {

namespace {

// The "Dilution Factor" of each well, by its index in the plate; empty
// where the block has none. Warns where the block names a well's sample
// otherwise than the per-well block does (by the export's own names, not a
// layout's).
std::vector<std::string_view> wellDilutions(const ExportBlock& block, const Plate& plate,
                                            std::vector<Problem>& warnings) {
    struct Entry {
        std::string_view sample;
        std::string_view factor;
        std::size_t line;
    };
    std::unordered_map<std::string_view, Entry> byLocation;
    byLocation.reserve(block.rows());
    // Starts at 1, so row 0 gives no well. Column 0 is the location, 1 the sample and 2 the
    // factor. Where a location comes twice, emplace keeps the first row.
    for (std::size_t row = 1; row < block.rows(); ++row) {
        const std::string_view factor = block.cell(row, 2);
        // A factor that would break a table cell is taken as empty, the same as a well without
        // one, while its row still serves the comparison of names.
        byLocation.emplace(
            block.cell(row, 0),
            Entry{block.cell(row, 1), breaksTableCell(factor) ? std::string_view() : factor, block.lineOf(row)});
    }
    std::vector<std::string_view> dilutions(plate.wells.size());
    CellWarnings renamed(warnings);
    for (std::size_t index = 0; index < plate.wells.size(); ++index) {
        const PlateWell& well = plate.wells[index];
        const auto found = byLocation.find(well.location);
        // A well the block does not list keeps an empty dilution and gets no warning here.
        if (found == byLocation.end()) {
            continue;
        }
        // Set before the names are compared: the location decides, so a differing name brings a
        // warning but the dilution still counts.
        dilutions[index] = found->second.factor;
        // A well a layout renamed is compared by the name the export gave it.
        if (found->second.sample != plate.exportName(well)) {
            renamed.add(found->second.line,
                        "warning: well " + std::string(well.well) + " holds " + quoted(plate.exportName(well)) +
                            " in the " + quoted(plate.block->name()) + " block (line " +
                            std::to_string(plate.lineOf(well)) + ") but " + quoted(found->second.sample) + " in the " +
                            quoted(block.name()) + " block; its dilution is taken by the well");
        }
    }
    renamed.finish("wells hold another sample in the " + quoted(block.name()) + " block");
    return dilutions;
}

// Warns of a sample whose wells are at different dilutions: the converter
// takes them as replicates all the same.
void checkOneDilutionPerSample(const Plate& plate, const std::vector<std::string_view>& dilutions,
                               std::vector<Problem>& warnings) {
    // Gathers the wells by sample in one pass, each list in the plate's order, so that the loop
    // below need not search all wells for each sample.
    std::vector<std::vector<std::size_t>> wellsOf(plate.samples.size());
    for (std::size_t index = 0; index < plate.wells.size(); ++index) {
        wellsOf[plate.wells[index].sampleIndex].push_back(index);
    }
    CellWarnings mixed(warnings);
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        // The distinct dilutions in order of first appearance, with their wells.
        std::vector<std::pair<std::string_view, std::string>> groups;
        for (const std::size_t index : wellsOf[sample]) {
            const std::string_view factor = dilutions[index];
            // Factors are compared as text, so "100" and "100.0" are two dilutions. An empty one
            // is a group of its own, so a sample with a factor in only some wells is reported too.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == factor; });
            if (group == groups.end()) {
                groups.emplace_back(factor, std::string());
                group = groups.end() - 1;
            }
            group->second += (group->second.empty() ? "" : ", ") + std::string(plate.wells[index].well);
        }
        if (groups.size() < 2) {
            continue;
        }
        std::string list;
        // Wells A1 and B1 at 100 and C1 with no factor read "100 in A1, B1; none in C1".
        for (const auto& [factor, wells] : groups) {
            list += (list.empty() ? "" : "; ") + (factor.empty() ? std::string("none") : std::string(factor)) + " in " +
                    wells;
        }
        // Two groups mean at least two wells, so the first one exists; the warning points at its
        // line.
        mixed.add(plate.lineOf(plate.wells[wellsOf[sample][0]]),
                  "warning: the sample " + quoted(plate.samples[sample].name) + " is at more than one dilution (" +
                      list + "), yet the converter takes all its wells as replicates");
    }
    mixed.finish("samples are at more than one dilution");
}

// The units of each analyte, from the "Units:" row of the "Units" block.
std::vector<std::string_view> unitsOf(const ExportFile& exportFile, const Plate& plate,
                                      std::vector<Problem>& warnings) {
    std::vector<std::string_view> units(plate.analytes.size());
    const ExportBlock* block = exportFile.block(kUnitsBlock);
    if (block == nullptr) {
        return units;
    }
    // The row count stands for "not found", since no row has that index. Where a label comes
    // twice, the last row wins.
    std::size_t names = block->rows();
    std::size_t values = block->rows();
    for (std::size_t row = 0; row < block->rows(); ++row) {
        names = block->cell(row, 0) == "Analyte:" ? row : names;
        values = block->cell(row, 0) == "Units:" ? row : values;
    }
    if (names == block->rows() || values == block->rows()) {
        return units;
    }
    if (block->width(values) > block->width(names)) {
        warnings.push_back({block->lineOf(values), "warning: this row of the " + quoted(block->name()) +
                                                       " block has cells past the analytes its \"Analyte:\" row "
                                                       "names: they are ignored"});
    }
    for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
        // The columns are matched by the export's own analyte names, so `exportAnalytes` must run
        // parallel to `analytes`. An analyte without a match keeps an empty unit; for a name in
        // two columns the later usable unit stays.
        for (std::size_t column = 1; column < block->width(names); ++column) {
            const std::string_view unit = block->cell(values, column);
            if (block->cell(names, column) == plate.exportAnalytes[analyte] && !breaksTableCell(unit)) {
                units[analyte] = unit;
            }
        }
    }
    return units;
}

}  // namespace

// Loads the roles file into the job, and succeeds with no roles when none is set. The keys of
// `job.roles` are views into `job.rolesText`, so that text must stay unchanged for as long as the
// later stages use the roles. A mixed encoding is only a warning.
bool readRolesStage(ImportJob& job, const Reporter& report) {
    const std::string& name = job.settings.rolesFile;
    if (name.empty()) {
        return true;
    }
    if (const Status read = readImportText(job.files, name, job.rolesText); !read.ok()) {
        report.explain(name, read);
        return false;
    }
    CsvReader reader(job.rolesText.bytes.data(), job.rolesText.bytes.size(), '\t');
    if (const Status taken = readRoles(reader, job.roles); !taken.ok()) {
        report.explain(name, taken);
        return false;
    }
    if (job.rolesText.encoding == TextEncoding::Mixed) {
        job.rolesWarnings.push_back({job.rolesText.firstInvalidLine, kMixedEncodingWarning});
    }
    return true;
}

// Needs the plate and the roles read before it. It assigns the IDs, warns of roles lines that
// matched no sample, then lists the standards by level. `imported` is left holding pointers into
// the job itself, so a copied or moved job would still point at the old one. The lists of
// standards are appended to, not cleared, so they must start empty.
bool assignIdsStage(ImportJob& job, const Reporter& report) {
    const Plate& plate = job.plate;
    ImportedPlate& imported = job.imported;
    imported.exportFile = &job.exportFile;
    imported.plate = &plate;
    const Status assigned = assignSampleIds(plate, job.roles, imported.ids, job.exportWarnings);
    if (!assigned.ok()) {
        // Explained under the roles file's name because assigning fails only where an ID from that
        // file is involved; without roles it cannot fail.
        report.explain(job.settings.rolesFile, assigned);
        return false;
    }
    // In the file's order, so that the warnings read down the file.
    std::vector<std::pair<std::size_t, std::string_view>> unused;
    for (const auto& [name, mapping] : job.roles) {
        if (!mapping.used) {
            unused.emplace_back(mapping.line, name);
        }
    }
    // The map has no order of its own; the pairs sort by line number first.
    std::sort(unused.begin(), unused.end());
    for (const auto& [line, name] : unused) {
        std::string nearest;
        for (const std::string_view candidate : nearestSampleNames(plate, name)) {
            nearest += (nearest.empty() ? "" : ", ") + quoted(candidate);
        }
        job.rolesWarnings.push_back({line, "warning: no well of " + job.settings.exportFile + " holds the sample " +
                                               quoted(name) + ", so this line gives no sample its ID" +
                                               (nearest.empty() ? std::string(" (no sample name is near it)")
                                                                : "; the nearest names there: " + nearest)});
    }
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const std::string& id = imported.ids[sample];
        // Each ID is listed once however many samples share it. The comparison is exact, so "S1"
        // and "s1" are two entries.
        if (roleOfId(id) == SampleRole::Standard &&
            std::find(imported.standards.begin(), imported.standards.end(), id) == imported.standards.end()) {
            imported.standards.push_back(id);
        }
    }
    // Stable, so IDs of equal level, such as "S1" and "S01", keep the plate's order. Those without
    // a usable number have the largest level and come last.
    std::stable_sort(imported.standards.begin(), imported.standards.end(),
                     [](const std::string& a, const std::string& b) { return levelOf(a) < levelOf(b); });
    // Runs after the sort so that both lists line up by index. Each ID came from `imported.ids`,
    // so the search always finds one, and gives the first sample that has it.
    for (const std::string& standard : imported.standards) {
        imported.standardSamples.push_back(static_cast<std::size_t>(
            std::find(imported.ids.begin(), imported.ids.end(), standard) - imported.ids.begin()));
    }
    return true;
}

// Uses the plate and the export but no IDs, and a missing block is no failure. `hasDilutions`
// tells an export without the block from one whose factors are empty. A sample takes the dilution
// of its first well, even where its other wells differ and a warning was given.
bool readWellFactsStage(ImportJob& job, const Reporter& /*report*/) {
    const Plate& plate = job.plate;
    job.imported.dilutions.assign(plate.samples.size(), std::string_view());
    if (const ExportBlock* block = job.exportFile.block(kDilutionBlock)) {
        const std::vector<std::string_view> dilutions = wellDilutions(*block, plate, job.exportWarnings);
        checkOneDilutionPerSample(plate, dilutions, job.exportWarnings);
        for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
            job.imported.dilutions[sample] = dilutions[plate.samples[sample].firstWell];
        }
        job.imported.hasDilutions = true;
    }
    job.imported.units = unitsOf(job.exportFile, plate, job.exportWarnings);
    return true;
}

}  // namespace luminex
