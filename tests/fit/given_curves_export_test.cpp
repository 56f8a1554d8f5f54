// The instrument's own curves through --curves: on a sample export that
// carries xPONENT's coefficients, the whole way (import, convert, fit with
// the given curves) gives back its Result block, the concentration of every
// standard and target well, within 0.1%.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/fit_program.h"
#include "cli/import_program.h"
#include "fit/tab_table.h"
#include "import/csv_reader.h"
#include "import/xponent_export.h"
#include "numbers/number_text.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExports = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports";

// The well of a Location cell: "12(1,D2)" gives "D2".
std::string wellOf(std::string_view location) {
    const std::size_t comma = location.rfind(',');
    const std::size_t close = location.rfind(')');
    return comma == std::string_view::npos || close == std::string_view::npos || close < comma
               ? std::string(location)
               : std::string(location.substr(comma + 1, close - comma - 1));
}

// The wells of each ID, in the order of the FI table's second table, which
// is the order in which the converter gives the replicates their numbers.
std::map<std::string, std::vector<std::string>> wellsById(const std::string& fiText) {
    std::map<std::string, std::vector<std::string>> wells;
    std::istringstream lines(fiText);
    std::string line;
    int blanks = 0;
    bool header = true;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            ++blanks;
            continue;
        }
        if (blanks < 2) {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) {
            cells.push_back(cell);
        }
        wells[cells.at(0)].push_back(cells.at(2));
    }
    return wells;
}

TEST(GivenCurvesOnAnExport, GiveBackTheInstrumentsResultForEveryWell) {
    const std::string exportName = "flexmap3d_quan_native.csv";
    std::string exportText = readFile(kExports / exportName);
    CsvReader reader(exportText.data(), exportText.size(), ',');
    ExportFile exportFile;
    ASSERT_TRUE(readExport(reader, {"Analysis Coefficients", "Dilution Factor", "Result"}, exportFile));
    const ExportBlock* coefficients = exportFile.block("Analysis Coefficients");
    const ExportBlock* dilutionBlock = exportFile.block("Dilution Factor");
    const ExportBlock* result = exportFile.block("Result");
    ASSERT_TRUE(coefficients != nullptr && dilutionBlock != nullptr && result != nullptr);

    TempDir work;
    writeFile(work / exportName, readFile(kExports / exportName));
    const WorkingDirectory here(work.path());
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    ASSERT_EQ(luminexPrepImportMain({"luminex-prep-import", "--statistic", "Net MFI", exportName}, console), 0)
        << err.str();
    ASSERT_EQ(runProgram({}).status, 0);

    // The curves file as the importer writes it from the same blocks: the
    // coefficients as the export prints them.
    std::string curves = "Analyte\tModel\tWeights\tA\tB\tC\tD\tF\tOutcome\r\n";
    for (std::size_t column = 1; column < coefficients->width(0) && !coefficients->cell(0, column).empty(); ++column) {
        curves += std::string(coefficients->cell(0, column)) + "\t5pl\t1/y2";
        for (std::size_t row = 1; row <= 5; ++row) {
            curves += "\t" + std::string(coefficients->cell(row, column));
        }
        curves += "\tfitted\r\n";
    }
    writeFile(work / "instrument_curves.txt", curves);
    // The dilutions by ID, from the wells of each ID.
    const std::map<std::string, std::vector<std::string>> wells = wellsById(readFile(work / "fi.txt"));
    std::map<std::string, std::string> dilutionOfWell;
    for (std::size_t row = 1; row < dilutionBlock->rows(); ++row) {
        dilutionOfWell[wellOf(dilutionBlock->cell(row, 0))] = std::string(dilutionBlock->cell(row, 2));
    }
    std::string dilutions = "ID\tDilution\r\n";
    for (const auto& [id, itsWells] : wells) {
        dilutions += id + "\t" + dilutionOfWell[itsWells.front()] + "\r\n";
    }
    writeFile(work / "dilutions.txt", dilutions);

    EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit", "--curves", "instrument_curves.txt"}, console), 2)
        << err.str();  // the plate checks fail on antigen 3 (its recovery), so a person must look

    std::map<std::pair<std::string, std::string>, double> instrument;  // (well, analyte)
    for (std::size_t row = 1; row < result->rows(); ++row) {
        for (std::size_t column = 2; column < result->width(0); ++column) {
            double value = 0.0;
            if (readNumber(result->cell(row, column), value)) {
                instrument[{wellOf(result->cell(row, 0)), std::string(result->cell(0, column))}] = value;
            }
        }
    }
    TabTable concentrations;
    ASSERT_TRUE(readTabTable(systemFileSystem(), "concentrations.txt", concentrations).ok());
    const TabLine& header = concentrations.lines.front();
    const std::size_t analyteColumn = columnOf(header, "Analyte");
    const std::size_t idColumn = columnOf(header, "ID");
    const std::size_t replicateColumn = columnOf(header, "Replicate");
    const std::size_t concentrationColumn = columnOf(header, "Concentration");
    std::size_t compared = 0;
    double worst = 0.0;
    for (std::size_t at = 1; at < concentrations.lines.size(); ++at) {
        const std::vector<std::string>& cells = concentrations.lines[at].cells;
        const std::string& well = wells.at(cells[idColumn]).at(std::stoul(cells[replicateColumn]) - 1);
        const auto expected = instrument.find({well, cells[analyteColumn]});
        double ours = 0.0;
        if (expected == instrument.end() || !readNumber(cells[concentrationColumn], ours)) {
            continue;
        }
        ++compared;
        worst = std::max(worst, std::fabs(ours / expected->second - 1.0));
    }
    // 30 standard wells and 252 target wells of the 3 analytes; the few
    // without a concentration are beyond an asymptote on both sides.
    EXPECT_GE(compared, 270u);
    // The export prints 15 digits of each coefficient; the worst well is off
    // by 1.3e-4 (a standard near an asymptote), the targets by 7.2e-5.
    EXPECT_LT(worst, 1e-3);
}

}  // namespace
}  // namespace luminex::testing
