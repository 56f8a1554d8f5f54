#include "study/plate_pipeline.h"

#include "io/output_file.h"
#include "io/stale_temporaries.h"
#include "report/console.h"
#include "run/convert_run.h"
#include "run/fit_run.h"
#include "run/import_run.h"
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

// Notes the first stage that ended in status 2, and its first warning.
void noteLook(PlateOutcome& outcome, int status, const char* stage, const char* log, const StageLog& stageLog,
              const std::string& program, const std::string& folder) {
    if (status == exitCode(ExitStatus::NeedsAPerson) && outcome.lookStage.empty()) {
        outcome.lookStage = stage;
        outcome.lookLog = log;
        outcome.lookWarning = firstWarning(withFolderSlashed(stageLog.text.str(), folder), program);
    }
}

}  // namespace

PlateOutcome runPlate(const StudySettings& settings, const std::string& exportPath, const std::string& folder,
                      const FileSystem& files) {
    PlateOutcome outcome;
    if (const Status made = files.createFolder(folder); !made.ok()) {
        outcome.reason = "cannot make the folder " + folder + ": " + made.reason();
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
        // As the importer's own entry does: temporaries of a run that was
        // killed are removed, and named.
        if (const StaleTemporaries stale = removeStaleTemporaries(files, folder); !stale.empty()) {
            log.text << program << ": " << describeStaleTemporaries(stale) << '\n';
        }
        outcome.importStatus = runImport(import, program, log.console, files);
        if (outcome.importStatus == kImportRefused) {
            outcome.reason = "not imported: " + firstExplanation(withFolderSlashed(log.text.str(), folder), program,
                                                                 "refused without a word (see its log)");
        }
        noteLook(outcome, outcome.importStatus, "import", "import.log", log, program, folder);
        writeLog(files, folder, "import.log", log, outcome.reason);
        if (outcome.importStatus == kImportRefused) {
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
        if (converted.status == ExitStatus::Refused) {
            outcome.reason = "not converted: " + firstExplanation(withFolderSlashed(log.text.str(), folder), program,
                                                                  "refused without a word (see its log)");
        }
        noteLook(outcome, outcome.convertStatus, "conversion", "convert.log", log, program, folder);
        writeLog(files, folder, "convert.log", log, outcome.reason);
        if (converted.status == ExitStatus::Refused) {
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
        if (outcome.fitStatus == kFitRefused) {
            outcome.reason = "not fitted: " + firstExplanation(withFolderSlashed(log.text.str(), folder), program,
                                                               "refused without a word (see its log)");
        }
        noteLook(outcome, outcome.fitStatus, "fit", "fit.log", log, program, folder);
        writeLog(files, folder, "fit.log", log, outcome.reason);
    }
    return outcome;
}

}  // namespace luminex
