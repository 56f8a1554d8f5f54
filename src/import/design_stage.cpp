// The stages that apply the plate's own design: a layout that names its
// wells, name patterns that give roles and levels, and the expected
// concentrations of a dilution series.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "import/concentrations.h"
#include "import/design_stages.h"
#include "import/dilution_series.h"
#include "import/read_any_export.h"
#include "import/standard_levels.h"
#include "numbers/number_text.h"
#include "report/counted.h"

namespace luminex {

namespace {

// The unit set for each analyte when the concentrations written are bare series factors, with no
// top concentration multiplied in.
constexpr const char* kRelativeUnits = "1/dilution";

// The well part of a plate well's name: "A1" of "2,A1".
std::string_view wellOnly(std::string_view well) {
    const std::size_t comma = well.find(',');
    return comma == std::string_view::npos ? well : well.substr(comma + 1);
}

// Gathers the plate's wells again into samples after wells were renamed,
// in order of first appearance, as readPlate does.
void regroupSamples(Plate& plate) {
    plate.samples.clear();
    std::unordered_map<std::string_view, std::size_t> indexes;
    for (std::size_t at = 0; at < plate.wells.size(); ++at) {
        PlateWell& well = plate.wells[at];
        // emplace keeps the index a name was first given, so wells named S1, B, S1 make S1 sample
        // 0 with two wells and B sample 1. The renumbering means that a list indexed by sample
        // must be built after this has run.
        const auto [index, isNew] = indexes.emplace(well.sample, plate.samples.size());
        if (isNew) {
            plate.samples.push_back(PlateSample{well.sample, at});
        }
        ++plate.samples[index->second].wellCount;
        well.sampleIndex = index->second;
    }
}

// The Dilution Factor of each sample's first well, by sample; 0 where the
// export gives none.
std::vector<double> exportDilutions(const ExportFile& exportFile, const Plate& plate) {
    std::vector<double> dilutions(plate.samples.size(), 0);
    const ExportBlock* block = exportFile.block(kDilutionBlock);
    if (block == nullptr) {
        return dilutions;
    }
    std::unordered_map<std::string_view, std::string_view> byLocation;
    // Row 0 is passed over as the header. Column 0 is the well's location and column 2 its factor;
    // where a location repeats, its first row counts.
    for (std::size_t row = 1; row < block->rows(); ++row) {
        byLocation.emplace(block->cell(row, 0), block->cell(row, 2));
    }
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const auto found = byLocation.find(plate.wells[plate.samples[sample].firstWell].location);
        double factor = 0;
        if (found != byLocation.end() && parseDilution(found->second, factor)) {
            dilutions[sample] = factor;
        }
    }
    return dilutions;
}

// Each sample's dilution as the design knows it: the layout's, else the
// export's, else a "1/<n>" in its name; 0 where none is known.
std::vector<double> sampleDilutions(const ImportJob& job) {
    std::vector<double> dilutions = exportDilutions(job.exportFile, job.plate);
    for (std::size_t sample = 0; sample < dilutions.size(); ++sample) {
        double factor = 0;
        // A layout's 100 wins over an export's 50, and the export's 50 over a "1/20" in the name.
        // The bounds check covers a run without a layout, where `layoutDilutions` has no entries.
        if (sample < job.layoutDilutions.size() && parseDilution(job.layoutDilutions[sample], factor)) {
            dilutions[sample] = factor;
        } else if (dilutions[sample] == 0 && dilutionInName(job.plate.samples[sample].name, factor)) {
            dilutions[sample] = factor;
        }
    }
    return dilutions;
}

// The first analyte's expected concentration of each sample in the export's
// own block, by sample name; 0 where it has none that is a number.
std::vector<double> exportConcentrations(const ExportFile& exportFile, const Plate& plate) {
    std::vector<double> concentrations(plate.samples.size(), 0);
    const ExportBlock* block = exportFile.block(kConcentrationBlock);
    if (block == nullptr || block->rows() < 2) {
        return concentrations;
    }
    std::unordered_map<std::string_view, std::size_t> rowOfName;
    // Rows are matched by sample name, and the first row of a repeated name counts. Only column 1,
    // the first analyte's, is read below.
    for (std::size_t row = 1; row < block->rows(); ++row) {
        rowOfName.emplace(block->cell(row, 0), row);
    }
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const auto row = rowOfName.find(plate.samples[sample].name);
        // A number beyond double's range stays unknown (0), as text that is
        // not a number does.
        if (row != rowOfName.end()) {
            readNumber(block->cell(row->second, 1), concentrations[sample]);
        }
    }
    return concentrations;
}

// The layout a lab keeps beside the export, named after it:
// "<export without its extension>_layout.csv" (or .xlsx); empty when there
// is none.
std::string layoutBesideExport(const ImportJob& job) {
    const std::string& exportPath = job.settings.exportFile;
    const std::size_t slash = exportPath.find_last_of("/\\");
    const std::size_t dot = exportPath.rfind('.');
    // Only a dot inside the file name, and not at its start, begins an extension: "out/plate.csv"
    // gives "out/plate", while "runs.v2/plate" and "out/.csv" stay whole. Without a slash, `slash
    // + 1` wraps round to 0, so the last test also covers a bare ".csv".
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1
                                 ? exportPath
                                 : exportPath.substr(0, dot);
    // The order of the suffixes is the order of preference: where both files exist, the CSV is
    // taken.
    for (const char* suffix : {"_layout.csv", "_layout.xlsx"}) {
        if (job.files.exists(stem + suffix)) {
            return stem + suffix;
        }
    }
    return {};
}

// The first sheet of a layout workbook as tab-separated text, one line per
// sheet row (so a line number is the sheet's row), every cell quoted as the
// CSV reader unquotes it.
void sheetAsText(const WorkbookSheet& sheet, ByteBuffer& text) {
    text.clear();
    for (const std::vector<WorkbookCell>& row : sheet.rows) {
        std::size_t column = 0;
        // Cells at columns 0 and 3 come out as the first cell, two empty quoted fields and the
        // second cell, with a tab between neighbours. The cells of a row must be in rising column
        // order, since `column` only moves forward.
        for (const WorkbookCell& cell : row) {
            // The empty cells before this one, as empty fields.
            for (; column < cell.column; ++column) {
                text.append(column > 0 ? "\t\"\"" : "\"\"");
            }
            if (column > 0) {
                text.append('\t');
            }
            ++column;
            text.append('"');
            for (const char c : cell.shown()) {
                // A line break inside a cell would move every later line.
                text.append(c == '"'                 ? std::string_view("\"\"")
                            : c == '\r' || c == '\n' ? " "
                                                     : std::string_view(&c, 1));
            }
            text.append('"');
        }
        // A row without cells gets its line break too, so the rows after it keep their line
        // numbers.
        text.append("\r\n");
    }
}

}  // namespace

// Renames the plate's wells by the layout, gathers them into samples again, and collects each
// sample's ID and dilution from its wells into `layoutIds` and `layoutDilutions`. The two stages
// below read those lists by sample index, so this stage has to run before them. Having no layout
// is a success that leaves the plate as it is; false is returned only after the reason has been
// reported.
bool applyLayoutStage(ImportJob& job, const Reporter& report) {
    job.layoutFile = job.settings.layoutFile.empty() ? layoutBesideExport(job) : job.settings.layoutFile;
    const std::string& name = job.layoutFile;
    if (name.empty()) {
        return true;
    }
    const bool beside = job.settings.layoutFile.empty();
    if (beside) {
        job.exportWarnings.push_back(
            {0, "note: the plate's layout is taken from " + name +
                    ", the layout beside the export by its name (give --layout FILE to take another)"});
    }
    // A layout taken by its name alone says so when it is refused.
    const std::string takenBeside = beside ? "; it was taken as the layout beside the export by its name: "
                                             "correct it, rename it, or give --layout FILE"
                                           : "";
    const auto refuse = [&](const Status& failure) {
        report.explain(name, Status::failureAt(failure.line(), failure.reason() + takenBeside));
        return false;
    };
    const ExportFormat format = exportFormatOf(job.files, name);
    // The tab is what sheetAsText() writes between cells; a text layout has its own separator
    // detected instead.
    char separator = '\t';
    if (format == ExportFormat::Text) {
        if (const Status read = readImportText(job.files, name, job.layoutText); !read.ok()) {
            return refuse(read);
        }
        separator = detectSeparator(job.layoutText.bytes.view());
    } else {
        Workbook workbook;
        if (const Status read = readWorkbookFile(job.files, name, format, workbook); !read.ok()) {
            return refuse(read);
        }
        if (workbook.sheets.empty()) {
            return refuse(Status::failure("the workbook has no sheet, so no layout"));
        }
        sheetAsText(workbook.sheets.front(), job.layoutText.bytes);
    }
    ByteBuffer& text = job.layoutText.bytes;
    // The reader unescapes quoted fields in place and its records are views into this text, so the
    // buffer belongs to the job and is passed as writable.
    CsvReader reader(text.data(), text.size(), separator);
    if (const Status read = readPlateLayout(reader, job.layout); !read.ok()) {
        return refuse(read);
    }
    Plate& plate = job.plate;
    std::unordered_map<std::string, std::size_t> wellIndex;
    for (std::size_t at = 0; at < plate.wells.size(); ++at) {
        // The key drops what stands before the comma, so the plate's "2,A1" is found under the
        // layout's A1. The lookup below uses `entry.well` as it is, so it has to come normalised
        // in the same way.
        wellIndex.emplace(normalisedWell(wellOnly(plate.wells[at].well)), at);
    }
    // Holds pointers into `job.layout.wells`, which must not be resized while they are in use.
    // Null marks a well the layout does not name.
    std::vector<const LayoutWell*> designOf(plate.wells.size(), nullptr);
    for (const LayoutWell& entry : job.layout.wells) {
        const auto found = wellIndex.find(entry.well);
        if (found == wellIndex.end()) {
            job.layoutWarnings.push_back({entry.line, "warning: the layout names the well " + entry.well + ", which " +
                                                          job.settings.exportFile + " has no values of"});
            continue;
        }
        designOf[found->second] = &entry;
        // An empty name leaves the export's name standing, and a name equal to the export's is not
        // counted as a rename.
        if (!entry.name.empty() && entry.name != plate.wells[found->second].sample) {
            plate.wells[found->second].sample = entry.name;
            ++job.wellsRenamedByLayout;
        }
    }
    if (!job.layout.grid) {
        std::size_t missing = 0;
        std::string first;
        for (std::size_t at = 0; at < plate.wells.size(); ++at) {
            // The count goes up for each well without an entry, but only the first one's name is
            // kept for the message.
            if (designOf[at] == nullptr && missing++ == 0) {
                first = std::string(plate.wells[at].well);
            }
        }
        if (missing > 0) {
            job.layoutWarnings.push_back({0, "warning: the layout leaves out " + plural(missing, "well") + " that " +
                                                 job.settings.exportFile + " has values of (the first " + first +
                                                 "); their names stand as the export gives them"});
        }
    }
    // Renaming can split or join samples, so the lists sized by sample come after the regrouping.
    regroupSamples(plate);
    job.layoutIds.assign(plate.samples.size(), std::string());
    job.layoutDilutions.assign(plate.samples.size(), std::string());
    for (std::size_t at = 0; at < plate.wells.size(); ++at) {
        const LayoutWell* entry = designOf[at];
        if (entry == nullptr) {
            continue;
        }
        const std::size_t sample = plate.wells[at].sampleIndex;
        // A dilution as a factor, as the export's Dilution Factor block
        // writes it, whether the layout says "1/100", "1:100" or "100".
        double factor = 0;
        // Text that is not a dilution becomes empty here, and so counts as nothing given.
        const std::string dilution = parseDilution(entry->dilution, factor) ? shortestDecimal(factor) : std::string();
        // The ID and the dilution follow one rule across a sample's wells: empty says nothing, the
        // first value given is kept, and a different one later is refused. Dilutions are compared
        // as factors, so "1/100" on one well and "100" on another agree.
        for (const auto& [given, field] : {std::pair{&job.layoutIds, &entry->id}, {&job.layoutDilutions, &dilution}}) {
            std::string& kept = (*given)[sample];
            if (!kept.empty() && !field->empty() && kept != *field) {
                explainProblem(report, name,
                               {entry->line, "the wells of the sample " + quoted(plate.samples[sample].name) +
                                                 " are given both " + quoted(kept) + " and " + quoted(*field) +
                                                 " (well " + entry->well + "); name them apart, or give one"});
                return false;
            }
            if (kept.empty()) {
                kept = *field;
            }
        }
        // The bare "S" marks a standard whose level is not known yet. applyNamePatternsStage()
        // looks for exactly this text and puts a numbered ID in its place; an ID already collected
        // for the sample is left alone.
        if (entry->standardByDilution && job.layoutIds[sample].empty()) {
            job.layoutIds[sample] = "S";  // numbered with the series below
        }
    }
    return true;
}

// Settles each sample's ID in `job.roles` from the first source that has one: the layout, an entry
// already in `job.roles`, the export's own IDs, then the name patterns. Standards and controls
// found by pattern, and the layout's bare "S", are held back until all samples have been seen,
// because a level depends on the other members of the series.
bool applyNamePatternsStage(ImportJob& job, const Reporter& report) {
    const ImportSettings& settings = job.settings;
    const std::pair<SampleRole, const std::string*> given[] = {
        {SampleRole::Standard, &settings.standardsPattern},
        {SampleRole::Control, &settings.controlsPattern},
        {SampleRole::Background, &settings.backgroundsPattern},
        {SampleRole::Target, &settings.targetsPattern},
    };
    for (const auto& [role, text] : given) {
        const Status added = job.patterns.add(role, *text);
        if (!added.ok()) {
            report.explain(added.reason());
            return false;
        }
    }
    const Plate& plate = job.plate;
    const bool layoutCodes = !job.layoutIds.empty();
    const std::vector<std::string>& givenIds = job.exportFile.givenIds;
    if (job.patterns.empty() && !layoutCodes && givenIds.empty()) {
        return true;
    }
    std::vector<bool> matchedBy(job.patterns.size(), false);
    // Standards and controls a pattern or the layout's "1/<n>" cells name
    // without a number, numbered by their series.
    std::vector<LevelCandidate> levelled[2];
    // Runs parallel to `levelled`, with standards at index 0 and controls at 1, to lead each
    // candidate back to its sample.
    std::vector<std::size_t> levelledSamples[2];
    std::vector<double> dilutions;
    std::vector<double> concentrations;
    // On a plate of 96 samples the first target found by pattern becomes X1000097.
    std::size_t nextTarget = plate.samples.size();
    const auto give = [&](std::size_t sample, std::string id) {
        RoleMapping& mapping = job.roles[plate.samples[sample].name];
        // An ID already in the entry gives way only when a layout is in use; an entry made by the
        // lookup above starts empty and is filled.
        if (mapping.id.empty() || layoutCodes) {
            mapping.id = std::move(id);
        }
    };
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const std::string_view name = plate.samples[sample].name;
        std::string layoutId = layoutCodes ? job.layoutIds[sample] : std::string();
        // An entry counts even if its ID is empty: neither the export's own ID nor a pattern then
        // touches the sample. The lookup must come before give(), which adds an entry.
        const bool inRoles = job.roles.count(name) != 0;
        // The IDs an export gives itself (Bio-Plex's Type column) stand
        // after a roles file's and before the patterns.
        const std::size_t row = plate.wells[plate.samples[sample].firstWell].row;
        // Rows count from 1 and `givenIds` from 0, so row 1 takes `givenIds[0]`, and a row of 0
        // has no ID to take.
        if (layoutId.empty() && !inRoles && row > 0 && row <= givenIds.size() && !givenIds[row - 1].empty()) {
            give(sample, givenIds[row - 1]);
            continue;
        }
        RolePatterns::Match match;
        if (layoutId.empty() && !inRoles) {
            match = job.patterns.match(name);
            if (match.matched) {
                matchedBy[match.pattern] = true;
            }
        }
        // A standard or control found by pattern is held back even when its name carries level
        // text; the text goes along in the candidate for numberLevels().
        const bool seriesMember =
            layoutId == "S" ||
            ((match.role == SampleRole::Standard || match.role == SampleRole::Control) && match.matched);
        if (seriesMember) {
            // Worked out once, for the first series member. Afterwards the list has an entry per
            // sample, so it is no longer empty.
            if (dilutions.empty()) {
                dilutions = sampleDilutions(job);
                concentrations = exportConcentrations(job.exportFile, plate);
            }
            // A layout's "S" comes without a pattern match and so counts as a standard.
            const int kind = match.matched && match.role == SampleRole::Control ? 1 : 0;
            LevelCandidate candidate;
            candidate.name = name;
            candidate.hasLevelText = match.hasLevelText;
            candidate.levelText = match.levelText;
            candidate.dilution = dilutions[sample];
            candidate.concentration = concentrations[sample];
            levelled[kind].push_back(candidate);
            levelledSamples[kind].push_back(sample);
            continue;
        }
        if (!layoutId.empty()) {
            give(sample, layoutId);
        } else if (match.matched && match.role == SampleRole::Background) {
            give(sample, "B");
        } else if (match.matched && match.role == SampleRole::Target) {
            // Numbered past every number the plate's own names can take, so
            // a target by pattern never shares an ID with one by name.
            give(sample, "X" + std::to_string(++nextTarget + 1000000));
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        if (levelled[kind].empty()) {
            continue;
        }
        const char* option =
            kind == 0 ? (settings.standardsPattern.empty() ? "--layout" : "--standards") : "--controls";
        const Status numbered = numberLevels(levelled[kind], option);
        if (!numbered.ok()) {
            report.explain(numbered.reason());
            return false;
        }
        // Levels are matched to samples by position, so the candidates must still be in the order
        // in which they were collected.
        for (std::size_t at = 0; at < levelled[kind].size(); ++at) {
            give(levelledSamples[kind][at], (kind == 0 ? "S" : "C") + std::to_string(levelled[kind][at].level));
        }
    }
    for (std::size_t at = 0; at < job.patterns.size(); ++at) {
        if (!matchedBy[at]) {
            job.exportWarnings.push_back({0, "warning: " + job.patterns.optionOf(at) + " " +
                                                 quoted(job.patterns.textOf(at)) + " matches no sample name"});
        }
    }
    // The mappings made here are not a roles file's lines.
    for (auto& entry : job.roles) {
        if (entry.second.line == 0) {
            entry.second.used = true;
        }
    }
    return true;
}

// Writes an expected concentration for each standard and analyte: the standard's factor in the
// dilution series, multiplied by the analyte's top concentration unless relative units are asked
// for. It needs `job.imported` filled first, with its standards and with a dilution entry for each
// sample. The layout's dilutions are copied into the tables even when neither option is set.
bool deriveSeriesConcentrationsStage(ImportJob& job, const Reporter& report) {
    const ImportSettings& settings = job.settings;
    // A layout's dilutions take precedence over the export's, in the tables
    // as in the series.
    for (std::size_t sample = 0; sample < job.layoutDilutions.size(); ++sample) {
        if (!job.layoutDilutions[sample].empty()) {
            job.imported.dilutions[sample] = job.layoutDilutions[sample];
        }
    }
    if (settings.topConcentration.empty() && !settings.relativeUnits) {
        return true;
    }
    // With both options set, relative units win and the top concentration is not parsed.
    const char* option = settings.relativeUnits ? "--relative-units" : "--top-concentration";
    TopConcentration top;
    if (!settings.relativeUnits) {
        const Status parsed = parseTopConcentration(settings.topConcentration, top);
        if (!parsed.ok()) {
            report.explain(parsed.reason());
            return false;
        }
    }
    ImportedPlate& imported = job.imported;
    if (imported.standards.empty()) {
        report.explain(std::string(option) +
                       ": no sample is a standard, so there is no series to take "
                       "concentrations from");
        return false;
    }
    const std::vector<double> dilutions = sampleDilutions(job);
    std::vector<double> byStandard;
    for (std::size_t level = 0; level < imported.standards.size(); ++level) {
        // `dilutions` is by sample while the series is by standard; `standardSamples` leads from
        // the one to the other.
        byStandard.push_back(dilutions[imported.standardSamples[level]]);
    }
    std::vector<double> factors;
    // A top of 1 makes the factors independent of the analyte, so one series serves them all: a
    // factor of 0.25 and an analyte's top of 2000 give 500 below.
    const Status series = seriesConcentrations(byStandard, 1, settings.relativeUnits, factors);
    if (!series.ok()) {
        report.explain(settings.exportFile,
                       std::string(option) + ": the standards cannot form a dilution series: " + series.reason() +
                           " (the dilutions come from the export's Dilution Factor block, a layout, or names such "
                           "as \"1/50\"); give the dilutions with --layout");
        return false;
    }
    const Plate& plate = job.plate;
    bool overridden = false;
    for (std::size_t level = 0; level < imported.standards.size(); ++level) {
        const std::string& id = imported.standards[level];
        ExpectedConcentrations::Row row;
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            const double value =
                settings.relativeUnits ? factors[level] : top.of(plate.analytes[analyte]) * factors[level];
            // The row holds views, not copies, so the text has to live in the job, and strings
            // already in `derivedText` must stay in place as more are added.
            job.derivedText.push_back(shortestDecimal(value));
            row.values.push_back(job.derivedText.back());
        }
        const auto earlier = job.concentrations.byId.find(id);
        if (earlier != job.concentrations.byId.end()) {
            // Values are compared as text, so a different spelling of the same number also counts
            // as a change. Replacing the whole row sets its line to 0, as the new values come from
            // no line of a file.
            overridden = overridden || earlier->second.values != row.values;
            earlier->second = row;
        } else {
            job.concentrations.byId.emplace(id, row);
        }
    }
    if (overridden) {
        job.concentrationWarnings.push_back({0, std::string("note: ") + option +
                                                    " gives the standards other expected concentrations than " +
                                                    job.concentrationsSource + "; the series' are written"});
    }
    // Comes after the note above, which has to name the earlier source.
    if (job.concentrationsSource.empty()) {
        job.concentrationsSource = settings.exportFile;
    }
    // The tables point at the job's own concentrations, so the job must outlive their use.
    imported.concentrations = &job.concentrations;
    if (settings.relativeUnits) {
        job.relativeUnits = true;
        imported.units.assign(plate.analytes.size(), kRelativeUnits);
    }
    return true;
}

}  // namespace luminex
