#include "run/convert_run.h"

#include <memory>
#include <optional>
#include <ostream>

#include "convert/assay/expected_concentrations.h"
#include "convert/assay/files_of_other_runs.h"
#include "convert/assay/header_check.h"
#include "convert/assay/input_files_kept.h"
#include "convert/assay/instrument_export.h"
#include "convert/assay/unlisted_standards.h"
#include "report/reporter.h"
#include "run/assay_data_parser.h"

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
// its summary unless the file was refused. Returns the reader's outcome
// (kTablesRead...); its messages are printed by then.
int readInput(const AssayDataParser& parser, const std::string& fileName, const RunSettings& settings, Table& first,
              Table& second, std::shared_ptr<const ByteBuffer>& text, const FileSystem& files, const Reporter& report) {
    const int read = parser.readTables(fileName, settings.linesBeforeHeader, first, second, files, report, text);
    if (read != kTablesRefused) {
        printReadingSummary(report.out(), fileName, first.rows() + second.rows());
    }
    return read;
}

// Explains each input file that is an instrument's export rather than a
// table file, which is why its tables make no sense. True when one was.
bool explainInstrumentExports(const RunSettings& settings, const std::shared_ptr<const ByteBuffer> (&texts)[2],
                              const Reporter& report) {
    bool explained = false;
    const std::string* names[] = {&settings.fiFileName, &settings.expConcFileName};
    for (std::size_t file = 0; file < 2; ++file) {
        if (const auto mark = texts[file] ? instrumentExportMark(texts[file]->view()) : std::nullopt) {
            report.explain(*names[file], "this is an instrument export (" + *mark +
                                             "), not a table file: convert it with luminex-prep-import first, "
                                             "which writes fi.txt and exp_conc.txt from it");
            explained = true;
        }
    }
    return explained;
}

}  // namespace

ConversionOutcome runConversion(const RunSettings& settings, const std::string& programName, Console& console,
                                const FileSystem& files) {
    const Reporter report(console, programName);
    std::ostream& out = report.out();
    const AssayDataParser parser;
    Table fiFirst;
    Table fiSecond;
    Table expFirst;
    Table expSecond;

    // Every stage runs even after an earlier one failed, so the files hold
    // all that could be assembled; the status then says the run is incomplete.
    bool complete = true;
    // The texts the tables were read from (they share them), to tell why an
    // input was refused.
    std::shared_ptr<const ByteBuffer> texts[2];
    const auto read = [&](const std::string& fileName, Table& first, Table& second,
                          std::shared_ptr<const ByteBuffer>& text) {
        const int outcome = readInput(parser, fileName, settings, first, second, text, files, report);
        complete &= outcome == kTablesRead;
        return outcome != kTablesRefused;
    };
    if (!read(settings.fiFileName, fiFirst, fiSecond, texts[0]) ||
        !read(settings.expConcFileName, expFirst, expSecond, texts[1])) {
        return {ExitStatus::Refused, true};
    }

    out << "Starting parsing the data..........." << '\n';
    if (!parser.checkAnalyteNames(fiFirst, fiSecond, expFirst, expSecond)) {
        out << "******ERROR:the analyte names are not consistent, please check the file ......" << '\n';
        if (!explainInstrumentExports(settings, texts, report)) {
            explainHeaderDifference(
                {fiFirst, fiSecond, expFirst, expSecond, settings.fiFileName, settings.expConcFileName}, report);
        }
        return {ExitStatus::Refused};
    }
    const AnalyteNames analytes = parser.extractAnalyteNames(fiFirst);
    if (analytes.empty()) {
        // As a comma-separated file gives: each header is one long cell.
        out << "******ERROR:the tables have no analyte columns, please check the file ......" << '\n';
        if (explainInstrumentExports(settings, texts, report)) {
            return {ExitStatus::Refused};
        }
        report.explain(settings.fiFileName, fiFirst.lineOf(0),
                       "the header has " + std::to_string(fiFirst.headerWidth()) +
                           (fiFirst.headerWidth() == 1 ? " column" : " columns") +
                           " and no analyte column after ID, Name and Description; are the fields separated by "
                           "tabs?");
        return {ExitStatus::Refused};
    }
    if (const auto repeated = parser.findRepeatedAnalyteName(analytes)) {
        out << "******ERROR:the analyte name \"" << analytes[repeated->second]
            << "\" is used by more than one column, please check the file ......" << '\n';
        const std::string& first = analytes[repeated->first];
        const std::string& second = analytes[repeated->second];
        report.explain(
            settings.fiFileName, fiFirst.lineOf(0),
            "the analyte names in columns " + std::to_string(repeated->first + kFirstAnalyteColumn + 1) + " and " +
                std::to_string(repeated->second + kFirstAnalyteColumn + 1) + ", " + quoted(first) + " and " +
                quoted(second) + ", would name the same files" +
                (first == second ? ""
                                 : " on file systems that ignore case or Unicode normalisation (Windows, a Mac, "
                                   "an exFAT stick)"));
        return {ExitStatus::Refused};
    }

    complete &= reportUnnamedAnalytes(analytes, fiFirst, report) == 0;
    StandardTable standards;
    MergedTable standardMeasures;
    MergedTable targets;
    complete &= parser.collectStandards(fiSecond, expFirst, standards, standardMeasures, report) == 0;
    complete &= reportUnusableConcentrations(standards, analytes, report) == 0;
    complete &= parser.collectTargets(fiFirst, fiSecond, targets, report) == 0;
    complete &= parser.reportMissingWells(fiFirst, standards, standardMeasures, targets, report) == 0;
    complete &= reportUnlistedStandardWells(fiSecond, standards, report) == 0;
    out << "Done.........." << '\n';

    out << "Writing the output files to the disk.............." << '\n';
    out.flush();
    const InputKeepingFileSystem outputFiles(
        files, {{settings.fiFileName, "the FI file"}, {settings.expConcFileName, "the expected concentration file"}});
    complete &= parser.writeCalibrationFiles(analytes, standards, standardMeasures, settings.outputFolder, outputFiles,
                                             report) == 0;
    complete &= parser.writeTargetFiles(analytes, targets, settings.outputFolder, outputFiles, report) == 0;
    noteFilesOfOtherRuns(analytes, {settings.fiFileName, settings.expConcFileName}, settings.outputFolder, files,
                         report);
    out << "Done........" << '\n';

    return {complete ? ExitStatus::Done : ExitStatus::NeedsAPerson};
}

}  // namespace luminex
