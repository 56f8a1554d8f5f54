#include "study/plate_pipeline.h"

#include "io/output_file.h"
#include "report/console.h"
#include "run/convert_run.h"
#include "run/fit_run.h"
#include "run/import_run.h"
#include "study/ending_signal.h"
#include "study/folder_view.h"
#include "study/stage_log.h"

namespace luminex {

namespace {

// Writes a stage's log; a log that cannot be written is named in `reason`
// when no other reason is there, since the plate's own files are written.
void writeLog(const FileSystem& files, const std::string& folder, const char* name, const StageLog& log,
              std::string& reason) {
    OutputFile file(files);
    Status status = file.open(folder, name);
    if (status.ok()) {
        file.append(withinFolder(log.text.str(), folder));
        status = file.commit();
    }
    if (!status.ok() && reason.empty()) {
        reason = std::string("cannot write ") + name + ": " + status.reason();
    }
}

// A stage's console as the study shows it: the plate's staged folder named
// as `shown`, where its files will be, with "/" on every system.
std::string shownText(const StageLog& log, const std::string& folder, const std::string& shown) {
    return withFolderSlashed(replacedEverywhere(log.text.str(), pathInFolder(folder, ""), pathInFolder(shown, "")),
                             shown);
}

// Notes the first stage that ended in status 2, and its first warning.
void noteLook(PlateOutcome& outcome, int status, const char* stage, const char* log, const std::string& shown,
              const std::string& program) {
    if (status == exitCode(ExitStatus::NeedsAPerson) && outcome.lookStage.empty()) {
        outcome.lookStage = stage;
        outcome.lookLog = log;
        outcome.lookWarning = firstWarning(shown, program);
    }
}

// True, with the reason noted, when a signal is ending the run.
bool stopped(PlateOutcome& outcome) {
    if (!StudyWindow::signalCame()) {
        return false;
    }
    outcome.reason = "a signal is ending the run";
    return true;
}

}  // namespace

PlateOutcome runPlate(const StudySettings& settings, const std::string& exportPath, const std::string& folder,
                      const std::string& shownFolder, const FileSystem& files) {
    PlateOutcome outcome;
    if (stopped(outcome)) {
        return outcome;
    }
    if (const Status made = files.createFolder(folder); !made.ok()) {
        outcome.reason = "cannot make the folder " + shownFolder + ": " + made.reason();
        return outcome;
    }
    // The converter and the fitter see the plate's folder as theirs, and so
    // name its files (in their messages and the report) as they would run
    // there; the import reads an export from outside it.
    const FolderView inFolder(files, folder);
    ImportSettings import = settings.import;
    import.exportFile = exportPath;
    import.outputFolder = folder;
    {
        StageLog log;
        const std::string program = "luminex-prep-import";
        // The folder is new, so no earlier run's files are there to mend.
        outcome.importStatus = runImport(import, program, log.console, files);
        const std::string shown = shownText(log, folder, shownFolder);
        if (outcome.importStatus == kImportRefused) {
            outcome.reason =
                "not imported: " + firstExplanation(shown, program, "refused without a word (see its log)");
        }
        noteLook(outcome, outcome.importStatus, "import", "import.log", shown, program);
        writeLog(files, folder, "import.log", log, outcome.reason);
        if (outcome.importStatus == kImportRefused || stopped(outcome)) {
            return outcome;
        }
    }
    {
        StageLog log;
        const std::string program = "luminex-prep";
        RunSettings convert;
        convert.fiFileName = import.fiFileName;
        convert.expConcFileName = import.concFileName;
        const ConversionOutcome converted = runConversion(convert, program, log.console, inFolder);
        outcome.convertStatus = exitCode(converted.status);
        const std::string shown = shownText(log, folder, shownFolder);
        if (converted.status == ExitStatus::Refused) {
            outcome.reason =
                "not converted: " + firstExplanation(shown, program, "refused without a word (see its log)");
        }
        noteLook(outcome, outcome.convertStatus, "conversion", "convert.log", shown, program);
        writeLog(files, folder, "convert.log", log, outcome.reason);
        if (converted.status == ExitStatus::Refused || stopped(outcome)) {
            return outcome;
        }
    }
    {
        StageLog log;
        const std::string program = "luminex-prep-fit";
        FitSettings fit = settings.fit;
        fit.inputFolder.clear();
        fit.outputFolder.clear();
        fit.outputFolderGiven = true;
        outcome.fitStatus = runFit(fit, program, log.console, inFolder);
        const std::string shown = shownText(log, folder, shownFolder);
        if (outcome.fitStatus == kFitRefused) {
            outcome.reason = "not fitted: " + firstExplanation(shown, program, "refused without a word (see its log)");
        }
        noteLook(outcome, outcome.fitStatus, "fit", "fit.log", shown, program);
        writeLog(files, folder, "fit.log", log, outcome.reason);
    }
    return outcome;
}

}  // namespace luminex
