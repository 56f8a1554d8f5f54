#include "run/run.h"

#include <ostream>

#include "cli/help_texts.h"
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

}  // namespace

int runConversion(const RunSettings& settings, const char* programName, Console& console) {
    std::ostream& out = console.out;
    const AssayDataParser parser;
    Table fiFirst;
    Table fiSecond;
    Table expFirst;
    Table expSecond;

    if (parser.readTables(settings.fiFileName, settings.linesBeforeHeader, fiFirst, fiSecond, out) != 0) {
        printUsage(out, programName);
        return kRunRefusedInput;
    }
    printReadingSummary(out, settings.fiFileName, fiFirst.rows() + fiSecond.rows());

    if (parser.readTables(settings.expConcFileName, settings.linesBeforeHeader, expFirst, expSecond, out) != 0) {
        printUsage(out, programName);
        return kRunRefusedInput;
    }
    printReadingSummary(out, settings.expConcFileName, expFirst.rows() + expSecond.rows());

    out << "Starting parsing the data..........." << '\n';

    if (!parser.checkAnalyteNames(fiFirst, fiSecond, expFirst, expSecond)) {
        out << "******ERROR:the analyte names are not consistent, please check the file ......" << '\n';
        return kRunRefusedInput;
    }
    const AnalyteNames analytes = parser.extractAnalyteNames(fiFirst);
    if (const auto repeated = parser.findRepeatedAnalyteName(analytes)) {
        out << "******ERROR:the analyte name \"" << analytes[*repeated]
            << "\" is used by more than one column, please check the file ......" << '\n';
        return kRunRefusedInput;
    }

    // Every stage runs even after an earlier one failed, so the files hold
    // all that could be assembled; the status then says the run is incomplete.
    bool complete = true;
    Table standards;
    MergedTable standardMeasures;
    MergedTable targets;
    complete &= parser.collectStandards(fiSecond, expFirst, standards, standardMeasures, out) == 0;
    complete &= parser.collectTargets(fiFirst, fiSecond, targets, out) == 0;
    out << "Done.........." << '\n';

    out << "Writing the output files to the disk.............." << '\n';
    complete &= parser.writeCalibrationFiles(analytes, standards, standardMeasures, out) == 0;
    complete &= parser.writeTargetFiles(analytes, targets, out) == 0;
    out << "Done........" << '\n';

    return complete ? kRunSucceeded : kRunIncomplete;
}

}  // namespace luminex
