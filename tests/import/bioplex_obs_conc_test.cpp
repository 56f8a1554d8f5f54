// Bio-Plex Manager prints each sheet's standard curve with a few digits,
// and its Obs Conc column is that curve's inverse on FI - Bkgd, times the
// Dilution. The curves the importer writes (A = a, B = d - a, C = c, D = b,
// F = g) must give back every Obs Conc the sample workbooks print, within
// what rounding the printed coefficients allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "import/bioplex_workbook.h"
#include "import/workbook.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExports = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports";

// x = C((B/(y - A))^(1/F) - 1)^(1/D): the concentration at y.
double inverse(const double p[5], double y) {
    return p[2] * std::pow(std::pow(p[1] / (y - p[0]), 1 / p[4]) - 1, 1 / p[3]);
}

// Half a unit of the last digit `text` is printed with ("0.248174": 5e-7,
// "1.87952e+006": 5).
double halfUnitOf(const std::string& text) {
    const std::size_t exponent = std::min(text.find_first_of("eE"), text.size());
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos || point > exponent ? 0 : static_cast<int>(exponent - point - 1);
    const int power = exponent == text.size() ? 0 : std::atoi(text.c_str() + exponent + 1);
    return 0.5 * std::pow(10.0, power - decimals);
}

// The printed numbers of the "Std. Curve:" line: a, d, a, 1, c, b, [g].
std::vector<std::string> printedNumbers(const std::string& line) {
    std::vector<std::string> numbers;
    std::string current;
    for (std::size_t at = line.find('='); at <= line.size(); ++at) {
        const char c = at < line.size() ? line[at] : ' ';
        const bool inExponent = !current.empty() && (current.back() == 'e' || current.back() == 'E');
        const bool part = std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
                          ((c == 'e' || c == 'E') && !current.empty()) || ((c == '-' || c == '+') && inExponent) ||
                          (c == '-' && current.empty() && at + 1 < line.size() &&
                           std::isdigit(static_cast<unsigned char>(line[at + 1])));
        if (part) {
            current += c;
        } else if (!current.empty()) {
            numbers.push_back(current);
            current.clear();
        }
    }
    return numbers;
}

Workbook workbookOf(const std::string& name) {
    Workbook workbook;
    const fs::path path = kExports / name;
    const std::string bytes = readFile(path);
    const std::string problem = startsAsZip(bytes.data(), bytes.size())
                                    ? readXlsxWorkbook(bytes.data(), bytes.size(), workbook)
                                    : readXlsWorkbook(path.string(), workbook);
    EXPECT_EQ(problem, "");
    return workbook;
}

class ObsConc : public ::testing::TestWithParam<const char*> {};

TEST_P(ObsConc, IsTheInverseOfTheWrittenCurveWithinThePrintedDigits) {
    const Workbook workbook = workbookOf(GetParam());
    ImportSettings settings;
    ExportFile file;
    ASSERT_TRUE(readBioplexWorkbook(workbook, settings, file).ok());
    std::size_t checked = 0;
    for (const InstrumentCurve& curve : file.curves) {
        SCOPED_TRACE(curve.analyte);
        const WorkbookSheet* sheet = nullptr;
        for (const WorkbookSheet& candidate : workbook.sheets) {
            if (candidate.cell(1, 0) == "Analyte: " + curve.analyte) {
                sheet = &candidate;
            }
        }
        ASSERT_NE(sheet, nullptr);
        std::string equation;
        std::size_t header = sheet->rows.size();
        for (std::size_t row = 0; row < sheet->rows.size(); ++row) {
            if (sheet->cell(row, 0).rfind("Std. Curve:", 0) == 0) {
                equation = sheet->cell(row, 0);
            }
            if (header == sheet->rows.size() && sheet->cell(row, 1) == "Type") {
                header = row;
            }
        }
        const std::vector<std::string> printed = printedNumbers(equation);
        ASSERT_GE(printed.size(), 6u) << equation;
        const double written[5] = {std::atof(curve.a.c_str()), std::atof(curve.b.c_str()), std::atof(curve.c.c_str()),
                                   std::atof(curve.d.c_str()), std::atof(curve.f.c_str())};
        // The printed a, d, c, b, g and how far each may be from the true one.
        const double a = std::atof(printed[0].c_str());
        const double d = std::atof(printed[1].c_str());
        const double halves[5] = {halfUnitOf(printed[0]), halfUnitOf(printed[1]), halfUnitOf(printed[4]),
                                  halfUnitOf(printed[5]), printed.size() == 7 ? halfUnitOf(printed[6]) : 0};
        EXPECT_DOUBLE_EQ(written[1], d - a);
        // Every table of the sheet, each under its own header.
        std::map<std::string, std::size_t> columns;
        for (std::size_t row = header; row < sheet->rows.size(); ++row) {
            if (sheet->cell(row, 1) == "Type") {
                columns.clear();
                for (const WorkbookCell& cell : sheet->rows[row]) {
                    columns[cell.shown()] = cell.column;
                }
                continue;
            }
            if (sheet->cell(row, 1).empty() || sheet->cell(row, columns["Well"]).empty()) {
                continue;
            }
            std::string obs = sheet->cell(row, columns["Obs Conc"]);
            const std::string y = sheet->cell(row, columns["FI - Bkgd"]);
            const std::string dilution = sheet->cell(row, columns["Dilution"]);
            if (!obs.empty() && obs[0] == '*') {
                obs.erase(0, 1);  // extrapolated, yet the same inverse
            }
            char* end = nullptr;
            const double observed = std::strtod(obs.c_str(), &end);
            if (obs.empty() || *end != '\0' || y.empty() || y == "***" || y == "---") {
                continue;
            }
            const double factor = dilution.empty() ? 1 : std::atof(dilution.c_str());
            // The inverse over every corner of the printed numbers' box.
            double low = HUGE_VAL;
            double high = -HUGE_VAL;
            // A summary row of replicates ("G1,H1") holds the mean of their
            // concentrations, not the inverse at their mean.
            if (sheet->cell(row, columns["Well"]).find(',') != std::string::npos) {
                continue;
            }
            for (int corner = 0; corner < 32; ++corner) {
                double p[5];
                const double signs[5] = {corner & 1 ? 1.0 : -1.0, corner & 2 ? 1.0 : -1.0, corner & 4 ? 1.0 : -1.0,
                                         corner & 8 ? 1.0 : -1.0, corner & 16 ? 1.0 : -1.0};
                const double trueA = a + signs[0] * halves[0];
                p[0] = trueA;
                p[1] = d + signs[1] * halves[1] - trueA;
                for (int k = 2; k < 5; ++k) {
                    p[k] = written[k] + signs[k] * halves[k];
                }
                const double x = inverse(p, std::atof(y.c_str())) * factor;
                low = std::min(low, x);
                high = std::max(high, x);
            }
            const double ours = inverse(written, std::atof(y.c_str())) * factor;
            const double printedSlack = halfUnitOf(obs);
            EXPECT_GE(observed + printedSlack, low) << "row " << row + 1 << ": ours " << ours;
            EXPECT_LE(observed - printedSlack, high) << "row " << row + 1 << ": ours " << ours;
            ++checked;
        }
    }
    EXPECT_GE(checked, 13u);
}

INSTANTIATE_TEST_SUITE_P(SampleWorkbooks, ObsConc,
                         ::testing::Values("bioplex_per_analyte_5plex.xls", "bioplex_per_analyte_4pl.xlsx",
                                           "bioplex_raw_and_summary.xlsx"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace luminex::testing
