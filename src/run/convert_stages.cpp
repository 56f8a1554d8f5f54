/*
 * Carries a conversion from its two input files to the per-analyte files, each stage taking what
 * it needs from the job and leaving its results there for the later ones. A stage returns false
 * only to refuse the input, after its messages are printed. A problem that still lets files be
 * written clears job.complete instead, and the stage returns true. That flag is only ever and-ed
 * here, so once cleared it stays cleared to the end.
 */
#include "run/convert_stages.h"

#include <optional>
#include <ostream>
#include <string>

#include "convert/assay/expected_concentrations.h"
#include "convert/assay/files_of_other_runs.h"
#include "convert/assay/header_check.h"
#include "convert/assay/input_files_kept.h"
#include "convert/assay/instrument_export.h"
#include "convert/assay/unlisted_standards.h"

namespace luminex {

namespace {

void printReadingSummary(std::ostream& out, const std::string& fileName, std::size_t rows) {
    out << "===================" << std::endl;
    out << "Summary for data reading:" << std::endl;
    out << "\tone file read in, \"" << fileName << "\"" << std::endl;
    out << "\t" << rows << " lines read" << std::endl;
    out << "===================\n" << std::endl;
}

// Reads one input file's two tables, and its text into `text`, and prints
// its summary unless the file was refused. False when it was refused; its
// messages are printed by then.
bool readInput(ConversionJob& job, const std::string& fileName, Table& first, Table& second,
               std::shared_ptr<const ByteBuffer>& text, const Reporter& report) {
    const int read =
        job.parser.readTables(fileName, job.settings.linesBeforeHeader, first, second, job.files, report, text);
    // Three outcomes: kTablesRefused ends the run, kTablesRead leaves job.complete as it was, and
    // any other value keeps the tables but marks the run incomplete.
    if (read == kTablesRefused) {
        job.inputUnreadable = true;
        return false;
    }
    // The lines reported are the rows of both tables together: 10 and 5 print as 15.
    printReadingSummary(report.out(), fileName, first.rows() + second.rows());
    job.complete &= read == kTablesRead;
    return true;
}

// Explains each input file that is an instrument's export rather than a
// table file, which is why its tables make no sense. True when one was.
bool explainInstrumentExports(const ConversionJob& job, const Reporter& report) {
    bool explained = false;
    // In the order of job.texts, so that one index picks a file's name and its text.
    const std::string* names[] = {&job.settings.fiFileName, &job.settings.expConcFileName};
    for (std::size_t file = 0; file < 2; ++file) {
        // A null text is passed over, not dereferenced. The loop goes on after a match, so two
        // exports get two explanations.
        if (const auto mark = job.texts[file] ? instrumentExportMark(job.texts[file]->view()) : std::nullopt) {
            report.explain(*names[file], "this is an instrument export (" + *mark +
                                             "), not a table file: convert it with luminex-prep-import first, "
                                             "which writes fi.txt and exp_conc.txt from it");
            explained = true;
        }
    }
    return explained;
}

}  // namespace

bool readFiFileStage(ConversionJob& job, const Reporter& report) {
    return readInput(job, job.settings.fiFileName, job.fiFirst, job.fiSecond, job.texts[0], report);
}

bool readExpConcFileStage(ConversionJob& job, const Reporter& report) {
    return readInput(job, job.settings.expConcFileName, job.expFirst, job.expSecond, job.texts[1], report);
}

bool checkHeadersStage(ConversionJob& job, const Reporter& report) {
    std::ostream& out = report.out();
    out << "Starting parsing the data..........." << '\n';
    if (job.parser.checkAnalyteNames(job.fiFirst, job.fiSecond, job.expFirst, job.expSecond)) {
        return true;
    }
    out << "******ERROR:the analyte names are not consistent, please check the file ......" << '\n';
    // An export is no table file at all, so a header difference is explained only when neither
    // input is one; otherwise it would hide the real cause.
    if (!explainInstrumentExports(job, report)) {
        explainHeaderDifference({job.fiFirst, job.fiSecond, job.expFirst, job.expSecond, job.settings.fiFileName,
                                 job.settings.expConcFileName},
                                report);
    }
    return false;
}

bool listAnalytesStage(ConversionJob& job, const Reporter& report) {
    std::ostream& out = report.out();
    const std::string& fiFileName = job.settings.fiFileName;
    // Stores the names in the job for the later stages and binds the reference to that stored
    // list, not to a temporary.
    const AnalyteNames& analytes = job.analytes = job.parser.extractAnalyteNames(job.fiFirst);
    if (analytes.empty()) {
        // As a comma-separated file gives: each header is one long cell.
        out << "******ERROR:the tables have no analyte columns, please check the file ......" << '\n';
        if (explainInstrumentExports(job, report)) {
            return false;
        }
        const std::size_t width = job.fiFirst.headerWidth();
        report.explain(fiFileName, job.fiFirst.lineOf(0),
                       "the header has " + std::to_string(width) + (width == 1 ? " column" : " columns") +
                           " and no analyte column after ID, Name and Description; are the fields separated by "
                           "tabs?");
        return false;
    }
    // Two columns that name the same files cannot both keep their output, so this refuses the run
    // before anything is written.
    if (const auto repeated = job.parser.findRepeatedAnalyteName(analytes)) {
        out << "******ERROR:the analyte name \"" << analytes[repeated->second]
            << "\" is used by more than one column, please check the file ......" << '\n';
        const std::string& first = analytes[repeated->first];
        const std::string& second = analytes[repeated->second];
        // Positions in `analytes` count from 0 at the first analyte column, while the message
        // counts all columns from 1. With a kFirstAnalyteColumn of 3, position 0 is told as column
        // 4. Identical names clash everywhere, but a pair such as "IL-6" and "il-6" only on some
        // file systems, which the last part then says.
        report.explain(
            fiFileName, job.fiFirst.lineOf(0),
            "the analyte names in columns " + std::to_string(repeated->first + kFirstAnalyteColumn + 1) + " and " +
                std::to_string(repeated->second + kFirstAnalyteColumn + 1) + ", " + quoted(first) + " and " +
                quoted(second) + ", would name the same files" +
                (first == second ? ""
                                 : " on file systems that ignore case or Unicode normalisation (Windows, a Mac, "
                                   "an exFAT stick)"));
        return false;
    }
    // Unnamed columns do not refuse the run; they only leave it incomplete.
    job.complete &= reportUnnamedAnalytes(analytes, job.fiFirst, report) == 0;
    return true;
}

bool collectStandardsStage(ConversionJob& job, const Reporter& report) {
    // The &= evaluates its right side even when job.complete is already false. Writing this as
    // job.complete && ... would skip the collecting itself after an earlier problem, not just its
    // result.
    job.complete &=
        job.parser.collectStandards(job.fiSecond, job.expFirst, job.standards, job.standardMeasures, report) == 0;
    // Has to follow collectStandards(), which fills the standards looked at here.
    job.complete &= reportUnusableConcentrations(job.standards, job.analytes, report) == 0;
    return true;
}

bool collectTargetsStage(ConversionJob& job, const Reporter& report) {
    // Uses the FI tables alone. On a nonzero result the run goes on, and what job.targets holds is
    // still written.
    job.complete &= job.parser.collectTargets(job.fiFirst, job.fiSecond, job.targets, report) == 0;
    return true;
}

// Needs both collecting stages behind it, since it holds their tables against the FI file's. Wells
// found missing or unlisted mark the run incomplete but do not stop the writing.
bool checkWellsStage(ConversionJob& job, const Reporter& report) {
    job.complete &=
        job.parser.reportMissingWells(job.fiFirst, job.standards, job.standardMeasures, job.targets, report) == 0;
    job.complete &= reportUnlistedStandardWells(job.fiSecond, job.standards, report) == 0;
    report.out() << "Done.........." << '\n';
    return true;
}

bool writeFilesStage(ConversionJob& job, const Reporter& report) {
    std::ostream& out = report.out();
    const RunSettings& settings = job.settings;
    out << "Writing the output files to the disk.............." << '\n';
    // Lets the progress line appear before the writing starts, even where `out` is buffered.
    out.flush();
    // With an empty outputFolder the files go to the current directory, where the default inputs
    // fi.txt and exp_conc.txt are read from too. The two writers therefore get a file system that
    // knows both input names.
    const InputKeepingFileSystem outputFiles(
        job.files,
        {{settings.fiFileName, "the FI file"}, {settings.expConcFileName, "the expected concentration file"}});
    job.complete &= job.parser.writeCalibrationFiles(job.analytes, job.standards, job.standardMeasures,
                                                     settings.outputFolder, outputFiles, report) == 0;
    // Runs even when the calibration files had a problem; a nonzero result from either writer ends
    // the run as NeedsAPerson.
    job.complete &=
        job.parser.writeTargetFiles(job.analytes, job.targets, settings.outputFolder, outputFiles, report) == 0;
    // Nothing from this call enters job.complete, so what it notes leaves the exit status alone.
    // It gets the plain job.files, not the wrapper the writers use.
    noteFilesOfOtherRuns(job.analytes, {settings.fiFileName, settings.expConcFileName}, settings.outputFolder,
                         job.files, report);
    out << "Done........" << '\n';
    return true;
}

}  // namespace luminex
