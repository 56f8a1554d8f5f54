#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "fit/curve_svg.h"
#include "fit/plate_qc.h"
#include "names/analyte_file_names.h"
#include "run/fit_job.h"

namespace luminex {

namespace {

// A per-analyte file that could not be read, said when the run stops.
struct ReadFailure {
    std::string path;
    AnalyteFileRead read;
};

void explainReadFailure(const ReadFailure& failure, const Reporter& report) {
    if (failure.read.line == 0) {
        report.explain(failure.path, failure.read.reason);
    } else {
        report.explain(failure.path, failure.read.line, failure.read.reason);
    }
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
// with what failed, when one cannot be read.
bool readAnalyteFiles(const FitSettings& settings, const FileSystem& files, const AnalyteOnDisk& entry,
                      AnalyteFile& calibration, AnalyteFile& target, ReadFailure& failure) {
    for (const auto& [has, path, file] :
         {std::tuple{entry.hasCalibration, pathInFolder(settings.inputFolder, calibrationFileName(entry.analyte)),
                     &calibration},
          std::tuple{entry.hasTarget, pathInFolder(settings.inputFolder, targetFileName(entry.analyte)), &target}}) {
        if (!has) {
            continue;
        }
        failure.read = readAnalyteFile(files, path, *file);
        if (failure.read.outcome != AnalyteFileRead::Outcome::Read) {
            failure.path = path;
            return false;
        }
    }
    return true;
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
            ReadFailure failure;
            if (!readAnalyteFiles(settings, files, entry, calibration, target, failure)) {
                explainReadFailure(failure, report);
                return false;
            }
        }
        const Status made = files.createFolder(settings.outputFolder);
        if (!made.ok()) {
            report.explain(settings.outputFolder, "cannot make the folder: " + made.reason());
            return false;
        }
    }
    for (const std::string& name : names) {
        const Status usable = files.checkOutputName(settings.outputFolder, name);
        if (!usable.ok()) {
            report.explain(pathInFolder(settings.outputFolder, name), "cannot write it: " + usable.reason());
            return false;
        }
    }
    return true;
}

// One analyte on its way: what the run knows of it in order (its files, the
// notes on its dilutions), then its result and its outputs made ready, on a
// thread of their own where there is one.
struct AnalyteInFlight {
    AnalyteOnDisk entry;
    AnalyteFile calibration;
    AnalyteFile target;
    AnalyteFile controls;
    DilutionTable described;  // from the targets' Descriptions, without a table
    const DilutionTable* used = nullptr;
    const GivenCurve* given = nullptr;
    std::vector<FitNote> notesBefore;  // the run's, about this analyte, before its fit's
    bool targetsUndiluted = false;     // its targets count as taken as 1
    // Made by analyze().
    AnalyteResult result;
    std::vector<FitNote> notes;
    std::size_t withoutDilution = 0;
    FitOutputs::Prepared outputs;
};

// The part of an analyte that follows the analytes before it: the dilutions
// it uses, and the notes on them. Runs in the analytes' order.
void dispatchAnalyte(FitJob& job, AnalyteInFlight& next) {
    const AnalyteOnDisk& entry = next.entry;
    const std::string calibrationPath = pathInFolder(job.settings.inputFolder, calibrationFileName(entry.analyte));
    const std::string targetPath = pathInFolder(job.settings.inputFolder, targetFileName(entry.analyte));
    next.used = job.haveDilutions ? &job.dilutions : nullptr;
    if (!job.haveDilutions) {
        next.described = dilutionsFromDescriptions(next.target.rows);
        if (!next.described.byId.empty() || !next.described.unreadable.empty()) {
            next.used = &next.described;
        }
    }
    reviewDilutions(next.target, job.haveDilutions ? job.dilutionsPath : targetPath, next.used, job.haveDilutions,
                    job.review, next.notesBefore);
    if (!entry.hasTarget) {
        next.notesBefore.push_back(
            {FitNote::Kind::Warning, calibrationPath, 0,
             "there is no " + targetFileName(entry.analyte) + ": only the standards are back-fitted"});
    }
    // A later analyte whose Descriptions give no dilution, in a run where
    // others' do: its targets count as taken as 1.
    next.targetsUndiluted = next.used == nullptr && !job.review.describedIds.empty();
    const auto givenCurve = job.given.byAnalyte.find(entry.analyte);
    next.given = givenCurve == job.given.byAnalyte.end() ? nullptr : &givenCurve->second;
    next.controls = controlsOf(job.wells, entry.analyte, job.fiPath);
}

// Fits and checks one analyte and makes its outputs ready: reads only what
// the job holds fixed while the analytes are fitted, so that several
// analytes may be analyzed at once.
void analyze(const FitJob& job, std::size_t index, AnalyteInFlight& next) {
    const AnalyteOnDisk& entry = next.entry;
    next.result = analyzeAnalyte(entry.analyte, entry.hasCalibration ? &next.calibration : nullptr,
                                 entry.hasTarget ? &next.target : nullptr, &next.controls, next.given, next.used,
                                 job.settings.choices, next.notes, next.withoutDilution);
    checkAnalyte(next.result, job.wells, job.controlRanges, job.thresholds);
    next.outputs =
        job.outputs->prepare(index, next.result, curveAxisNames(job.plate.statistic, job.units, next.result.analyte));
}

// Writes an analyzed analyte, in the analytes' order; false, after saying
// why, when its outputs cannot be written.
bool writeAnalyte(FitJob& job, AnalyteInFlight& done, const Reporter& report) {
    job.notes.insert(job.notes.end(), done.notesBefore.begin(), done.notesBefore.end());
    job.notes.insert(job.notes.end(), done.notes.begin(), done.notes.end());
    job.targetsWithoutDilution += done.withoutDilution;
    if (done.targetsUndiluted && done.result.target) {
        for (const MeasuredRow& row : done.result.target->rows) {
            job.targetsWithoutDilution += row.values.size();
        }
    }
    std::string failedPath;
    std::string reason;
    if (!job.outputs->add(done.result, std::move(done.outputs), failedPath, reason)) {
        report.explain(failedPath, reason);
        return false;
    }
    countResult(job.counts, done.result, job.units);
    return true;
}

// How many analytes are analyzed at once: one per core, a few at most (the
// writing in order is the rest of the work); one in the page.
std::size_t analytesAtOnce() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 1, 4);
#endif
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

// Each analyte in turn: read, fitted, checked, written, in order; the next
// few are fitted on threads of their own while one is written, so that
// only those few results are held at a time.
bool fitAnalytesStage(FitJob& job, const Reporter& report) {
    const std::size_t atOnce = analytesAtOnce();
    std::deque<std::pair<std::unique_ptr<AnalyteInFlight>, std::future<void>>> inFlight;
    const auto writeOldest = [&]() {
        auto [oldest, analyzed] = std::move(inFlight.front());
        inFlight.pop_front();
        analyzed.get();
        return writeAnalyte(job, *oldest, report);
    };
    // After a failure the ones still being analyzed are waited for, not
    // written.
    const auto dropAll = [&]() {
        for (auto& [analyte, analyzed] : inFlight) {
            analyzed.wait();
        }
        inFlight.clear();
    };
    const auto writeAll = [&]() {
        while (!inFlight.empty()) {
            if (!writeOldest()) {
                dropAll();
                return false;
            }
        }
        return true;
    };
    for (std::size_t index = 0; index < job.analytes.size(); ++index) {
        auto next = std::make_unique<AnalyteInFlight>();
        next->entry = job.analytes[index];
        ReadFailure failure;
        if (!readAnalyteFiles(job.settings, job.files, next->entry, next->calibration, next->target, failure)) {
            // The analytes before it are written first, as they came.
            if (writeAll()) {
                explainReadFailure(failure, report);
            }
            return false;
        }
        dispatchAnalyte(job, *next);
        AnalyteInFlight& analyzing = *next;
        std::future<void> analyzed;
        if (atOnce > 1) {
            try {
                analyzed =
                    std::async(std::launch::async, [&job, index, &analyzing]() { analyze(job, index, analyzing); });
            } catch (const std::system_error&) {
                // no thread: analyzed below, in turn
            }
        }
        if (!analyzed.valid()) {
            analyze(job, index, analyzing);
            analyzed = std::async(std::launch::deferred, []() {});
        }
        inFlight.emplace_back(std::move(next), std::move(analyzed));
        if (inFlight.size() >= atOnce && !writeOldest()) {
            dropAll();
            return false;
        }
    }
    return writeAll();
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
