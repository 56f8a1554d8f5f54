#include "study/study_run.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "io/output_file_set.h"
#include "io/removed_entry.h"
#include "numbers/number_text.h"
#include "report/reporter.h"
#include "study/ending_signal.h"
#include "study/export_files.h"
#include "study/long_table.h"
#include "study/parallel_plates.h"
#include "study/plate_metrics.h"
#include "study/plate_order.h"
#include "study/plate_probe.h"
#include "study/stage_log.h"
#include "study/study_report.h"
#include "study/study_tables.h"
#include "study/study_workbook.h"

namespace luminex {

namespace {

// The names of the study's own output, in the order its set lists them:
// its tables, then the folder of its plates.
const char* const kStudyNames[] = {"study.txt",     "results_wide.txt", "study.xlsx", "levey_jennings.txt",
                                   "guide_set.txt", "plates.txt",       "study.html", "plates"};

// Adds `name` holding `text` to `set`, written and synced now so that its
// text need not be held; false, explained, when it cannot.
bool addWhole(OutputFileSet& set, const std::string& folder, const std::string& name, const std::string& text,
              const Reporter& report) {
    OutputFile* file = nullptr;
    Status status = set.open(folder, name, file);
    if (status.ok()) {
        file->append(text);
        status = set.finish(*file);
    }
    if (!status.ok()) {
        report.explain(pathInFolder(folder, name),
                       "cannot write it: " + status.reason() + "; no file was replaced: each is as it was before");
    }
    return status.ok();
}

// The folder the plates are staged in until the study's set takes it as
// plates/: removed with what it holds unless the set took it.
class StagedPlates {
public:
    explicit StagedPlates(const FileSystem& files) : files_(files) {}
    StagedPlates(const StagedPlates&) = delete;
    StagedPlates& operator=(const StagedPlates&) = delete;
    ~StagedPlates() {
        if (!path_.empty()) {
            removeEntry(files_, path_);
        }
    }
    Status make(const std::string& folder) { return createTemporaryFolder(files_, folder, path_); }
    const std::string& path() const { return path_; }
    // Its name in its folder, handed to the set that now owns it.
    std::string release() {
        const std::string name = path_.substr(path_.find_last_of("/\\") + 1);
        path_.clear();
        return name;
    }

private:
    const FileSystem& files_;
    std::string path_;
};

// Without --force a study writes over no earlier one: true, explained by
// the first name of the study's output that the output folder holds.
bool earlierStudyThere(const FileSystem& files, const std::string& folder, const Reporter& report) {
    for (const char* name : kStudyNames) {
        const std::string path = pathInFolder(folder, name);
        if (files.exists(path)) {
            report.explain(path,
                           "is there already, from an earlier study; give --force to replace that study "
                           "as a whole");
            return true;
        }
    }
    return false;
}

// What the study keeps of a plate's results once its fit is done: the
// values themselves are read again, plate by plate, for the long table.
struct PlateSummary {
    std::vector<PlateMetric> metrics;
    std::set<std::string> samples;  // the targets' sample keys
    std::string unread;             // why its results could not be read
};

// Reads the plate's results, when its fit wrote them, into `plate` (its
// curves and findings) and `summary`.
void summarise(const FileSystem& files, StudyPlate& plate, PlateSummary& summary) {
    if (plate.outcome.fitStatus < 0 || plate.outcome.fitStatus == kFitRefused) {
        return;
    }
    PlateResults results;
    if (const Status read = readPlateResults(files, plate.folder, results); !read.ok()) {
        summary.unread =
            replacedEverywhere(read.reason(), pathInFolder(plate.folder, ""), pathInFolder(plate.shownFolder, ""));
        return;
    }
    plate.hasResults = true;
    plate.curves = results.curves;
    plate.failedChecks = results.failedChecks;
    plate.warnings = results.warnings;
    for (const PlateValue& v : results.values) {
        if (v.role == "target") {
            summary.samples.insert(sampleKey(v));
        }
    }
    summary.metrics = plateMetrics(results);
}

// Why a plate whose stage ended in status 2 needs a person, even when the
// study accepts it: the stage's first warning, else its failed checks, else
// its log.
std::string lookText(const StudyPlate& plate) {
    const PlateOutcome& outcome = plate.outcome;
    const char separator = pathInFolder("a", "b")[1];
    const std::string folder = "plates/" + plate.folder.substr(plate.folder.find_last_of(separator) + 1) + "/";
    std::string text = "warning: the plate " + quoted(plate.name) + " needs a person to look: its " +
                       outcome.lookStage + " ended in status 2";
    if (!outcome.lookWarning.empty()) {
        return text + ", first with \"" + outcome.lookWarning + "\" (see " + folder + outcome.lookLog + ")";
    }
    std::size_t failed = 0;
    for (const auto& [analyte, count] : plate.failedChecks) {
        failed += count;
    }
    if (outcome.lookStage == "fit" && failed != 0) {
        return text + ": " + std::to_string(failed) + (failed == 1 ? " check" : " checks") + " failed (see " + folder +
               "qc.txt)";
    }
    return text + " (see " + folder + outcome.lookLog + ")";
}

std::string statusWord(int status) { return status < 0 ? "not run" : std::to_string(status); }

// The line a plate gets on the study's standard output.
std::string plateLine(const StudyPlate& plate, std::size_t number, std::size_t count) {
    std::string line = "plate " + std::to_string(number) + " of " + std::to_string(count) + "  " + plate.name;
    if (!plate.run.empty()) {
        line += "  " + plate.run;
    }
    const PlateOutcome& outcome = plate.outcome;
    if (!outcome.reason.empty()) {
        return line + "  " + outcome.reason;
    }
    return line + "  import " + statusWord(outcome.importStatus) + ", convert " + statusWord(outcome.convertStatus) +
           ", fit " + statusWord(outcome.fitStatus);
}

// Which plates give the guide: those named, the first N, or every one.
std::vector<bool> guidePlates(const StudySettings& settings, const StudyData& study, const Reporter& report,
                              bool& needsAPerson) {
    std::vector<bool> inGuide(study.plates.size(), false);
    if (!settings.guideSetPlates.empty()) {
        for (const std::string& name : settings.guideSetPlates) {
            bool found = false;
            for (std::size_t k = 0; k < study.plates.size(); ++k) {
                if (study.plates[k].name == name) {
                    inGuide[k] = true;
                    found = true;
                }
            }
            if (!found) {
                report.explain("warning: --guide-set-plates names the plate " + quoted(name) +
                               ", which the study has not");
                needsAPerson = true;
            }
        }
    } else {
        const std::size_t first = settings.guidePlates == 0 ? study.plates.size() : settings.guidePlates;
        for (std::size_t k = 0; k < study.plates.size() && k < first; ++k) {
            inGuide[k] = true;
        }
    }
    return inGuide;
}

// A guide of the study's own plates judges those plates too, and a point
// in a guide of n points lies at most (n - 1)/sqrt(n) SD from its mean:
// under 3 SD up to 10 plates, where 1-3s cannot break on them. Said, since
// a check that cannot fail would otherwise pass in silence.
void noteNarrowGuide(const std::vector<GuideEntry>& guides, const Reporter& report) {
    std::size_t most = 0;
    for (const GuideEntry& guide : guides) {
        most = std::max(most, guide.plates);
    }
    if (most >= 2 && most <= 10) {
        report.explain("note: the guide is " + std::to_string(most) +
                       " plates of this study, which it judges too: a plate in it lies at most (n - 1)/sqrt(n) SD "
                       "from its mean for n plates, under 3 SD for 10 or fewer, so 1-3s cannot break on them (an "
                       "earlier study's guide, --guide-set FILE, can)");
    }
}

// The plates' verdicts per analyte: the plate rule of the fit, and the
// rules broken on a control that reject a run (1-3s, 2-2s, R-4s).
void judgePlates(StudyData& study) {
    constexpr unsigned kSendsBack = kRule1_3s | kRule2_2s | kRuleR_4s;
    // The broken rules of each plate and analyte, in the series' order.
    std::map<std::pair<std::size_t, std::string>, std::vector<std::pair<const ChartSeries*, unsigned>>> broken;
    for (const ChartSeries& series : study.series) {
        for (const ChartPoint& point : series.points) {
            if (point.rules != 0) {
                broken[{point.plate, series.analyte}].emplace_back(&series, point.rules);
            }
        }
    }
    for (std::size_t p = 0; p < study.plates.size(); ++p) {
        const StudyPlate& plate = study.plates[p];
        if (!plate.hasResults) {
            PlateVerdict verdict{p, std::string(), std::string(), true, plate.outcome.reason};
            study.verdicts.push_back(verdict);
            continue;
        }
        for (const PlateCurve& curve : plate.curves) {
            PlateVerdict verdict{p, curve.analyte, std::string(), false, std::string()};
            std::vector<std::string> why;
            if (curve.cell("Outcome") != "fitted" && curve.cell("Outcome") != "given") {
                // No concentrations: a plate that is to be looked at again.
                verdict.repeat = true;
                why.push_back("no curve (" + curve.cell("Outcome") + ")");
            }
            if (curve.cell("Plate") == "repeat") {
                verdict.repeat = true;
                why.push_back("the plate rule (bead counts)");
            }
            const auto found = broken.find({p, curve.analyte});
            if (found != broken.end()) {
                for (const auto& [series, rules] : found->second) {
                    verdict.rules += (verdict.rules.empty() ? "" : "; ") + series->metric + " " + ruleNames(rules);
                    if (series->source == MetricSource::Control && (rules & kSendsBack) != 0) {
                        verdict.repeat = true;
                        why.push_back(series->metric + " " + ruleNames(rules & kSendsBack));
                    }
                }
            }
            for (const std::string& reason : why) {
                verdict.why += (verdict.why.empty() ? "" : "; ") + reason;
            }
            study.verdicts.push_back(std::move(verdict));
        }
    }
}

}  // namespace

int runStudy(const StudySettings& settings, const std::string& programName, Console& console, const FileSystem& files,
             const StudyProgress& progress) {
    const Reporter report(console, programName);
    const auto say = [&progress](StudyStep::Kind kind, std::size_t number, std::size_t count, const std::string& name) {
        if (progress) {
            progress(StudyStep{kind, number, count, name});
        }
    };
    bool needsAPerson = false;
    const std::vector<std::string> exports = findExports(files, settings.exports);
    if (exports.empty()) {
        report.explain("no export found in " + quoted(settings.exports.empty() ? "" : settings.exports[0]) +
                       ": a folder of exports holds .csv, .xls, .xlsx or .xml files");
        return kStudyRefused;
    }
    std::vector<GuideEntry> givenGuide;
    if (!settings.guideSetFile.empty()) {
        if (const Status read = readGuideSet(files, settings.guideSetFile, givenGuide); !read.ok()) {
            report.explain(settings.guideSetFile, read);
            return kStudyRefused;
        }
    }
    const std::string platesFolder = pathInFolder(settings.outputFolder, "plates");
    if (const Status made = files.createFolder(settings.outputFolder); !made.ok()) {
        report.explain(settings.outputFolder, "cannot make the folder: " + made.reason());
        return kStudyRefused;
    }
    if (!settings.import.force && earlierStudyThere(files, settings.outputFolder, report)) {
        return kStudyRefused;
    }
    // The plates are run into a folder of their own, which takes the name
    // plates/ with the study's tables as one set: the output folder holds
    // the whole earlier study or the whole new one, whatever ends the run.
    const StudyWindow window;
    StagedPlates staged(files);
    if (!window.open()) {
        return kStudyRefused;
    }
    if (const Status made = staged.make(settings.outputFolder); !made.ok()) {
        report.explain(platesFolder, "cannot make the folder: " + made.reason());
        return kStudyRefused;
    }

    // What each export says of its plate, to name and order the plates.
    std::vector<PlateProbe> probes(exports.size());
    forEachPlate(exports.size(), settings.jobs, [&](std::size_t k) {
        say(StudyStep::Kind::Reading, k + 1, exports.size(), exports[k]);
        try {
            probes[k] = probePlate(settings.import, exports[k], files);
        } catch (const std::bad_alloc&) {
            probes[k].reason = "out of memory while reading the export";
        }
    });
    std::vector<PlateKey> keys;
    for (std::size_t k = 0; k < exports.size(); ++k) {
        keys.push_back({probes[k].name, probes[k].run, exports[k]});
    }
    const std::vector<std::size_t> order = platesInRunOrder(keys);
    std::vector<PlateKey> ordered;
    for (const std::size_t k : order) {
        ordered.push_back(keys[k]);
    }
    std::vector<std::string> folders;
    const std::vector<std::string> renamed = makeNamesUnique(ordered, folders);

    StudyData study;
    study.plates.resize(ordered.size());
    for (std::size_t p = 0; p < ordered.size(); ++p) {
        StudyPlate& plate = study.plates[p];
        plate.name = ordered[p].name;
        plate.run = ordered[p].run;
        plate.exportPath = ordered[p].exportName;
        plate.folder = pathInFolder(staged.path(), folders[p]);
        plate.shownFolder = pathInFolder(platesFolder, folders[p]);
        if (!renamed[p].empty()) {
            report.explain(plate.exportPath, "note: " + renamed[p]);
        }
        const PlateProbe& probe = probes[order[p]];
        if (!probe.imported) {
            plate.outcome.reason = "not imported: " + probe.reason;
        }
    }

    std::vector<PlateSummary> summaries(study.plates.size());
    forEachPlate(study.plates.size(), settings.jobs, [&](std::size_t p) {
        StudyPlate& plate = study.plates[p];
        if (!plate.outcome.reason.empty()) {
            return;
        }
        say(StudyStep::Kind::Running, p + 1, study.plates.size(), plate.name);
        try {
            plate.outcome = runPlate(settings, plate.exportPath, plate.folder, plate.shownFolder, files);
            summarise(files, plate, summaries[p]);
        } catch (const std::bad_alloc&) {
            plate.outcome.reason = "out of memory: the plate is too large for this computer with " +
                                   std::to_string(threadsFor(settings.jobs)) + " plates at once";
        }
    });

    if (StudyWindow::signalCame()) {
        return kStudyRefused;  // the staged plates are removed, and the signal ends the run
    }

    // The plates' summaries, in run order.
    std::vector<std::vector<PlateMetric>> metrics(study.plates.size());
    std::set<std::string> analytesSeen;
    std::map<std::string, std::vector<std::size_t>> platesOfSample;
    std::size_t fitted = 0;
    for (std::size_t p = 0; p < study.plates.size(); ++p) {
        StudyPlate& plate = study.plates[p];
        PlateSummary& summary = summaries[p];
        if (!summary.unread.empty()) {
            plate.outcome.reason = "results not read: " + summary.unread;
        }
        console.out << plateLine(plate, p + 1, study.plates.size()) << '\n';
        const PlateOutcome& outcome = plate.outcome;
        if (!outcome.reason.empty()) {
            report.explain(plate.exportPath,
                           "warning: the plate " + quoted(plate.name) + " is left out: " + outcome.reason);
        }
        if (!outcome.reason.empty() || outcome.importStatus != 0 || outcome.convertStatus != 0 ||
            outcome.fitStatus != 0) {
            needsAPerson = true;
        }
        if (outcome.reason.empty() && !outcome.lookStage.empty()) {
            report.explain(plate.exportPath, lookText(plate));
        }
        if (!plate.hasResults) {
            continue;
        }
        ++fitted;
        for (const PlateCurve& curve : plate.curves) {
            if (analytesSeen.insert(curve.analyte).second) {
                study.analytes.push_back(curve.analyte);
            }
        }
        for (const std::string& sample : summary.samples) {
            platesOfSample[sample].push_back(p);
        }
        metrics[p] = std::move(summary.metrics);
    }
    summaries.clear();

    // The plate-to-plate checks.
    say(StudyStep::Kind::Tables, 0, 0, std::string());
    study.series = collectSeries(metrics);
    study.guides = settings.guideSetFile.empty()
                       ? guideFromPlates(study.series, guidePlates(settings, study, report, needsAPerson))
                       : givenGuide;
    if (settings.guideSetFile.empty()) {
        noteNarrowGuide(study.guides, report);
    }
    judgeSeriesByGuide(study.series, study.guides, settings.rules);
    judgePlates(study);

    // The long table, plate by plate, and each sample's result.
    const std::string& folder = settings.outputFolder;
    OutputFileSet set(files);
    LongTableWriter longTable(files, settings, platesOfSample, report);
    if (!longTable.open(set, folder)) {
        return kStudyRefused;
    }
    for (std::size_t p = 0; p < study.plates.size(); ++p) {
        if (StudyWindow::signalCame()) {
            return kStudyRefused;
        }
        if (study.plates[p].hasResults) {
            if (!longTable.addPlate(study.plates[p], p, study.samples)) {
                needsAPerson = true;
            }
        }
    }
    const StudyWorkbook workbook = studyWorkbook(study);
    if (!workbook.written) {
        report.explain(pathInFolder(folder, "study.xlsx"),
                       "cannot write it: " + workbook.reason + "; no file was replaced: each is as it was before");
        return kStudyRefused;
    }
    for (const std::string& cut : workbook.shortened) {
        report.explain(pathInFolder(folder, "study.xlsx"), "warning: " + cut);
        needsAPerson = true;
    }
    if (!addWhole(set, folder, "results_wide.txt", resultsWideText(study), report) ||
        !addWhole(set, folder, "study.xlsx", workbook.bytes, report) ||
        !addWhole(set, folder, "levey_jennings.txt", leveyJenningsText(study), report) ||
        !addWhole(set, folder, "guide_set.txt", guideSetText(study.guides), report) ||
        !addWhole(set, folder, "plates.txt", platesText(study), report) ||
        !addWhole(set, folder, "study.html", studyReportHtml(study), report)) {
        return kStudyRefused;
    }
    // The plates' folders and files are synced as their runs wrote them;
    // the staged folder's own entries are synced here, before it is renamed.
    if (const Status synced = files.syncFolder(staged.path()); !synced.ok()) {
        report.explain(platesFolder, "cannot write it: the folder could not be synced to the disk (" + synced.reason() +
                                         "); no file was replaced: each is as it was before");
        return kStudyRefused;
    }
    if (StudyWindow::signalCame()) {
        return kStudyRefused;
    }
    set.adopt(folder, "plates", staged.release());
    const OutputSetCommit committed = set.commit();
    const std::string outcome = explainOutputSetCommit(committed);
    if (!committed.ok()) {
        report.explain(committed.failedPath, outcome);
        return kStudyRefused;
    }
    if (!outcome.empty()) {
        report.explain("warning: " + outcome);
        needsAPerson = true;
    }

    // The summary.
    std::size_t repeats = 0;
    std::set<std::size_t> platesToRepeat;
    for (const PlateVerdict& verdict : study.verdicts) {
        if (verdict.repeat && study.plates[verdict.plate].hasResults) {
            ++repeats;
            platesToRepeat.insert(verdict.plate);
        }
    }
    std::size_t points = 0;
    std::size_t failing = 0;
    std::size_t warning = 0;
    for (const ChartSeries& series : study.series) {
        for (const ChartPoint& point : series.points) {
            ++points;
            const std::string verdict = verdictOf(series.guided, point.rules);
            failing += verdict == "fail" ? 1 : 0;
            warning += verdict == "warn" ? 1 : 0;
        }
    }
    if (failing != 0 || repeats != 0 || fitted != study.plates.size()) {
        needsAPerson = true;
    }
    console.out << "Study of " << study.plates.size() << (study.plates.size() == 1 ? " plate" : " plates") << ", "
                << fitted << " fitted, " << study.analytes.size() << " analytes, " << study.samples.size()
                << " sample results\n"
                << "  values       " << longTable.rows() << " in study.txt" << '\n'
                << "  checks       " << points << " plate metrics, " << failing << " fail, " << warning
                << " warn (see levey_jennings.txt)\n"
                << "  plates       " << fitted - platesToRepeat.size() << " accepted, " << platesToRepeat.size()
                << " to repeat, " << study.plates.size() - fitted << " not fitted (see plates.txt)\n";
    console.out << "Wrote study.txt, results_wide.txt, study.xlsx, levey_jennings.txt, guide_set.txt, "
                   "plates.txt and study.html, and each plate's files in plates/\n";
    return needsAPerson ? kStudyNeedsAPerson : kStudyDone;
}

}  // namespace luminex
