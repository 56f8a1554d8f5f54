/*
 * Turns one instrument export into the tables the converter reads. runImport goes straight
 * through: it reads the export, picks the block with the values, builds the plate, gives the
 * samples IDs, gathers dilutions, units and expected concentrations, and then writes the tables.
 * Input it cannot use ends the run before an output file is opened. What is merely doubtful is
 * collected as Findings by the check helpers and reported once the tables are in place. The plate
 * and the imported tables hold pointers and views into runImport's locals, so these have to live
 * until the last table is written.
 */
#include "import/import_run.h"

#include <algorithm>
#include <unordered_map>

#include "assay/file_name_key.h"
#include "import/concentrations.h"
#include "import/csv_reader.h"
#include "import/import_tables.h"
#include "import/instrument_curves.h"
#include "import/plate.h"
#include "import/read_any_export.h"
#include "import/sample_ids.h"
#include "import/xponent_export.h"
#include "output/output_file.h"
#include "run/reporter.h"
#include "tables/input_file.h"
#include "tables/text_encoding.h"

namespace luminex {

namespace {

constexpr const char* kDilutionBlock = "Dilution Factor";
constexpr const char* kUnitsBlock = "Units";
constexpr const char* kConcentrationBlock = "Standard Expected Concentration";
// Of a kind of warning about single cells, this many are shown one by one.
constexpr std::size_t kCellWarningsShown = 20;

// Reads a text file of the import (the export, a roles or a concentrations
// file) as UTF-8: a byte order mark is skipped, UTF-16 with one decoded,
// and anything that is not UTF-8 taken as Windows-1252. False, after saying
// why, when the file cannot be had as text.
bool readText(const FileSystem& files, const std::string& name, ByteBuffer& text, bool& windows1252,
              const Reporter& report) {
    const InputRead read = readInputFile(files, name, text);
    switch (read.outcome) {
        case InputRead::Outcome::CannotOpen:
            report.explain(name, "cannot open it: " + read.reason);
            return false;
        case InputRead::Outcome::ReadFailed:
            report.explain(name, "cannot read it to its end: " + read.reason);
            return false;
        case InputRead::Outcome::InvalidUtf16:
            report.explain(name, read.line,
                           "the file begins as UTF-16 but is not valid UTF-16 here (" + read.reason + ")");
            return false;
        case InputRead::Outcome::NotText:
            report.explain(name, read.line,
                           "a NUL byte: this is not a text file (UTF-16 without a byte order mark looks like this; "
                           "save it again as CSV)");
            return false;
        case InputRead::Outcome::Complete:
            break;
    }
    // Set only when the text was read completely; on the failing paths above the caller's flag
    // keeps its value. An empty text counts as UTF-8, so emptiness is left to the caller to test.
    windows1252 = !isUtf8(text);
    if (windows1252) {
        decodeWindows1252(text);
    }
    return true;
}

std::string listOfBlocks(const ExportFile& exportFile) {
    std::string list;
    // The comma goes before each entry but the first, so an export without blocks gives an empty
    // string. runImport words that case separately and does not call this.
    for (const auto& [name, line] : exportFile.blockNames) {
        list += (list.empty() ? "" : ", ") + quoted(name) + " (line " + std::to_string(line) + ")";
    }
    return list;
}

// Refuses analyte names the converter would refuse, or that could not name
// its output files where it will write them.
bool checkAnalyteNames(const Plate& plate, const ImportSettings& settings, const FileSystem& files,
                       const Reporter& report) {
    const std::size_t line = plate.block->lineOf(0);
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
        const std::string_view name = plate.analytes[analyte];
        // The map is keyed by fileNameKey rather than by the name, so two names that differ as
        // text can still collide as files. The stored index leads back to the earlier name, which
        // lets the message quote both and say whether they are identical or only share their
        // files.
        const auto [first, added] = seen.emplace(fileNameKey(name), analyte);
        if (!added) {
            const std::string_view earlier = plate.analytes[first->second];
            report.explain(settings.exportFile, line,
                           "the analytes " + quoted(earlier) + " and " + quoted(name) +
                               (earlier == name ? " are the same name" : " would name the same files") +
                               ": the converter refuses such tables");
            return false;
        }
        // Both file names the converter derives from an analyte are tried against the output
        // folder now, so that an unusable name refuses the import here and not when the converter
        // runs later.
        for (const char* suffix : {"_calibration.txt", "_target.txt"}) {
            const SystemStatus usable = files.checkOutputName(settings.outputFolder, std::string(name) + suffix);
            if (!usable.ok()) {
                report.explain(
                    settings.exportFile, line,
                    "the analyte " + quoted(name) + " cannot name the converter's files: " + usable.reason());
                return false;
            }
        }
    }
    return true;
}

// The "Dilution Factor" of each sample's first well, by sample.
std::vector<std::string_view> dilutionsOf(const ExportFile& exportFile, const Plate& plate) {
    // One entry per sample, in the order of plate.samples. An entry stays empty when the export
    // has no such block, when the first well's location is not in it, or when its factor could not
    // stand in a table cell.
    std::vector<std::string_view> dilutions(plate.samples.size());
    const ExportBlock* block = exportFile.block(kDilutionBlock);
    if (block == nullptr) {
        return dilutions;
    }
    std::unordered_map<std::string_view, std::string_view> byLocation;
    byLocation.reserve(block->rows());
    // Row 0 holds the column headings. Because emplace leaves an existing key alone, the first
    // usable row of a location wins; an unusable factor is not entered at all, so a later row for
    // the same location can still supply one.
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
    // The number of rows stands for "not found", as no row has that index. The loop does not stop
    // at a match, so if a label is repeated its last row counts.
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
        // Column 0 holds the row labels. Units are matched by the analyte's name and not by
        // position, so the block may list the analytes in another order than the plate: with
        // "Analyte:, B, A" over "Units:, pg/ml, ng/ml", A gets ng/ml. An analyte without a match
        // keeps an empty unit.
        for (std::size_t column = 1; column < block->width(names); ++column) {
            const std::string_view unit = block->cell(values, column);
            if (block->cell(names, column) == plate.analytes[analyte] && !breaksTableCell(unit)) {
                units[analyte] = unit;
            }
        }
    }
    return units;
}

// Reports findings of one file: each with its line, cell warnings beyond
// the first few summed up. Returns whether there were any.
bool reportFindings(const Reporter& report, const std::string& fileName, const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
        if (finding.line == 0) {
            report.explain(fileName, finding.text);
        } else {
            report.explain(fileName, finding.line, finding.text);
        }
    }
    return !findings.empty();
}

// Warns of the chosen statistic's cells that are not numbers.
void checkStatisticCells(const Plate& plate, const std::string& statistic, std::vector<Finding>& warnings) {
    std::size_t found = 0;
    for (const PlateWell& well : plate.wells) {
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            const std::string_view value = plate.value(well, analyte);
            // An empty cell and NaN count as missing values, not as mistakes, so neither is warned
            // of.
            if (value.empty() || value == "NaN" || isNumber(value)) {
                continue;
            }
            // Counting goes on past the limit so that the closing line can give the rest: with 23
            // bad cells, 20 get a warning of their own and one more says that 3 are left.
            if (++found <= kCellWarningsShown) {
                warnings.push_back({plate.lineOf(well), "warning: the " + statistic + " of " + quoted(well.sample) +
                                                            " in well " + std::string(well.well) + " for " +
                                                            quoted(plate.analytes[analyte]) + " is " + quoted(value) +
                                                            ", which is not a number"});
            }
        }
    }
    if (found > kCellWarningsShown) {
        warnings.push_back({0, "warning: " + std::to_string(found - kCellWarningsShown) + " more cells of the " +
                                   statistic + " block are not numbers"});
    }
}

// Warns of standards that have no row of expected concentrations, and of cells in the rows found
// that are not numbers. Each row's values must have an entry for every analyte of the plate, in
// the plate's order, because they are indexed by the analyte's position there. Nothing is changed:
// the values go into the table as they were read.
void checkConcentrationCells(const std::vector<std::string>& standards, const Plate& plate,
                             const ExpectedConcentrations& concentrations, std::vector<Finding>& warnings) {
    std::size_t found = 0;
    for (const std::string& id : standards) {
        const auto row = concentrations.byId.find(id);
        // A missing standard is warned of each time and does not count towards the limit, which is
        // for single cells only.
        if (row == concentrations.byId.end()) {
            warnings.push_back({0, "warning: the standard " + id + " has no expected concentrations here"});
            continue;
        }
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            const std::string_view value = row->second.values[analyte];
            if (value.empty() || value == "NaN" || isNumber(value)) {
                continue;
            }
            if (++found <= kCellWarningsShown) {
                warnings.push_back({row->second.line, "warning: the expected concentration of " + id + " for " +
                                                          quoted(plate.analytes[analyte]) + " is " + quoted(value) +
                                                          ", which is not a number"});
            }
        }
    }
    if (found > kCellWarningsShown) {
        warnings.push_back({0, "warning: " + std::to_string(found - kCellWarningsShown) +
                                   " more expected concentrations are not numbers"});
    }
}

// Totals by role, indexed by the numeric value of SampleRole. The arrays have four places, so each
// role's value must lie between 0 and 3; a further role needs longer arrays.
struct RoleCounts {
    std::size_t samples[4] = {0, 0, 0, 0};
    std::size_t wells[4] = {0, 0, 0, 0};
};

// Counts samples by distinct ID but wells by sample entry, since several entries of the plate can
// carry the same ID. Two entries with one ID and 2 and 3 wells count as one sample in 5 wells.
// Needs `ids` to run parallel to plate.samples.
RoleCounts countRoles(const Plate& plate, const std::vector<std::string>& ids) {
    RoleCounts counts;
    std::unordered_map<std::string_view, bool> seen;
    seen.reserve(plate.samples.size());
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const auto role = static_cast<std::size_t>(roleOfId(ids[sample]));
        counts.wells[role] += plate.samples[sample].wellCount;
        // emplace reports true only the first time an ID is seen. The keys are views into `ids`,
        // which outlives the map.
        if (seen.emplace(ids[sample], true).second) {
            ++counts.samples[role];
        }
    }
    return counts;
}

// Gives "1 well", but "0 wells" and "2 wells". It only appends an s, so it suits words with a
// regular plural.
std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Prints what was read and written, for a person to compare with the plate. It says "Wrote", so it
// may be called only after both tables are committed, and `imported.standards` must be sorted by
// then, because its two ends are printed as the range of levels.
void printSummary(std::ostream& out, const ImportSettings& settings, const ExportFile& exportFile,
                  const ImportedPlate& imported, const RoleCounts& counts, bool windows1252, const std::string& fiPath,
                  const std::string& concPath) {
    const Plate& plate = *imported.plate;
    const auto role = [](SampleRole r) { return static_cast<std::size_t>(r); };
    out << "Read " << settings.exportFile << (windows1252 ? " (as Windows-1252 text)" : "") << '\n';
    // What the reader stored in the export's own fields comes first; the header rows serve only
    // where such a field is empty. The same holds for the instrument and the serial number below.
    const std::string_view software =
        exportFile.software.empty() ? exportFile.headerValue("Program", 1) : std::string_view(exportFile.software);
    const std::string_view instrument =
        exportFile.instrument.empty() ? exportFile.headerValue("Program", 3) : std::string_view(exportFile.instrument);
    const std::string_view serial =
        exportFile.serial.empty() ? exportFile.headerValue("SN") : std::string_view(exportFile.serial);
    out << "  instrument   " << (instrument.empty() ? "not named" : std::string(instrument));
    if (!serial.empty()) {
        out << ", serial " << serial;
    }
    out << '\n';
    out << "  software     " << (software.empty() ? "not named" : std::string(software));
    if (!exportFile.headerValue("Build").empty()) {
        out << " " << exportFile.headerValue("Build");
    }
    out << '\n';
    out << "  block        " << plate.block->name() << " (line " << plate.block->line() << ")\n";
    for (const std::string& line : exportFile.summaryLines) {
        out << line << '\n';
    }
    out << "  analytes     " << plate.analytes.size() << '\n';
    out << "  wells        " << plate.wells.size() << '\n';
    out << "  standards    " << plural(imported.standards.size(), "level");
    // The range is printed only if there is a standard, as front() and back() of an empty vector
    // are undefined.
    if (!imported.standards.empty()) {
        out << ", " << imported.standards.front() << " to " << imported.standards.back() << ", in "
            << plural(counts.wells[role(SampleRole::Standard)], "well");
    }
    out << '\n';
    out << "  controls     " << plural(counts.samples[role(SampleRole::Control)], "sample") << " in "
        << plural(counts.wells[role(SampleRole::Control)], "well") << '\n';
    out << "  backgrounds  " << plural(counts.wells[role(SampleRole::Background)], "well") << '\n';
    out << "  targets      " << plural(counts.samples[role(SampleRole::Target)], "sample") << " in "
        << plural(counts.wells[role(SampleRole::Target)], "well") << '\n';
    out << "Wrote " << fiPath << " and " << concPath << '\n';
    if (imported.concentrations == nullptr && !imported.standards.empty()) {
        out << concPath << " holds no expected concentrations: fill them in, or import again with "
            << "--concentrations FILE, before converting\n";
    }
}

}  // namespace

// Returns kImportDone when the tables were written without a finding, kImportNeedsAPerson when
// they were written but something was warned of, and kImportRefused otherwise. Refused does not
// imply that the folder is unchanged: a commit can fail after an earlier one has succeeded, and
// the message then names the tables that were written.
int runImport(const ImportSettings& settings, const std::string& programName, Console& console,
              const FileSystem& files) {
    const Reporter report(console, programName);
    const std::string& exportName = settings.exportFile;

    // Declared here and not in the branch that fills it, because cells of a text export are handed
    // on as views and are needed until the tables are written. For a workbook it stays empty, and
    // `windows1252` stays false.
    ByteBuffer text;
    bool windows1252 = false;
    ExportFile exportFile;
    const ExportFormat format = exportFormatOf(files, exportName);
    PlateProblem readProblem;
    if (format != ExportFormat::Text) {
        readProblem = readWorkbookExport(files, settings, format, exportFile);
    } else {
        if (!readText(files, exportName, text, windows1252, report)) {
            return kImportRefused;
        }
        if (text.size() == 0) {
            report.explain(exportName, "the file is empty");
            return kImportRefused;
        }
        readProblem = readTextExport(text, settings, exportFile);
    }
    if (!readProblem.message.empty()) {
        if (readProblem.line == 0) {
            report.explain(exportName, readProblem.message);
        } else {
            report.explain(exportName, readProblem.line, readProblem.message);
        }
        return kImportRefused;
    }
    if (exportFile.resultsLine == 0) {
        report.explain(exportName,
                       "no \"Results\" row: this is not an instrument export in xPONENT's CSV format (or its "
                       "fields are not separated by commas or semicolons)");
        return kImportRefused;
    }
    // A block name set by the reader in perWellBlock takes precedence over the statistic from the
    // settings, which then plays no part in the choice.
    const ExportBlock* block =
        exportFile.block(exportFile.perWellBlock.empty() ? settings.statistic : exportFile.perWellBlock);
    // Two cases get different advice: without any block there is nothing to choose from, while
    // otherwise the list shows which names could be asked for instead.
    if (block == nullptr) {
        if (exportFile.blockNames.empty()) {
            report.explain(exportName, exportFile.resultsLine,
                           "the results hold no \"DataType:\" block, so no values of any well");
        } else {
            report.explain(exportName,
                           "no " + quoted(settings.statistic) + " block; the file has: " + listOfBlocks(exportFile));
        }
        return kImportRefused;
    }
    Plate plate;
    const PlateProblem problem = readPlate(*block, plate);
    if (!problem.message.empty()) {
        report.explain(exportName, problem.line, problem.message);
        return kImportRefused;
    }
    if (!checkAnalyteNames(plate, settings, files, report)) {
        return kImportRefused;
    }

    // Without a roles file the map stays empty, and the calls below run the same way with no
    // mappings to apply.
    RolesFile roles;
    ByteBuffer rolesText;
    if (!settings.rolesFile.empty()) {
        bool unused = false;
        if (!readText(files, settings.rolesFile, rolesText, unused, report)) {
            return kImportRefused;
        }
        CsvReader rolesReader(rolesText.data(), rolesText.size(), '\t');
        const LineProblem rolesProblem = readRoles(rolesReader, roles);
        if (!rolesProblem.message.empty()) {
            report.explain(settings.rolesFile, rolesProblem.line, rolesProblem.message);
            return kImportRefused;
        }
    }
    ImportedPlate imported;
    imported.exportFile = &exportFile;
    imported.plate = &plate;
    // The IDs are settled in two steps on the same vector, first from names and roles, then from
    // what the export itself gives. All that follows reads imported.ids, so dilutions aside,
    // standards, counts and checks must come after both.
    const std::string conflict = assignSampleIds(plate, roles, imported.ids);
    if (!conflict.empty()) {
        report.explain(settings.rolesFile, conflict);
        return kImportRefused;
    }
    applyGivenIds(exportFile, plate, roles, imported.ids);
    // A mapping that matched nothing is only noted. It goes straight to the reporter and not into
    // the warnings, so it does not alter the result of the import.
    for (const auto& [name, mapping] : roles) {
        if (!mapping.used) {
            report.explain(settings.rolesFile, mapping.line,
                           "note: no well of " + exportName + " holds the sample " + quoted(name));
        }
    }
    imported.dilutions = dilutionsOf(exportFile, plate);
    imported.units = unitsOf(exportFile, plate);
    // Several samples can share a standard's ID, so an ID is added only if it is not in the list
    // yet. The linear search is enough for the few standards of a plate.
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const std::string& id = imported.ids[sample];
        if (roleOfId(id) == SampleRole::Standard &&
            std::find(imported.standards.begin(), imported.standards.end(), id) == imported.standards.end()) {
            imported.standards.push_back(id);
        }
    }
    // Sorted by level and not as text, which would put Standard10 before Standard2. The stable
    // sort keeps IDs of equal level in the order of the plate.
    std::stable_sort(imported.standards.begin(), imported.standards.end(),
                     [](const std::string& a, const std::string& b) { return levelOf(a) < levelOf(b); });
    // Must follow the sort, so that both lists run parallel. Each standard came from imported.ids,
    // so the search always finds it, and it finds the first such sample: IDs of Standard2,
    // Standard1, Standard2 give the standards Standard1, Standard2 and the samples 1, 0.
    for (const std::string& standard : imported.standards) {
        imported.standardSamples.push_back(static_cast<std::size_t>(
            std::find(imported.ids.begin(), imported.ids.end(), standard) - imported.ids.begin()));
    }

    // Expected concentrations: a concentrations file, else the export's own.
    ExpectedConcentrations concentrations;
    ByteBuffer concentrationsText;
    std::string concentrationsSource;
    std::vector<Finding> concentrationWarnings;
    // A file that is named but cannot be used refuses the import; there is no falling back to the
    // export's block. The block, in contrast, reports its troubles as warnings. With neither,
    // imported.concentrations stays null, which the later steps take to mean that there are no
    // expected values.
    if (!settings.concentrationsFile.empty()) {
        bool unused = false;
        if (!readText(files, settings.concentrationsFile, concentrationsText, unused, report)) {
            return kImportRefused;
        }
        CsvReader concentrationsReader(concentrationsText.data(), concentrationsText.size(), '\t');
        const LineProblem concentrationsProblem = readConcentrationsFile(concentrationsReader, plate, concentrations);
        if (!concentrationsProblem.message.empty()) {
            if (concentrationsProblem.line == 0) {
                report.explain(settings.concentrationsFile, concentrationsProblem.message);
            } else {
                report.explain(settings.concentrationsFile, concentrationsProblem.line, concentrationsProblem.message);
            }
            return kImportRefused;
        }
        concentrationsSource = settings.concentrationsFile;
        imported.concentrations = &concentrations;
    } else if (const ExportBlock* concentrationBlock = exportFile.block(kConcentrationBlock)) {
        concentrationsFromBlock(*concentrationBlock, plate, imported.ids, concentrations, concentrationWarnings);
        concentrationsSource = exportName;
        imported.concentrations = &concentrations;
    }

    // Nothing from here to the output paths refuses the import. The findings are kept in two lists
    // because they are about different files: the export, and wherever the concentrations came
    // from.
    std::vector<Finding> exportWarnings;
    checkStatisticCells(plate, block->name(), exportWarnings);
    if (imported.concentrations != nullptr) {
        checkConcentrationCells(imported.standards, plate, concentrations, concentrationWarnings);
        checkSeries(imported.standards, plate, concentrations, concentrationWarnings);
    }
    const RoleCounts counts = countRoles(plate, imported.ids);
    if (imported.concentrations == nullptr && !imported.standards.empty()) {
        exportWarnings.push_back({0,
                                  "warning: no \"Standard Expected Concentration\" block (the analysis was "
                                  "off), so the standards' expected concentrations are left empty: fill them "
                                  "in, or import again with --concentrations FILE"});
    }
    if (imported.standards.empty()) {
        exportWarnings.push_back({0,
                                  "warning: no sample is a standard (by the name Standard<n>, or by a roles "
                                  "file), so the calibration files will hold no measurement"});
    }
    if (counts.samples[static_cast<std::size_t>(SampleRole::Target)] == 0) {
        exportWarnings.push_back({0, "warning: no sample is a target, so the target files will hold no sample"});
    }

    const std::string fiPath = pathInFolder(settings.outputFolder, settings.fiFileName);
    const std::string concPath = pathInFolder(settings.outputFolder, settings.concFileName);
    const std::string curvesPath =
        exportFile.curves.empty() ? std::string() : pathInFolder(settings.outputFolder, kInstrumentCurvesFile);
    // All paths are tested before giving up, so one run names every file in the way. The path of
    // the curves is empty when the export has none, and is then skipped.
    if (!settings.force) {
        bool present = false;
        for (const std::string& path : {fiPath, concPath, curvesPath}) {
            if (!path.empty() && files.exists(path)) {
                report.explain(path, "is there already (perhaps edited by hand); give --force to replace it");
                present = true;
            }
        }
        if (present) {
            return kImportRefused;
        }
    }
    // Both files are opened before either is written, so a folder or name that cannot be written
    // to shows up while neither table has been committed.
    OutputFile fiFile(files);
    OutputFile concFile(files);
    for (const auto& [file, name] : {std::pair{&fiFile, &settings.fiFileName}, {&concFile, &settings.concFileName}}) {
        const SystemStatus opened = file->open(settings.outputFolder, *name);
        if (!opened.ok()) {
            report.explain(pathInFolder(settings.outputFolder, *name), "cannot write it: " + opened.reason());
            return kImportRefused;
        }
    }
    writeFiTable(fiFile, imported);
    writeConcentrationTable(concFile, imported);
    OutputFile curvesFile(files);
    if (!curvesPath.empty()) {
        const SystemStatus opened = curvesFile.open(settings.outputFolder, kInstrumentCurvesFile);
        if (!opened.ok()) {
            report.explain(curvesPath, "cannot write it: " + opened.reason());
            return kImportRefused;
        }
        writeInstrumentCurves(curvesFile, exportFile.curves);
    }
    // Commits run one after another, and a failure stops those that follow. If the first fails,
    // the second is not tried and its default status passes as ok, so `failed` names the right
    // file. If the second fails, the first is already in place, and the message says so.
    const SystemStatus fiWritten = fiFile.commit();
    const SystemStatus concWritten = fiWritten.ok() ? concFile.commit() : SystemStatus();
    if (!fiWritten.ok() || !concWritten.ok()) {
        const std::string& failed = fiWritten.ok() ? concPath : fiPath;
        report.explain(failed, "cannot write it: " + (fiWritten.ok() ? concWritten : fiWritten).reason() +
                                   (fiWritten.ok() ? "; " + fiPath + " was written" : ""));
        return kImportRefused;
    }

    // The curves come last, since the two tables can be used without them. When there are none,
    // the default status stands in for a commit.
    const SystemStatus curvesWritten = curvesPath.empty() ? SystemStatus() : curvesFile.commit();
    if (!curvesWritten.ok()) {
        report.explain(curvesPath, "cannot write it: " + curvesWritten.reason() + "; " + fiPath + " and " + concPath +
                                       " were written");
        return kImportRefused;
    }
    // Curves left by another import would not belong to the tables just written. The file is left
    // where it is and only warned of; the warning has to be added before the findings are reported
    // below.
    const std::string earlierCurves = pathInFolder(settings.outputFolder, kInstrumentCurvesFile);
    if (curvesPath.empty() && files.exists(earlierCurves)) {
        exportWarnings.push_back({0, "warning: this export has no curves of the instrument's, so " + earlierCurves +
                                         " is from an earlier import: remove it before fitting with --curves"});
    }
    // The second call stands to the left of ||, so it runs even if the first list already had
    // findings; the other way round, its warnings would be lost. concentrationsSource is empty
    // only if there are no concentrations, and then its list is empty too.
    bool needsAPerson = reportFindings(report, exportName, exportWarnings);
    needsAPerson = reportFindings(report, concentrationsSource, concentrationWarnings) || needsAPerson;
    printSummary(console.out, settings, exportFile, imported, counts, windows1252, fiPath, concPath);
    if (!curvesPath.empty()) {
        console.out << "Wrote " << curvesPath << ", the instrument's own curves of "
                    << plural(exportFile.curves.size(), "analyte") << '\n';
    }
    return needsAPerson ? kImportNeedsAPerson : kImportDone;
}

}  // namespace luminex
