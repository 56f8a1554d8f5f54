#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "fit/tab_table.h"
#include "names/analyte_file_names.h"
#include "names/file_name_key.h"
#include "numbers/number_text.h"
#include "run/fit_job.h"

namespace luminex {

namespace {

constexpr const char* kFiFileName = "fi.txt";
constexpr const char* kCountsFileName = "counts.txt";
constexpr const char* kControlsFileName = "controls.txt";
constexpr const char* kConcentrationFileName = "exp_conc.txt";
constexpr const char* kPlateFileName = "plate.txt";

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
    const Status read = readTabTable(files, path, table);
    if (!read.ok()) {
        report.explain(path, read);
    }
    return read.ok();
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

// The analytes of the run; false, after saying why, when there is none to
// fit or their names cannot all be used.
bool findAnalytesStage(FitJob& job, const Reporter& report) {
    const FitSettings& settings = job.settings;
    const FileSystem& files = job.files;

    std::vector<std::string> names;
    const Status listed = files.listFolder(settings.inputFolder, names);
    if (!listed.ok()) {
        report.explain(folderLabel(settings.inputFolder), "cannot list the folder: " + listed.reason());
        return false;
    }
    std::vector<AnalyteOnDisk>& analytes = job.analytes;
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
bool readDilutionsStage(FitJob& job, const Reporter& report) {
    const FitSettings& settings = job.settings;
    const FileSystem& files = job.files;

    std::string& path = job.dilutionsPath;
    path = settings.dilutionsFile;
    if (path.empty() && files.exists(pathInFolder(settings.inputFolder, kDilutionsFileName))) {
        path = pathInFolder(settings.inputFolder, kDilutionsFileName);
    }
    if (!path.empty()) {
        TabTable table;
        if (!readWholeTable(files, path, table, report)) {
            return false;
        }
        const Status taken = dilutionsFromTable(table, job.dilutions);
        if (!taken.ok()) {
            report.explain(path, taken);
            return false;
        }
        job.haveDilutions = true;
    }
    // Without a table the note says where the dilutions came from, once the
    // target files have been read; it keeps its place among the notes.
    job.dilutionNote = job.notes.size();
    if (!job.haveDilutions) {
        job.notes.push_back({FitNote::Kind::Note, "", 0, ""});
    }
    return true;
}

// The curves of --curves, with a note for each one not used.
bool readGivenCurvesStage(FitJob& job, const Reporter& report) {
    const FitSettings& settings = job.settings;
    const FileSystem& files = job.files;

    if (!settings.choices.useGivenCurves) {
        return true;
    }
    TabTable table;
    if (!readWholeTable(files, settings.curvesFile, table, report)) {
        return false;
    }
    const Status taken = givenCurvesFromTable(table, job.given);
    if (!taken.ok()) {
        report.explain(settings.curvesFile, taken);
        return false;
    }
    for (const auto& [analyte, curve] : job.given.byAnalyte) {
        const std::string& name = analyte;
        if (std::none_of(job.analytes.begin(), job.analytes.end(),
                         [&](const AnalyteOnDisk& onDisk) { return onDisk.analyte == name; }) &&
            settings.analytes.empty()) {
            job.notes.push_back({FitNote::Kind::Note, settings.curvesFile, curve.line,
                                 "the curve of " + quoted(analyte) + " is not used: " +
                                     folderLabel(settings.inputFolder) + " holds no file of that analyte"});
        }
    }
    for (const GivenCurves::Unusable& row : job.given.unusable) {
        job.notes.push_back({FitNote::Kind::Note, settings.curvesFile, row.line,
                             "no curve of " + quoted(row.analyte) + " taken: " + row.reason});
    }
    return true;
}

// The plate's own tables, for its checks: each one read when it is there,
// or when named.
bool readPlateTablesStage(FitJob& job, const Reporter& report) {
    const FitSettings& settings = job.settings;
    const FileSystem& files = job.files;

    const auto tableOf = [&](const std::string& named, const char* defaultName) {
        if (!named.empty()) {
            return named;
        }
        const std::string path = pathInFolder(settings.inputFolder, defaultName);
        return files.exists(path) ? path : std::string();
    };
    job.fiPath = tableOf(settings.fiFile, kFiFileName);
    const std::string countsPath = tableOf(settings.countsFile, kCountsFileName);
    const std::string controlsPath = tableOf(settings.controlsFile, kControlsFileName);
    const std::string& fiPath = job.fiPath;
    for (const auto& [path, add] :
         {std::pair{&fiPath, &PlateWells::addValues}, {&countsPath, &PlateWells::addCounts}}) {
        if (path->empty()) {
            continue;
        }
        TabTable table;
        if (!readWholeTable(files, *path, table, report)) {
            return false;
        }
        const Status taken = (job.wells.*add)(table);
        if (!taken.ok()) {
            report.explain(*path, taken);
            return false;
        }
    }
    if (!controlsPath.empty()) {
        TabTable table;
        if (!readWholeTable(files, controlsPath, table, report)) {
            return false;
        }
        const Status taken = controlRangesFromTable(table, job.controlRanges);
        if (!taken.ok()) {
            report.explain(controlsPath, taken);
            return false;
        }
        noteRangesThatAreNone(job.controlRanges, controlsPath, job.notes);
    }
    job.thresholds = settings.thresholds;
    job.thresholds.recoveryLow = settings.choices.recovery.low;
    job.thresholds.recoveryHigh = settings.choices.recovery.high;
    return true;
}

// What names the plate and its units: the units row of the expected
// concentration file (only to name relative units: the fit does not depend
// on it) and plate.txt, which names the plate and the statistic the tables
// hold, in the report and qc.txt. Neither refuses a run.
bool describePlateStage(FitJob& job, const Reporter&) {
    const FitSettings& settings = job.settings;
    const FileSystem& files = job.files;

    const std::string concentrationPath = pathInFolder(settings.inputFolder, kConcentrationFileName);
    if (files.exists(concentrationPath)) {
        TabTable table;
        const Status read = readTabTable(files, concentrationPath, table);
        if (read.ok()) {
            job.units = unitsFromConcentrationTable(table);
        } else {
            job.notes.push_back({FitNote::Kind::Note, concentrationPath, read.line(),
                                 read.reason() + ": the units of its units row are not shown"});
        }
    }
    PlateDescription& plate = job.plate;
    const std::string platePath = pathInFolder(settings.inputFolder, kPlateFileName);
    if (files.exists(platePath)) {
        TabTable table;
        const Status read = readTabTable(files, platePath, table);
        const Status taken = read.ok() ? plateDescriptionFromTable(table, plate) : read;
        if (!taken.ok()) {
            plate = PlateDescription();
            job.notes.push_back(
                {FitNote::Kind::Note, platePath, taken.line(),
                 taken.reason() + ": the report does not name the plate, and qc.txt names readings FI"});
        }
    }
    // Values read off a curve fitted on another statistic are off by the
    // difference between the two, without a sign in the numbers.
    const std::string& tablesStatistic = plate.statistic;
    if (!settings.choices.useGivenCurves || tablesStatistic.empty()) {
        return true;
    }
    std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> differing;  // analyte, line
    for (const auto& [analyte, curve] : job.given.byAnalyte) {
        if (!curve.statistic.empty() && curve.statistic != tablesStatistic) {
            differing[curve.statistic].emplace_back(analyte, curve.line);
        }
    }
    for (const auto& [statistic, curves] : differing) {
        const bool one = curves.size() == 1;
        job.notes.push_back(
            {FitNote::Kind::Warning, settings.curvesFile, one ? curves.front().second : 0,
             (one ? "the curve of " + quoted(curves.front().first) + " was"
                  : plural(curves.size(), "curve") + " were") +
                 " fitted on " + quoted(statistic) + " (its Statistic), but the tables hold " +
                 quoted(tablesStatistic) + " (the Statistic of " + platePath + "): " + (one ? "its" : "their") +
                 " concentrations are off; import the export again with --statistic " + quoted(statistic)});
    }
    return true;
}

}  // namespace luminex
