#include "run/fit_run.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "fit/analyte_analysis.h"
#include "fit/analyte_files.h"
#include "fit/analyte_units.h"
#include "fit/curve_svg.h"
#include "fit/dilution_review.h"
#include "fit/dilution_table.h"
#include "fit/fit_outputs.h"
#include "fit/given_curves.h"
#include "fit/plate_description.h"
#include "fit/plate_qc.h"
#include "fit/plate_wells.h"
#include "fit/tab_table.h"
#include "names/analyte_file_names.h"
#include "names/file_name_key.h"
#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

constexpr const char* kDilutionsFileName = "dilutions.txt";
constexpr const char* kFiFileName = "fi.txt";
constexpr const char* kCountsFileName = "counts.txt";
constexpr const char* kControlsFileName = "controls.txt";
constexpr const char* kConcentrationFileName = "exp_conc.txt";
constexpr const char* kPlateFileName = "plate.txt";

std::string folderLabel(const std::string& folder) { return folder.empty() ? "." : folder; }

std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

void explainNote(const Reporter& report, const FitNote& note) {
    const std::string text = (note.kind == FitNote::Kind::Warning ? "warning: " : "note: ") + note.text;
    if (note.file.empty()) {
        report.explain(text);
    } else if (note.line == 0) {
        report.explain(note.file, text);
    } else {
        report.explain(note.file, note.line, text);
    }
}

// The analytes of the run, in byte order of their names or in the order
// named; false, after saying why, when a named analyte has no file.
bool chooseAnalytes(const FitSettings& settings, const std::vector<AnalyteOnDisk>& onDisk,
                    std::vector<AnalyteOnDisk>& chosen, const Reporter& report) {
    if (settings.analytes.empty()) {
        chosen = onDisk;
        return true;
    }
    bool allFound = true;
    std::set<std::string> taken;
    for (const std::string& name : settings.analytes) {
        if (!taken.insert(name).second) {
            continue;
        }
        const auto found = std::find_if(onDisk.begin(), onDisk.end(),
                                        [&](const AnalyteOnDisk& entry) { return entry.analyte == name; });
        if (found == onDisk.end()) {
            report.explain(folderLabel(settings.inputFolder), "no " + calibrationFileName(name) + " and no " +
                                                                  targetFileName(name) + " for the analyte " +
                                                                  quoted(name));
            allFound = false;
        } else {
            chosen.push_back(*found);
        }
    }
    return allFound;
}

// Reads a table the run needs whole; false, after saying why, when it cannot.
bool readWholeTable(const FileSystem& files, const std::string& path, TabTable& table, const Reporter& report) {
    const TabTableRead read = readTabTable(files, path, table);
    if (!read.read) {
        if (read.line == 0) {
            report.explain(path, read.reason);
        } else {
            report.explain(path, read.line, read.reason);
        }
    }
    return read.read;
}

bool readAnalyte(const FileSystem& files, const std::string& path, AnalyteFile& file, const Reporter& report) {
    const AnalyteFileRead read = readAnalyteFile(files, path, file);
    if (read.outcome == AnalyteFileRead::Outcome::Read) {
        return true;
    }
    if (read.line == 0) {
        report.explain(path, read.reason);
    } else {
        report.explain(path, read.line, read.reason);
    }
    return false;
}

// Ranges with Low = High, or without both numbers, are no ranges: their
// controls are not judged (a finding for each would bury the real ones),
// and one note says so, naming the first few lines.
void noteRangesThatAreNone(const std::vector<ControlRangeRow>& ranges, const std::string& path,
                           std::vector<FitNote>& notes) {
    constexpr std::size_t kNamed = 5;
    std::size_t none = 0;
    std::string lines;
    for (const ControlRangeRow& range : ranges) {
        if (range.hasRange) {
            continue;
        }
        if (++none <= kNamed) {
            lines += (none == 1 ? "" : ", ") + std::to_string(range.line);
        }
    }
    if (none != 0) {
        notes.push_back({FitNote::Kind::Note, path, 0,
                         plural(none, "range") + " (line" + (none == 1 ? " " : "s ") + lines +
                             (none > kNamed ? ", ..." : "") + (none == 1 ? ") has" : ") have") +
                             " Low = High or lacks a number: no range, so its control is not judged for that analyte"});
    }
}

// What the run's summary says, gathered analyte by analyte.
struct Counts {
    std::size_t analytes = 0;
    std::size_t curves = 0;
    std::vector<std::pair<std::string, std::string>> withoutCurve;  // analyte, outcome
    std::vector<std::string> relative;                              // analytes in relative units
    std::set<std::string> standards;
    std::set<std::string> targets;
    std::size_t standardValues = 0;
    std::size_t targetValues = 0;
    std::set<std::string> controls;
    std::size_t controlValues = 0;
    std::size_t failedChecks = 0;
    std::size_t warnedChecks = 0;

    std::size_t flags[kValueFlagCount] = {};
};

void countResult(Counts& counts, const AnalyteResult& analyte, const AnalyteUnits& units) {
    ++counts.analytes;
    if (analyte.inUse.present) {
        ++counts.curves;
    } else {
        counts.withoutCurve.emplace_back(analyte.analyte, analyte.outcome);
    }
    if (hasRelativeUnits(units, analyte.analyte)) {
        counts.relative.push_back(analyte.analyte);
    }
    for (const MeasuredRow& row : analyte.calibration.rows) {
        counts.standards.insert(row.id);
    }
    for (const MeasuredRow& row : analyte.target.rows) {
        counts.targets.insert(row.id);
    }
    for (const MeasuredRow& row : analyte.controls.rows) {
        counts.controls.insert(row.id);
    }
    for (const CheckFinding& finding : analyte.checks.findings) {
        ++(finding.verdict == CheckVerdict::Fail ? counts.failedChecks : counts.warnedChecks);
    }
    for (std::size_t at = 0; at < analyte.values.size(); ++at) {
        const MeasurementRole role = analyte.values[at].role;
        (role == MeasurementRole::Standard ? counts.standardValues
         : role == MeasurementRole::Target ? counts.targetValues
                                           : counts.controlValues) += 1;
        ++counts.flags[static_cast<int>(analyte.results[at].flag)];
    }
}

void printSummary(std::ostream& out, const FitSettings& settings, const Counts& counts,
                  const std::vector<std::string>& written, std::size_t tables) {
    if (settings.choices.useGivenCurves) {
        out << "Read the values of " << counts.curves << " of " << plural(counts.analytes, "analyte")
            << " off the curves in " << settings.curvesFile << '\n';
    } else {
        out << "Fitted " << counts.curves << " of " << plural(counts.analytes, "analyte") << " ("
            << modelText(settings.choices.model) << ", weights " << weightsText(settings.choices.weights) << ")\n";
    }
    out << "  standards    " << plural(counts.standards.size(), "standard") << ", "
        << plural(counts.standardValues, "value") << '\n';
    out << "  targets      " << plural(counts.targets.size(), "target") << ", " << plural(counts.targetValues, "value")
        << '\n';
    if (!counts.controls.empty()) {
        out << "  controls     " << plural(counts.controls.size(), "control") << ", "
            << plural(counts.controlValues, "value") << '\n';
    }
    const std::vector<std::string>& relative = counts.relative;
    if (!relative.empty()) {
        out << "  units        " << kRelativeUnitsText;
        for (std::size_t at = 0; relative.size() < counts.analytes && at < relative.size(); ++at) {
            out << (at == 0 ? " for " : ", ") << relative[at];
        }
        out << '\n';
    }
    for (const auto& [analyte, outcome] : counts.withoutCurve) {
        out << "  no curve     " << analyte << ": " << outcome << '\n';
    }
    out << "  flags        ";
    bool any = false;
    for (int flag = 1; flag < kValueFlagCount; ++flag) {
        if (counts.flags[flag] != 0) {
            out << (any ? ", " : "") << counts.flags[flag] << " " << flagText(static_cast<ValueFlag>(flag));
            any = true;
        }
    }
    out << (any ? ", " : "") << counts.flags[0] << " none\n";
    out << "  checks       ";
    if (counts.failedChecks + counts.warnedChecks == 0) {
        out << "every check passed\n";
    } else {
        out << counts.failedChecks << " failed, " << plural(counts.warnedChecks, "warning") << " (see " << kQcFileName
            << ")\n";
    }
    // The tables and the report one by one, then the pictures.
    out << "Wrote";
    const std::size_t pictures = written.size() - tables;
    for (std::size_t at = 0; at < tables; ++at) {
        out << (at == 0 ? " " : at + 1 == tables && pictures == 0 ? " and " : ", ") << written[at];
    }
    if (pictures == 1) {
        out << " and " << written[tables] << '\n';
    } else if (pictures > 1) {
        out << " and " << pictures << " curve pictures (<analyte>" << kCurveSvgSuffix << ")\n";
    } else {
        out << '\n';
    }
}
// False, after saying which, when two analytes' names would name the same
// files on a case-insensitive or normalising file system: the rule by which
// the importer and the converter refuse them.
bool analyteNamesDiffer(const FitSettings& settings, const std::vector<AnalyteOnDisk>& analytes,
                        const Reporter& report) {
    std::vector<std::string_view> names;
    for (const AnalyteOnDisk& analyte : analytes) {
        names.push_back(analyte.analyte);
    }
    const auto clash = findFileNameClash(names);
    if (!clash) {
        return true;
    }
    report.explain(folderLabel(settings.inputFolder),
                   "the analytes " + quoted(names[clash->first]) + " and " + quoted(names[clash->second]) +
                       " would name the same files on a file system that folds case or normalises names: "
                       "give one of them another name");
    return false;
}

// What the run reads before it fits, and what it gathers while fitting
// that is not one analyte's.
struct FitInputs {
    std::vector<AnalyteOnDisk> analytes;
    std::vector<FitNote> notes;
    DilutionTable dilutions;
    bool haveDilutions = false;
    std::string dilutionsPath;
    std::size_t dilutionNote = 0;  // where the note on the dilutions' source goes, without a table
    GivenCurves given;
    PlateWells wells;
    std::vector<ControlRangeRow> controlRanges;
    std::string fiPath;
    AnalyteUnits units;
    PlateDescription plate;
    CheckThresholds thresholds;
    // While fitting.
    std::size_t targetsWithoutDilution = 0;
    DilutionReview review;
};

// The analytes of the run; false, after saying why, when there is none to
// fit or their names cannot all be used.
bool findAnalytes(const FitSettings& settings, const FileSystem& files, FitInputs& inputs, const Reporter& report) {
    std::vector<std::string> names;
    const SystemStatus listed = files.listFolder(settings.inputFolder, names);
    if (!listed.ok()) {
        report.explain(folderLabel(settings.inputFolder), "cannot list the folder: " + listed.reason());
        return false;
    }
    std::vector<AnalyteOnDisk>& analytes = inputs.analytes;
    if (!chooseAnalytes(settings, analytesAmong(names), analytes, report) ||
        !analyteNamesDiffer(settings, analytes, report)) {
        return false;
    }
    if (std::none_of(analytes.begin(), analytes.end(), [](const AnalyteOnDisk& a) { return a.hasCalibration; })) {
        report.explain(folderLabel(settings.inputFolder),
                       std::string("no <analyte>") + kCalibrationSuffix +
                           " to fit: run luminex-prep first, or name the folder with --directory");
        return false;
    }
    return true;
}

// dilutions.txt, when named or beside the files.
bool readDilutions(const FitSettings& settings, const FileSystem& files, FitInputs& inputs, const Reporter& report) {
    std::string& path = inputs.dilutionsPath;
    path = settings.dilutionsFile;
    if (path.empty() && files.exists(pathInFolder(settings.inputFolder, kDilutionsFileName))) {
        path = pathInFolder(settings.inputFolder, kDilutionsFileName);
    }
    if (!path.empty()) {
        TabTable table;
        if (!readWholeTable(files, path, table, report)) {
            return false;
        }
        const DilutionProblem problem = dilutionsFromTable(table, inputs.dilutions);
        if (!problem.reason.empty()) {
            report.explain(path, problem.line, problem.reason);
            return false;
        }
        inputs.haveDilutions = true;
    }
    // Without a table the note says where the dilutions came from, once the
    // target files have been read; it keeps its place among the notes.
    inputs.dilutionNote = inputs.notes.size();
    if (!inputs.haveDilutions) {
        inputs.notes.push_back({FitNote::Kind::Note, "", 0, ""});
    }
    return true;
}

// The curves of --curves, with a note for each one not used.
bool readGivenCurves(const FitSettings& settings, const FileSystem& files, FitInputs& inputs, const Reporter& report) {
    if (!settings.choices.useGivenCurves) {
        return true;
    }
    TabTable table;
    if (!readWholeTable(files, settings.curvesFile, table, report)) {
        return false;
    }
    const GivenCurvesProblem problem = givenCurvesFromTable(table, inputs.given);
    if (!problem.reason.empty()) {
        report.explain(settings.curvesFile, problem.line, problem.reason);
        return false;
    }
    for (const auto& [analyte, curve] : inputs.given.byAnalyte) {
        const std::string& name = analyte;
        if (std::none_of(inputs.analytes.begin(), inputs.analytes.end(),
                         [&](const AnalyteOnDisk& onDisk) { return onDisk.analyte == name; }) &&
            settings.analytes.empty()) {
            inputs.notes.push_back({FitNote::Kind::Note, settings.curvesFile, curve.line,
                                    "the curve of " + quoted(analyte) + " is not used: " +
                                        folderLabel(settings.inputFolder) + " holds no file of that analyte"});
        }
    }
    for (const GivenCurves::Unusable& row : inputs.given.unusable) {
        inputs.notes.push_back({FitNote::Kind::Note, settings.curvesFile, row.line,
                                "no curve of " + quoted(row.analyte) + " taken: " + row.reason});
    }
    return true;
}

// The plate's own tables, for its checks: each one read when it is there,
// or when named.
bool readPlateTables(const FitSettings& settings, const FileSystem& files, FitInputs& inputs, const Reporter& report) {
    const auto tableOf = [&](const std::string& named, const char* defaultName) {
        if (!named.empty()) {
            return named;
        }
        const std::string path = pathInFolder(settings.inputFolder, defaultName);
        return files.exists(path) ? path : std::string();
    };
    inputs.fiPath = tableOf(settings.fiFile, kFiFileName);
    const std::string countsPath = tableOf(settings.countsFile, kCountsFileName);
    const std::string controlsPath = tableOf(settings.controlsFile, kControlsFileName);
    const std::string& fiPath = inputs.fiPath;
    for (const auto& [path, add] :
         {std::pair{&fiPath, &PlateWells::addValues}, {&countsPath, &PlateWells::addCounts}}) {
        if (path->empty()) {
            continue;
        }
        TabTable table;
        if (!readWholeTable(files, *path, table, report)) {
            return false;
        }
        const std::string problem = (inputs.wells.*add)(table);
        if (!problem.empty()) {
            report.explain(*path, problem);
            return false;
        }
    }
    if (!controlsPath.empty()) {
        TabTable table;
        if (!readWholeTable(files, controlsPath, table, report)) {
            return false;
        }
        const std::string problem = controlRangesFromTable(table, inputs.controlRanges);
        if (!problem.empty()) {
            report.explain(controlsPath, problem);
            return false;
        }
        noteRangesThatAreNone(inputs.controlRanges, controlsPath, inputs.notes);
    }
    inputs.thresholds = settings.thresholds;
    inputs.thresholds.recoveryLow = settings.choices.recovery.low;
    inputs.thresholds.recoveryHigh = settings.choices.recovery.high;
    return true;
}

// What names the plate and its units: the units row of the expected
// concentration file (only to name relative units: the fit does not depend
// on it) and plate.txt, which names the plate and the statistic the tables
// hold, in the report and qc.txt. Neither refuses a run.
void describePlate(const FitSettings& settings, const FileSystem& files, FitInputs& inputs) {
    const std::string concentrationPath = pathInFolder(settings.inputFolder, kConcentrationFileName);
    if (files.exists(concentrationPath)) {
        TabTable table;
        const TabTableRead read = readTabTable(files, concentrationPath, table);
        if (read.read) {
            inputs.units = unitsFromConcentrationTable(table);
        } else {
            inputs.notes.push_back({FitNote::Kind::Note, concentrationPath, read.line,
                                    read.reason + ": the units of its units row are not shown"});
        }
    }
    PlateDescription& plate = inputs.plate;
    const std::string platePath = pathInFolder(settings.inputFolder, kPlateFileName);
    if (files.exists(platePath)) {
        TabTable table;
        const TabTableRead read = readTabTable(files, platePath, table);
        const std::string problem = read.read ? plateDescriptionFromTable(table, plate) : read.reason;
        if (!problem.empty()) {
            plate = PlateDescription();
            inputs.notes.push_back({FitNote::Kind::Note, platePath, read.line,
                                    problem + ": the report does not name the plate, and qc.txt names readings FI"});
        }
    }
    // Values read off a curve fitted on another statistic are off by the
    // difference between the two, without a sign in the numbers.
    const std::string& tablesStatistic = plate.statistic;
    if (!settings.choices.useGivenCurves || tablesStatistic.empty()) {
        return;
    }
    std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> differing;  // analyte, line
    for (const auto& [analyte, curve] : inputs.given.byAnalyte) {
        if (!curve.statistic.empty() && curve.statistic != tablesStatistic) {
            differing[curve.statistic].emplace_back(analyte, curve.line);
        }
    }
    for (const auto& [statistic, curves] : differing) {
        const bool one = curves.size() == 1;
        inputs.notes.push_back(
            {FitNote::Kind::Warning, settings.curvesFile, one ? curves.front().second : 0,
             (one ? "the curve of " + quoted(curves.front().first) + " was"
                  : plural(curves.size(), "curve") + " were") +
                 " fitted on " + quoted(statistic) + " (its Statistic), but the tables hold " +
                 quoted(tablesStatistic) + " (the Statistic of " + platePath + "): " + (one ? "its" : "their") +
                 " concentrations are off; import the export again with --statistic " + quoted(statistic)});
    }
}

// The names the run writes: the tables (and the report) first, then each
// analyte's picture.
std::vector<std::string> outputNames(const FitSettings& settings, const FitInputs& inputs, std::size_t& tables) {
    std::vector<std::string> written = {kCurvesFileName,  kConcentrationsFileName,
                                        kResultsFileName, kWideResultsFileName,
                                        kQcFileName,      kWorkbookFileName};
    if (settings.writeReport) {
        written.push_back(kReportFileName);
    }
    tables = written.size();
    for (std::size_t at = 0; settings.writeReport && at < inputs.analytes.size(); ++at) {
        written.push_back(inputs.analytes[at].analyte + kCurveSvgSuffix);
    }
    return written;
}

// Reads the analyte's two files into `calibration` and `target`; false,
// after saying why, when one cannot be read.
bool readAnalyteFiles(const FitSettings& settings, const FileSystem& files, const AnalyteOnDisk& entry,
                      AnalyteFile& calibration, AnalyteFile& target, const Reporter& report) {
    const std::string calibrationPath = pathInFolder(settings.inputFolder, calibrationFileName(entry.analyte));
    const std::string targetPath = pathInFolder(settings.inputFolder, targetFileName(entry.analyte));
    return (!entry.hasCalibration || readAnalyte(files, calibrationPath, calibration, report)) &&
           (!entry.hasTarget || readAnalyte(files, targetPath, target, report));
}

// The folder the results go to, and every name in it checked before the
// first file is written, so that an analyte that cannot name its picture
// stops the run before it writes. A folder named by -o that is not there yet
// is made once every analyte's files were found readable, so that a run
// refused for its inputs leaves nothing behind.
bool prepareOutputFolder(const FitSettings& settings, const FileSystem& files, const FitInputs& inputs,
                         const std::vector<std::string>& names, const Reporter& report) {
    if (settings.outputFolderGiven && !settings.outputFolder.empty() && !files.exists(settings.outputFolder)) {
        for (const AnalyteOnDisk& entry : inputs.analytes) {
            AnalyteFile calibration;
            AnalyteFile target;
            if (!readAnalyteFiles(settings, files, entry, calibration, target, report)) {
                return false;
            }
        }
        const SystemStatus made = files.createFolder(settings.outputFolder);
        if (!made.ok()) {
            report.explain(settings.outputFolder, "cannot make the folder: " + made.reason());
            return false;
        }
    }
    for (const std::string& name : names) {
        const SystemStatus usable = files.checkOutputName(settings.outputFolder, name);
        if (!usable.ok()) {
            report.explain(pathInFolder(settings.outputFolder, name), "cannot write it: " + usable.reason());
            return false;
        }
    }
    return true;
}

// Fits and checks one analyte, with the notes on its dilutions.
AnalyteResult analyzeOne(const FitSettings& settings, const AnalyteOnDisk& entry, AnalyteFile& calibration,
                         AnalyteFile& target, FitInputs& inputs) {
    const std::string calibrationPath = pathInFolder(settings.inputFolder, calibrationFileName(entry.analyte));
    const std::string targetPath = pathInFolder(settings.inputFolder, targetFileName(entry.analyte));
    const DilutionTable* used = inputs.haveDilutions ? &inputs.dilutions : nullptr;
    DilutionTable described;
    if (!inputs.haveDilutions) {
        described = dilutionsFromDescriptions(target.rows);
        if (!described.byId.empty() || !described.unreadable.empty()) {
            used = &described;
        }
    }
    reviewDilutions(target, inputs.haveDilutions ? inputs.dilutionsPath : targetPath, used, inputs.haveDilutions,
                    inputs.review, inputs.notes);
    if (!entry.hasTarget) {
        inputs.notes.push_back(
            {FitNote::Kind::Warning, calibrationPath, 0,
             "there is no " + targetFileName(entry.analyte) + ": only the standards are back-fitted"});
    }
    const auto givenCurve = inputs.given.byAnalyte.find(entry.analyte);
    AnalyteFile controls = controlsOf(inputs.wells, entry.analyte, inputs.fiPath);
    std::size_t withoutDilution = 0;
    AnalyteResult result = analyzeAnalyte(entry.analyte, entry.hasCalibration ? &calibration : nullptr,
                                          entry.hasTarget ? &target : nullptr, &controls,
                                          givenCurve == inputs.given.byAnalyte.end() ? nullptr : &givenCurve->second,
                                          used, settings.choices, inputs.notes, withoutDilution);
    inputs.targetsWithoutDilution += withoutDilution;
    if (used == nullptr && !inputs.review.describedIds.empty()) {
        // A later analyte whose Descriptions give no dilution, in a run
        // where others' do: its targets count as taken as 1.
        for (const MeasuredRow& row : result.target.rows) {
            inputs.targetsWithoutDilution += row.values.size();
        }
    }
    checkAnalyte(result, inputs.wells, inputs.controlRanges, inputs.thresholds);
    return result;
}

// Each analyte in turn: read, fitted, checked, written; only one analyte's
// result is held at a time.
bool fitAnalytes(const FitSettings& settings, const FileSystem& files, FitInputs& inputs, FitOutputs& outputs,
                 Counts& counts, const Reporter& report) {
    for (const AnalyteOnDisk& entry : inputs.analytes) {
        AnalyteFile calibration;
        AnalyteFile target;
        if (!readAnalyteFiles(settings, files, entry, calibration, target, report)) {
            return false;
        }
        const AnalyteResult result = analyzeOne(settings, entry, calibration, target, inputs);
        std::string failedPath;
        std::string reason;
        if (!outputs.add(result, curveAxisNames(inputs.plate.statistic, inputs.units, result.analyte), failedPath,
                         reason)) {
            report.explain(failedPath, reason);
            return false;
        }
        countResult(counts, result, inputs.units);
    }
    return true;
}

// The notes that only the whole run can give: the dilutions' source and the
// IDs no table listed, and a report left from an earlier run.
void noteRun(const FitSettings& settings, const FileSystem& files, FitInputs& inputs) {
    std::vector<FitNote>& notes = inputs.notes;
    if (inputs.haveDilutions && inputs.targetsWithoutDilution != 0) {
        notes.push_back({FitNote::Kind::Warning, inputs.dilutionsPath, 0,
                         plural(inputs.targetsWithoutDilution, "target value") +
                             " belong to IDs that this table does not list: their dilution is taken as 1"});
    }
    finishDilutionReview(inputs.review, inputs.dilutionsPath, notes);
    if (!inputs.haveDilutions) {
        const std::string none = std::string("no ") + kDilutionsFileName + " in " + folderLabel(settings.inputFolder) +
                                 " and no --dilutions: ";
        const DilutionReview& review = inputs.review;
        if (review.describedIds.empty()) {
            notes[inputs.dilutionNote].text = none + "every dilution is taken as 1";
        } else {
            notes[inputs.dilutionNote].text =
                none + "the dilutions of " + plural(review.describedIds.size(), "target") +
                " are taken from their Description (" + review.example + ")" +
                (inputs.targetsWithoutDilution == 0
                     ? std::string()
                     : "; " + plural(inputs.targetsWithoutDilution, "other target value") +
                           " are taken as undiluted (1)");
        }
    }
    // A report left from an earlier run would now sit beside tables it does
    // not describe.
    if (!settings.writeReport && files.exists(pathInFolder(settings.outputFolder, kReportFileName))) {
        notes.push_back({FitNote::Kind::Note, pathInFolder(settings.outputFolder, kReportFileName), 0,
                         "left as it was by --no-report: it and the curve pictures are from an earlier run, not "
                         "from these tables"});
    }
}

// Puts the files in place as one set; false, after saying why and what each
// name holds now, when it could not be.
bool commitOutputs(FitOutputs& outputs, const Reporter& report) {
    std::vector<std::pair<std::string, std::string>> warnings;
    std::string failedPath;
    std::string reason;
    const bool committed = outputs.commit(warnings, failedPath, reason);
    for (const auto& [path, text] : warnings) {
        path.empty() ? report.explain(text) : report.explain(path, text);
    }
    if (!committed) {
        report.explain(failedPath, reason);
    }
    return committed;
}

// The notes on standard error, the summary on standard output, and the
// run's status.
int finishRun(const FitSettings& settings, const FitInputs& inputs, const Counts& counts,
              const std::vector<std::string>& names, std::size_t tables, Console& console, const Reporter& report) {
    bool needsAPerson = false;
    for (const FitNote& note : inputs.notes) {
        explainNote(report, note);
        needsAPerson = needsAPerson || note.kind == FitNote::Kind::Warning;
    }
    std::vector<std::string> shown;
    for (const std::string& name : names) {
        shown.push_back(pathInFolder(settings.outputFolder, name));
    }
    printSummary(console.out, settings, counts, shown, tables);
    const bool findings = settings.findingsNeedAPerson && counts.failedChecks != 0;
    return needsAPerson || findings || !counts.withoutCurve.empty() ? kFitNeedsAPerson : kFitDone;
}

}  // namespace

int runFit(const FitSettings& settings, const std::string& programName, Console& console, const FileSystem& files) {
    const Reporter report(console, programName);
    FitInputs inputs;
    if (!findAnalytes(settings, files, inputs, report) || !readDilutions(settings, files, inputs, report) ||
        !readGivenCurves(settings, files, inputs, report) || !readPlateTables(settings, files, inputs, report)) {
        return kFitRefused;
    }
    describePlate(settings, files, inputs);
    std::size_t tables = 0;
    const std::vector<std::string> names = outputNames(settings, inputs, tables);
    if (!prepareOutputFolder(settings, files, inputs, names, report)) {
        return kFitRefused;
    }
    const ReportContext context{settings.choices,  inputs.notes, inputs.wells,
                                inputs.thresholds, inputs.units, inputs.plate};
    std::vector<std::string> analytes;
    for (const AnalyteOnDisk& entry : inputs.analytes) {
        analytes.push_back(entry.analyte);
    }
    FitOutputs outputs(files, settings.outputFolder, std::move(analytes), context, settings.writeReport);
    std::string failedPath;
    std::string reason;
    if (!outputs.open(failedPath, reason)) {
        report.explain(failedPath, reason);
        return kFitRefused;
    }
    Counts counts;
    if (!fitAnalytes(settings, files, inputs, outputs, counts, report)) {
        return kFitRefused;
    }
    noteRun(settings, files, inputs);
    if (!commitOutputs(outputs, report)) {
        return kFitRefused;
    }
    return finishRun(settings, inputs, counts, names, tables, console, report);
}

}  // namespace luminex
