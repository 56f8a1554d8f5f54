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
#include "fit/given_curves.h"
#include "fit/html_report.h"
#include "fit/plate_description.h"
#include "fit/plate_qc.h"
#include "fit/plate_wells.h"
#include "fit/results_tables.h"
#include "fit/results_workbook.h"
#include "fit/sample_results.h"
#include "fit/tab_table.h"
#include "io/output_file.h"
#include "io/output_file_set.h"
#include "names/analyte_file_names.h"
#include "names/file_name_key.h"
#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

constexpr const char* kDilutionsFileName = "dilutions.txt";
constexpr const char* kCurvesFileName = "curves.txt";
constexpr const char* kConcentrationsFileName = "concentrations.txt";
constexpr const char* kResultsFileName = "results.txt";
constexpr const char* kWideResultsFileName = "results_wide.txt";
constexpr const char* kWorkbookFileName = "results.xlsx";
constexpr const char* kReportFileName = "report.html";
constexpr const char* kQcFileName = "qc.txt";
constexpr const char* kFiFileName = "fi.txt";
constexpr const char* kCountsFileName = "counts.txt";
constexpr const char* kControlsFileName = "controls.txt";
constexpr const char* kConcentrationFileName = "exp_conc.txt";
constexpr const char* kPlateFileName = "plate.txt";
constexpr const char* kCurveSvgSuffix = "_curve.svg";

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

// Writes the tables, and (unless `withReport` is false) report.html and
// the curve pictures, as one set, so that they never come from different
// runs; false, after saying why and what each name holds now, when the set
// could not be put in place.
bool writeResults(const FileSystem& files, const std::string& folder, const std::vector<AnalyteResult>& results,
                  const std::vector<std::string>& pictures, const ReportContext& context, bool withReport,
                  const Reporter& report) {
    const FitChoices& choices = context.choices;
    const PlateWells& wells = context.wells;
    OutputFileSet set(files);
    OutputFile* curves = nullptr;
    OutputFile* concentrations = nullptr;
    OutputFile* samples = nullptr;
    OutputFile* wide = nullptr;
    OutputFile* checks = nullptr;
    OutputFile* workbook = nullptr;
    OutputFile* page = nullptr;
    std::vector<std::pair<const char*, OutputFile**>> members = {
        {kCurvesFileName, &curves},   {kConcentrationsFileName, &concentrations},
        {kResultsFileName, &samples}, {kWideResultsFileName, &wide},
        {kQcFileName, &checks},       {kWorkbookFileName, &workbook}};
    if (withReport) {
        members.emplace_back(kReportFileName, &page);
    }
    for (const auto& [name, file] : members) {
        const Status opened = set.open(folder, name, *file);
        if (!opened.ok()) {
            report.explain(pathInFolder(folder, name), "cannot write it: " + opened.reason());
            return false;
        }
    }
    ByteBuffer curvesTable;
    writeCurvesTable(curvesTable, results, choices);
    curves->append(curvesTable.view());
    const std::string& statistic = context.plate.statistic;
    writeConcentrationsTable(*concentrations, results, wells);
    std::vector<std::vector<SampleResult>> bySample;
    bySample.reserve(results.size());
    for (const AnalyteResult& analyte : results) {
        bySample.push_back(sampleResults(analyte, wells));
    }
    writeSampleResultsTable(*samples, results, bySample);
    writeWideResultsTable(*wide, results, bySample);
    ByteBuffer qcTable;
    writeQcTable(qcTable, results, statistic, context.units);
    checks->append(qcTable.view());
    const ResultsWorkbook book = resultsWorkbook(results, bySample, wells, std::string(qcTable.view()),
                                                 std::string(curvesTable.view()), context.plate);
    if (!book.written) {
        report.explain(pathInFolder(folder, kWorkbookFileName), "cannot write it: " + book.reason);
        return false;
    }
    workbook->append(book.bytes);
    for (const std::string& cut : book.shortened) {
        report.explain(pathInFolder(folder, kWorkbookFileName), "warning: " + cut);
    }
    if (withReport) {
        writeHtmlReport(*page, results, pictures, context);
    }
    // Each picture is closed as soon as it is written, so that a plate of a
    // thousand analytes holds one picture open, not a thousand.
    for (std::size_t at = 0; withReport && at < results.size(); ++at) {
        const std::string name = results[at].analyte + kCurveSvgSuffix;
        OutputFile* picture = nullptr;
        Status written = set.open(folder, name, picture);
        if (written.ok()) {
            picture->append(pictures[at]);
            written = set.finish(*picture);
        }
        if (!written.ok()) {
            report.explain(pathInFolder(folder, name), "cannot write it: " + written.reason());
            return false;
        }
    }
    const OutputSetCommit committed = set.commit();
    const std::string outcome = explainOutputSetCommit(committed);
    if (committed.ok()) {
        if (!outcome.empty()) {
            report.explain("warning: " + outcome);
        }
        return true;
    }
    report.explain(committed.failedPath, outcome);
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

struct Counts {
    std::size_t curves = 0;
    std::vector<const AnalyteResult*> withoutCurve;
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

Counts countResults(const std::vector<AnalyteResult>& analytes) {
    Counts counts;
    for (const AnalyteResult& analyte : analytes) {
        if (analyte.inUse.present) {
            ++counts.curves;
        } else {
            counts.withoutCurve.push_back(&analyte);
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
    return counts;
}

void printSummary(std::ostream& out, const FitSettings& settings, const std::vector<AnalyteResult>& analytes,
                  const Counts& counts, const AnalyteUnits& units, const std::vector<std::string>& written,
                  std::size_t tables) {
    if (settings.choices.useGivenCurves) {
        out << "Read the values of " << counts.curves << " of " << plural(analytes.size(), "analyte")
            << " off the curves in " << settings.curvesFile << '\n';
    } else {
        out << "Fitted " << counts.curves << " of " << plural(analytes.size(), "analyte") << " ("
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
    std::vector<std::string> relative;
    for (const AnalyteResult& analyte : analytes) {
        if (hasRelativeUnits(units, analyte.analyte)) {
            relative.push_back(analyte.analyte);
        }
    }
    if (!relative.empty()) {
        out << "  units        " << kRelativeUnitsText;
        for (std::size_t at = 0; relative.size() < analytes.size() && at < relative.size(); ++at) {
            out << (at == 0 ? " for " : ", ") << relative[at];
        }
        out << '\n';
    }
    for (const AnalyteResult* analyte : counts.withoutCurve) {
        out << "  no curve     " << analyte->analyte << ": " << analyte->outcome << '\n';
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

}  // namespace

int runFit(const FitSettings& settings, const std::string& programName, Console& console, const FileSystem& files) {
    const Reporter report(console, programName);
    std::vector<std::string> names;
    const Status listed = files.listFolder(settings.inputFolder, names);
    if (!listed.ok()) {
        report.explain(folderLabel(settings.inputFolder), "cannot list the folder: " + listed.reason());
        return kFitRefused;
    }
    std::vector<AnalyteOnDisk> analytes;
    if (!chooseAnalytes(settings, analytesAmong(names), analytes, report) ||
        !analyteNamesDiffer(settings, analytes, report)) {
        return kFitRefused;
    }
    if (std::none_of(analytes.begin(), analytes.end(), [](const AnalyteOnDisk& a) { return a.hasCalibration; })) {
        report.explain(folderLabel(settings.inputFolder),
                       std::string("no <analyte>") + kCalibrationSuffix +
                           " to fit: run luminex-prep first, or name the folder with --directory");
        return kFitRefused;
    }

    std::vector<FitNote> notes;
    DilutionTable dilutions;
    bool haveDilutions = false;
    std::string dilutionsPath = settings.dilutionsFile;
    if (dilutionsPath.empty() && files.exists(pathInFolder(settings.inputFolder, kDilutionsFileName))) {
        dilutionsPath = pathInFolder(settings.inputFolder, kDilutionsFileName);
    }
    if (!dilutionsPath.empty()) {
        TabTable table;
        if (!readWholeTable(files, dilutionsPath, table, report)) {
            return kFitRefused;
        }
        const DilutionProblem problem = dilutionsFromTable(table, dilutions);
        if (!problem.reason.empty()) {
            report.explain(dilutionsPath, problem.line, problem.reason);
            return kFitRefused;
        }
        haveDilutions = true;
    }
    // Without a table the note says where the dilutions came from, once the
    // target files have been read; it keeps its place among the notes.
    const std::size_t dilutionNote = notes.size();
    if (!haveDilutions) {
        notes.push_back({FitNote::Kind::Note, "", 0, ""});
    }

    GivenCurves given;
    if (settings.choices.useGivenCurves) {
        TabTable table;
        if (!readWholeTable(files, settings.curvesFile, table, report)) {
            return kFitRefused;
        }
        const GivenCurvesProblem problem = givenCurvesFromTable(table, given);
        if (!problem.reason.empty()) {
            report.explain(settings.curvesFile, problem.line, problem.reason);
            return kFitRefused;
        }
        for (const auto& entry : given.byAnalyte) {
            const std::string& analyte = entry.first;
            const GivenCurve& curve = entry.second;
            if (std::none_of(analytes.begin(), analytes.end(),
                             [&](const AnalyteOnDisk& onDisk) { return onDisk.analyte == analyte; }) &&
                settings.analytes.empty()) {
                notes.push_back({FitNote::Kind::Note, settings.curvesFile, curve.line,
                                 "the curve of " + quoted(analyte) + " is not used: " +
                                     folderLabel(settings.inputFolder) + " holds no file of that analyte"});
            }
        }
        for (const GivenCurves::Unusable& row : given.unusable) {
            notes.push_back({FitNote::Kind::Note, settings.curvesFile, row.line,
                             "no curve of " + quoted(row.analyte) + " taken: " + row.reason});
        }
    }

    // The plate's own tables, for its checks: each one read when it is
    // there, or when named.
    PlateWells wells;
    std::vector<ControlRangeRow> controlRanges;
    const auto tableOf = [&](const std::string& named, const char* defaultName) {
        if (!named.empty()) {
            return named;
        }
        const std::string path = pathInFolder(settings.inputFolder, defaultName);
        return files.exists(path) ? path : std::string();
    };
    const std::string fiPath = tableOf(settings.fiFile, kFiFileName);
    const std::string countsPath = tableOf(settings.countsFile, kCountsFileName);
    const std::string controlsPath = tableOf(settings.controlsFile, kControlsFileName);
    for (const auto& [path, add] :
         {std::pair{&fiPath, &PlateWells::addValues}, {&countsPath, &PlateWells::addCounts}}) {
        if (path->empty()) {
            continue;
        }
        TabTable table;
        if (!readWholeTable(files, *path, table, report)) {
            return kFitRefused;
        }
        const std::string problem = (wells.*add)(table);
        if (!problem.empty()) {
            report.explain(*path, problem);
            return kFitRefused;
        }
    }
    if (!controlsPath.empty()) {
        TabTable table;
        if (!readWholeTable(files, controlsPath, table, report)) {
            return kFitRefused;
        }
        const std::string problem = controlRangesFromTable(table, controlRanges);
        if (!problem.empty()) {
            report.explain(controlsPath, problem);
            return kFitRefused;
        }
        noteRangesThatAreNone(controlRanges, controlsPath, notes);
    }
    // The units row of the expected concentration file, when it is there,
    // only to name relative units: the fit does not depend on it.
    AnalyteUnits units;
    const std::string concentrationPath = pathInFolder(settings.inputFolder, kConcentrationFileName);
    if (files.exists(concentrationPath)) {
        TabTable table;
        const TabTableRead read = readTabTable(files, concentrationPath, table);
        if (read.read) {
            units = unitsFromConcentrationTable(table);
        } else {
            notes.push_back({FitNote::Kind::Note, concentrationPath, read.line,
                             read.reason + ": the units of its units row are not shown"});
        }
    }
    // plate.txt, when the importer wrote one, names the plate and the
    // statistic the tables hold, in the report and qc.txt.
    PlateDescription plate;
    const std::string platePath = pathInFolder(settings.inputFolder, kPlateFileName);
    if (files.exists(platePath)) {
        TabTable table;
        const TabTableRead read = readTabTable(files, platePath, table);
        const std::string problem = read.read ? plateDescriptionFromTable(table, plate) : read.reason;
        if (!problem.empty()) {
            plate = PlateDescription();
            notes.push_back({FitNote::Kind::Note, platePath, read.line,
                             problem + ": the report does not name the plate, and qc.txt names readings FI"});
        }
    }
    // Values read off a curve fitted on another statistic are off by the
    // difference between the two, without a sign in the numbers.
    const std::string& tablesStatistic = plate.statistic;
    if (settings.choices.useGivenCurves && !tablesStatistic.empty()) {
        std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> differing;  // analyte, line
        for (const auto& [analyte, curve] : given.byAnalyte) {
            if (!curve.statistic.empty() && curve.statistic != tablesStatistic) {
                differing[curve.statistic].emplace_back(analyte, curve.line);
            }
        }
        for (const auto& [statistic, curves] : differing) {
            const bool one = curves.size() == 1;
            notes.push_back(
                {FitNote::Kind::Warning, settings.curvesFile, one ? curves.front().second : 0,
                 (one ? "the curve of " + quoted(curves.front().first) + " was"
                      : plural(curves.size(), "curve") + " were") +
                     " fitted on " + quoted(statistic) + " (its Statistic), but the tables hold " +
                     quoted(tablesStatistic) + " (the Statistic of " + platePath + "): " + (one ? "its" : "their") +
                     " concentrations are off; import the export again with --statistic " + quoted(statistic)});
        }
    }
    CheckThresholds thresholds = settings.thresholds;
    thresholds.recoveryLow = settings.choices.recovery.low;
    thresholds.recoveryHigh = settings.choices.recovery.high;

    std::vector<AnalyteResult> results;
    results.reserve(analytes.size());
    std::size_t targetsWithoutDilution = 0;
    DilutionReview review;
    for (const AnalyteOnDisk& entry : analytes) {
        AnalyteFile calibration;
        AnalyteFile target;
        const std::string calibrationPath = pathInFolder(settings.inputFolder, calibrationFileName(entry.analyte));
        const std::string targetPath = pathInFolder(settings.inputFolder, targetFileName(entry.analyte));
        if ((entry.hasCalibration && !readAnalyte(files, calibrationPath, calibration, report)) ||
            (entry.hasTarget && !readAnalyte(files, targetPath, target, report))) {
            return kFitRefused;
        }
        const DilutionTable* used = haveDilutions ? &dilutions : nullptr;
        DilutionTable described;
        if (!haveDilutions) {
            described = dilutionsFromDescriptions(target.rows);
            if (!described.byId.empty() || !described.unreadable.empty()) {
                used = &described;
            }
        }
        reviewDilutions(target, haveDilutions ? dilutionsPath : targetPath, used, haveDilutions, review, notes);
        if (!entry.hasTarget) {
            notes.push_back({FitNote::Kind::Warning, calibrationPath, 0,
                             "there is no " + targetFileName(entry.analyte) + ": only the standards are back-fitted"});
        }
        const auto givenCurve = given.byAnalyte.find(entry.analyte);
        AnalyteFile controls = controlsOf(wells, entry.analyte, fiPath);
        std::size_t withoutDilution = 0;
        results.push_back(analyzeAnalyte(entry.analyte, entry.hasCalibration ? &calibration : nullptr,
                                         entry.hasTarget ? &target : nullptr, &controls,
                                         givenCurve == given.byAnalyte.end() ? nullptr : &givenCurve->second, used,
                                         settings.choices, notes, withoutDilution));
        targetsWithoutDilution += withoutDilution;
        if (used == nullptr && !review.describedIds.empty()) {
            // A later analyte whose Descriptions give no dilution, in a run
            // where others' do: its targets count as taken as 1.
            for (const MeasuredRow& row : results.back().target.rows) {
                targetsWithoutDilution += row.values.size();
            }
        }
        checkAnalyte(results.back(), wells, controlRanges, thresholds);
    }
    if (haveDilutions && targetsWithoutDilution != 0) {
        notes.push_back({FitNote::Kind::Warning, dilutionsPath, 0,
                         plural(targetsWithoutDilution, "target value") +
                             " belong to IDs that this table does not list: their dilution is taken as 1"});
    }
    finishDilutionReview(review, dilutionsPath, notes);
    if (!haveDilutions) {
        const std::string none = std::string("no ") + kDilutionsFileName + " in " + folderLabel(settings.inputFolder) +
                                 " and no --dilutions: ";
        if (review.describedIds.empty()) {
            notes[dilutionNote].text = none + "every dilution is taken as 1";
        } else {
            notes[dilutionNote].text =
                none + "the dilutions of " + plural(review.describedIds.size(), "target") +
                " are taken from their Description (" + review.example + ")" +
                (targetsWithoutDilution == 0
                     ? std::string()
                     : "; " + plural(targetsWithoutDilution, "other target value") + " are taken as undiluted (1)");
        }
    }

    // A report left from an earlier run would now sit beside tables it does
    // not describe.
    if (!settings.writeReport && files.exists(pathInFolder(settings.outputFolder, kReportFileName))) {
        notes.push_back({FitNote::Kind::Note, pathInFolder(settings.outputFolder, kReportFileName), 0,
                         "left as it was by --no-report: it and the curve pictures are from an earlier run, not "
                         "from these tables"});
    }
    // A folder named by -o that is not there yet is made, as late as this
    // so that a run refused for its inputs leaves nothing behind.
    if (settings.outputFolderGiven && !settings.outputFolder.empty() && !files.exists(settings.outputFolder)) {
        const Status made = files.createFolder(settings.outputFolder);
        if (!made.ok()) {
            report.explain(settings.outputFolder, "cannot make the folder: " + made.reason());
            return kFitRefused;
        }
    }
    // Every name is checked before the first file is written, so that an
    // analyte that cannot name its picture stops the run before it writes.
    std::vector<std::string> written = {kCurvesFileName,  kConcentrationsFileName,
                                        kResultsFileName, kWideResultsFileName,
                                        kQcFileName,      kWorkbookFileName};
    if (settings.writeReport) {
        written.push_back(kReportFileName);
    }
    const std::size_t tables = written.size();
    for (std::size_t at = 0; settings.writeReport && at < results.size(); ++at) {
        written.push_back(results[at].analyte + kCurveSvgSuffix);
    }
    for (const std::string& name : written) {
        const Status usable = files.checkOutputName(settings.outputFolder, name);
        if (!usable.ok()) {
            report.explain(pathInFolder(settings.outputFolder, name), "cannot write it: " + usable.reason());
            return kFitRefused;
        }
    }
    // Each picture is built once, for the report and for its own file.
    std::vector<std::string> pictures;
    pictures.reserve(results.size());
    for (std::size_t at = 0; settings.writeReport && at < results.size(); ++at) {
        pictures.push_back(curveSvg(results[at], curveAxisNames(plate.statistic, units, results[at].analyte)));
    }
    const ReportContext context{settings.choices, notes, wells, thresholds, units, plate};
    if (!writeResults(files, settings.outputFolder, results, pictures, context, settings.writeReport, report)) {
        return kFitRefused;
    }

    bool needsAPerson = false;
    for (const FitNote& note : notes) {
        explainNote(report, note);
        needsAPerson = needsAPerson || note.kind == FitNote::Kind::Warning;
    }
    const Counts counts = countResults(results);
    std::vector<std::string> shown;
    for (const std::string& name : written) {
        shown.push_back(pathInFolder(settings.outputFolder, name));
    }
    printSummary(console.out, settings, results, counts, units, shown, tables);
    const bool findings = settings.findingsNeedAPerson && counts.failedChecks != 0;
    return needsAPerson || findings || !counts.withoutCurve.empty() ? kFitNeedsAPerson : kFitDone;
}

}  // namespace luminex
