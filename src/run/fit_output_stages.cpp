#include <memory>
#include <utility>

#include "fit/curve_svg.h"
#include "fit/plate_qc.h"
#include "names/analyte_file_names.h"
#include "run/fit_job.h"

namespace luminex {

namespace {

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

// The names the run writes: the tables (and the report) first, then each
// analyte's picture.
std::vector<std::string> outputNames(const FitJob& job, std::size_t& tables) {
    const FitSettings& settings = job.settings;
    std::vector<std::string> written = {kCurvesFileName,  kConcentrationsFileName,
                                        kResultsFileName, kWideResultsFileName,
                                        kQcFileName,      kWorkbookFileName};
    if (settings.writeReport) {
        written.push_back(kReportFileName);
    }
    tables = written.size();
    for (std::size_t at = 0; settings.writeReport && at < job.analytes.size(); ++at) {
        written.push_back(job.analytes[at].analyte + kCurveSvgSuffix);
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
bool prepareOutputFolder(const FitJob& job, const std::vector<std::string>& names, const Reporter& report) {
    const FitSettings& settings = job.settings;
    const FileSystem& files = job.files;
    if (settings.outputFolderGiven && !settings.outputFolder.empty() && !files.exists(settings.outputFolder)) {
        for (const AnalyteOnDisk& entry : job.analytes) {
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
AnalyteResult analyzeOne(FitJob& job, const AnalyteOnDisk& entry, AnalyteFile& calibration, AnalyteFile& target) {
    const FitSettings& settings = job.settings;
    const std::string calibrationPath = pathInFolder(settings.inputFolder, calibrationFileName(entry.analyte));
    const std::string targetPath = pathInFolder(settings.inputFolder, targetFileName(entry.analyte));
    const DilutionTable* used = job.haveDilutions ? &job.dilutions : nullptr;
    DilutionTable described;
    if (!job.haveDilutions) {
        described = dilutionsFromDescriptions(target.rows);
        if (!described.byId.empty() || !described.unreadable.empty()) {
            used = &described;
        }
    }
    reviewDilutions(target, job.haveDilutions ? job.dilutionsPath : targetPath, used, job.haveDilutions, job.review,
                    job.notes);
    if (!entry.hasTarget) {
        job.notes.push_back({FitNote::Kind::Warning, calibrationPath, 0,
                             "there is no " + targetFileName(entry.analyte) + ": only the standards are back-fitted"});
    }
    const auto givenCurve = job.given.byAnalyte.find(entry.analyte);
    AnalyteFile controls = controlsOf(job.wells, entry.analyte, job.fiPath);
    std::size_t withoutDilution = 0;
    AnalyteResult result = analyzeAnalyte(entry.analyte, entry.hasCalibration ? &calibration : nullptr,
                                          entry.hasTarget ? &target : nullptr, &controls,
                                          givenCurve == job.given.byAnalyte.end() ? nullptr : &givenCurve->second, used,
                                          settings.choices, job.notes, withoutDilution);
    job.targetsWithoutDilution += withoutDilution;
    if (used == nullptr && !job.review.describedIds.empty()) {
        // A later analyte whose Descriptions give no dilution, in a run
        // where others' do: its targets count as taken as 1.
        for (const MeasuredRow& row : result.target.rows) {
            job.targetsWithoutDilution += row.values.size();
        }
    }
    checkAnalyte(result, job.wells, job.controlRanges, job.thresholds);
    return result;
}

}  // namespace

bool prepareOutputStage(FitJob& job, const Reporter& report) {
    job.names = outputNames(job, job.tables);
    return prepareOutputFolder(job, job.names, report);
}

bool openOutputsStage(FitJob& job, const Reporter& report) {
    job.context = std::make_unique<ReportContext>(
        ReportContext{job.settings.choices, job.notes, job.wells, job.thresholds, job.units, job.plate});
    std::vector<std::string> analytes;
    for (const AnalyteOnDisk& entry : job.analytes) {
        analytes.push_back(entry.analyte);
    }
    job.outputs = std::make_unique<FitOutputs>(job.files, job.settings.outputFolder, std::move(analytes), *job.context,
                                               job.settings.writeReport);
    std::string failedPath;
    std::string reason;
    if (!job.outputs->open(failedPath, reason)) {
        report.explain(failedPath, reason);
        return false;
    }
    return true;
}

// Each analyte in turn: read, fitted, checked, written; only one analyte's
// result is held at a time.
bool fitAnalytesStage(FitJob& job, const Reporter& report) {
    for (const AnalyteOnDisk& entry : job.analytes) {
        AnalyteFile calibration;
        AnalyteFile target;
        if (!readAnalyteFiles(job.settings, job.files, entry, calibration, target, report)) {
            return false;
        }
        const AnalyteResult result = analyzeOne(job, entry, calibration, target);
        std::string failedPath;
        std::string reason;
        if (!job.outputs->add(result, curveAxisNames(job.plate.statistic, job.units, result.analyte), failedPath,
                              reason)) {
            report.explain(failedPath, reason);
            return false;
        }
        countResult(job.counts, result, job.units);
    }
    return true;
}

// The notes that only the whole run can give: the dilutions' source and the
// IDs no table listed, and a report left from an earlier run.
bool noteRunStage(FitJob& job, const Reporter&) {
    const FitSettings& settings = job.settings;
    const FileSystem& files = job.files;
    std::vector<FitNote>& notes = job.notes;
    if (job.haveDilutions && job.targetsWithoutDilution != 0) {
        notes.push_back({FitNote::Kind::Warning, job.dilutionsPath, 0,
                         plural(job.targetsWithoutDilution, "target value") +
                             " belong to IDs that this table does not list: their dilution is taken as 1"});
    }
    finishDilutionReview(job.review, job.dilutionsPath, notes);
    if (!job.haveDilutions) {
        const std::string none = std::string("no ") + kDilutionsFileName + " in " + folderLabel(settings.inputFolder) +
                                 " and no --dilutions: ";
        const DilutionReview& review = job.review;
        if (review.describedIds.empty()) {
            notes[job.dilutionNote].text = none + "every dilution is taken as 1";
        } else {
            notes[job.dilutionNote].text =
                none + "the dilutions of " + plural(review.describedIds.size(), "target") +
                " are taken from their Description (" + review.example + ")" +
                (job.targetsWithoutDilution == 0
                     ? std::string()
                     : "; " + plural(job.targetsWithoutDilution, "other target value") + " are taken as undiluted (1)");
        }
    }
    // A report left from an earlier run would now sit beside tables it does
    // not describe.
    if (!settings.writeReport && files.exists(pathInFolder(settings.outputFolder, kReportFileName))) {
        notes.push_back({FitNote::Kind::Note, pathInFolder(settings.outputFolder, kReportFileName), 0,
                         "left as it was by --no-report: it and the curve pictures are from an earlier run, not "
                         "from these tables"});
    }
    return true;
}

// Puts the files in place as one set; false, after saying why and what each
// name holds now, when it could not be.
bool commitOutputsStage(FitJob& job, const Reporter& report) {
    std::vector<std::pair<std::string, std::string>> warnings;
    std::string failedPath;
    std::string reason;
    const bool committed = job.outputs->commit(warnings, failedPath, reason);
    for (const auto& [path, text] : warnings) {
        path.empty() ? report.explain(text) : report.explain(path, text);
    }
    if (!committed) {
        report.explain(failedPath, reason);
    }
    return committed;
}

}  // namespace luminex
