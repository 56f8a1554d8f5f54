/*
 * Converts two input files, each holding two tables, into per-analyte files. Reading and the
 * header checks come first, and each of them can refuse the run before an output is written. Past
 * those checks nothing refuses: the collecting, reporting and writing steps all run, and a failure
 * in one only lowers the final status. The tables filled by the collecting steps are what the
 * later steps report on and write, so their order matters.
 */
#include "run/run.h"

#include <ostream>

#include "assay/header_check.h"
#include "report/reporter.h"
#include "run/assay_data_parser.h"

namespace luminex {

namespace {

// `rows` is the sum over both tables of the file, so tables of 96 and 8 rows are shown as 104
// lines.
void printReadingSummary(std::ostream& out, const std::string& fileName, std::size_t rows) {
    out << "===================" << std::endl;
    out << "Summary for data reading:" << std::endl;
    out << "\tone file read in, \"" << fileName << "\"" << std::endl;
    out << "\t" << rows << " lines read" << std::endl;
    out << "===================\n" << std::endl;
}

// Reads one input file's two tables and prints its summary. False when the
// file was refused; its messages are printed by then.
bool readInput(const AssayDataParser& parser, const std::string& fileName, const RunSettings& settings, Table& first,
               Table& second, const FileSystem& files, const Reporter& report) {
    if (parser.readTables(fileName, settings.linesBeforeHeader, first, second, files, report) != 0) {
        return false;
    }
    printReadingSummary(report.out(), fileName, first.rows() + second.rows());
    return true;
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

    // The || stops at the first refusal, so the second file is not read once the first has failed.
    // Only this return sets inputUnreadable; the refusals further down concern files that were
    // read.
    if (!readInput(parser, settings.fiFileName, settings, fiFirst, fiSecond, files, report) ||
        !readInput(parser, settings.expConcFileName, settings, expFirst, expSecond, files, report)) {
        return {ExitStatus::Refused, true};
    }

    out << "Starting parsing the data..........." << '\n';
    // Once this passes, the names taken from fiFirst stand for all four tables, which is why the
    // later checks look at that header alone.
    if (!parser.checkAnalyteNames(fiFirst, fiSecond, expFirst, expSecond)) {
        out << "******ERROR:the analyte names are not consistent, please check the file ......" << '\n';
        explainHeaderDifference({fiFirst, fiSecond, expFirst, expSecond, settings.fiFileName, settings.expConcFileName},
                                report);
        return {ExitStatus::Refused};
    }
    const AnalyteNames analytes = parser.extractAnalyteNames(fiFirst);
    if (analytes.empty()) {
        // As a comma-separated file gives: each header is one long cell.
        out << "******ERROR:the tables have no analyte columns, please check the file ......" << '\n';
        report.explain(settings.fiFileName, fiFirst.lineOf(0),
                       "the header has " + std::to_string(fiFirst.headerWidth()) +
                           (fiFirst.headerWidth() == 1 ? " column" : " columns") +
                           " and no analyte column after ID, Name and Description; are the fields separated by "
                           "tabs?");
        return {ExitStatus::Refused};
    }
    // The names become file names, so two that differ only in spelling can still collide. The pair
    // holds two indices into `analytes`, not column numbers.
    if (const auto repeated = parser.findRepeatedAnalyteName(analytes)) {
        out << "******ERROR:the analyte name \"" << analytes[repeated->second]
            << "\" is used by more than one column, please check the file ......" << '\n';
        const std::string& first = analytes[repeated->first];
        const std::string& second = analytes[repeated->second];
        // The index counts from the first analyte column and from 0, the message from the first
        // column and from 1. With three columns before the analytes, indices 0 and 4 are reported
        // as columns 4 and 8. The reason about file systems is added only when the two names are
        // not identical, as it would explain nothing otherwise.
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

    // Every stage runs even after an earlier one failed, so the files hold
    // all that could be assembled; the status then says the run is incomplete.
    bool complete = true;
    StandardTable standards;
    MergedTable standardMeasures;
    MergedTable targets;
    // &= always evaluates its right side, and == binds tighter, so each line runs its step and
    // then records whether it returned 0. Writing `complete && ...` instead would skip the steps
    // after a failure. reportMissingWells comes last because it reads what the two collecting
    // steps filled.
    complete &= parser.collectStandards(fiSecond, expFirst, standards, standardMeasures, report) == 0;
    complete &= parser.collectTargets(fiFirst, fiSecond, targets, report) == 0;
    complete &= parser.reportMissingWells(fiFirst, standards, standardMeasures, targets, report) == 0;
    out << "Done.........." << '\n';

    out << "Writing the output files to the disk.............." << '\n';
    // A '\n' does not flush, so this sends the progress text on its way before the writing starts.
    out.flush();
    complete &=
        parser.writeCalibrationFiles(analytes, standards, standardMeasures, settings.outputFolder, files, report) == 0;
    complete &= parser.writeTargetFiles(analytes, targets, settings.outputFolder, files, report) == 0;
    out << "Done........" << '\n';

    return {complete ? ExitStatus::Done : ExitStatus::NeedsAPerson};
}

}  // namespace luminex
