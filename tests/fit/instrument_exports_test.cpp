// The fit against the instrument's own on the sample exports that carry its
// coefficients: at least as good an optimum of the weighted sum of squares,
// its R^2, and the same concentrations where its curve reproduces its Results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fit/curve_fit.h"
#include "fit/logistic_curve.h"
#include "import/csv_reader.h"
#include "import/xponent_export.h"
#include "support/test_support.h"

namespace luminex {
namespace {

namespace fs = std::filesystem;

// A number as the exports write it ("12,123.99" after a spreadsheet re-save),
// or NaN for text such as "< 0.105", "NaN" or an empty cell.
double number(std::string_view cell) {
    std::string digits;
    for (char ch : cell) {
        if (ch != ',')
            digits.push_back(ch);
    }
    if (digits.empty())
        return std::nan("");
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    return end == digits.c_str() + digits.size() && std::isfinite(value) ? value : std::nan("");
}

// The standard level of a sample name "Standard<n>", or 0.
int standardLevel(std::string_view name) {
    const std::string_view prefix = "Standard";
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size())
        return 0;
    int level = 0;
    for (char ch : name.substr(prefix.size())) {
        if (ch < '0' || ch > '9')
            return 0;
        level = level * 10 + (ch - '0');
    }
    return level;
}

struct Well {
    std::string location;
    int level;  // 0 for a well that is not a standard
    double value;
    double dilution;
    double result;  // NaN where the Result cell is not a number
};

struct Analyte {
    std::string name;
    LogisticCurve instrument;
    double instrumentRSquared;
    std::map<int, double> expected;  // by standard level
    std::vector<Well> wells;
};

// Column of `name` in a block's header row, or -1.
long columnOf(const ExportBlock& block, std::string_view name) {
    for (std::size_t column = 0; column < block.width(0); ++column) {
        if (block.cell(0, column) == name)
            return static_cast<long>(column);
    }
    return -1;
}

std::vector<Analyte> readAnalytes(const std::string& fileName) {
    const fs::path path = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports" / fileName;
    std::string text = luminex::testing::readFile(path);
    CsvReader reader(text.data(), text.size(), detectSeparator(text));
    ExportFile file;
    const std::vector<std::string> wanted = {
        "Net MFI", "Result", "Dilution Factor", "Standard Expected Concentration", "Analysis Coefficients", "R^2"};
    EXPECT_TRUE(readExport(reader, wanted, file));
    const ExportBlock* values = file.block("Net MFI");
    const ExportBlock* results = file.block("Result");
    const ExportBlock* dilutions = file.block("Dilution Factor");
    const ExportBlock* expected = file.block("Standard Expected Concentration");
    const ExportBlock* coefficients = file.block("Analysis Coefficients");
    const ExportBlock* rSquared = file.block("R^2");
    if (!values || !results || !dilutions || !expected || !coefficients || !rSquared || rSquared->rows() < 2) {
        ADD_FAILURE() << fileName << ": a block is missing";
        return {};
    }
    std::map<std::string, double> dilutionOf;
    for (std::size_t row = 1; row < dilutions->rows(); ++row) {
        const double dilution = number(dilutions->cell(row, 2));
        dilutionOf[std::string(dilutions->cell(row, 0))] = std::isnan(dilution) ? 1.0 : dilution;
    }
    std::vector<Analyte> analytes;
    for (std::size_t column = 2; column < values->width(0); ++column) {
        const std::string name(values->cell(0, column));
        if (name.empty() || name == "Total Events")
            continue;
        Analyte analyte{name, {}, 0.0, {}, {}};
        const long coefficientColumn = columnOf(*coefficients, name);
        const long expectedColumn = columnOf(*expected, name);
        const long resultColumn = columnOf(*results, name);
        EXPECT_TRUE(coefficientColumn > 0 && expectedColumn > 0 && resultColumn > 0) << name;
        double* parameter[] = {&analyte.instrument.a, &analyte.instrument.b, &analyte.instrument.c,
                               &analyte.instrument.d, &analyte.instrument.f};
        for (std::size_t row = 1; row < coefficients->rows() && row <= 5; ++row) {
            *parameter[row - 1] = number(coefficients->cell(row, static_cast<std::size_t>(coefficientColumn)));
        }
        analyte.instrumentRSquared = number(rSquared->cell(1, static_cast<std::size_t>(columnOf(*rSquared, name))));
        for (std::size_t row = 1; row < expected->rows(); ++row) {
            const int level = standardLevel(expected->cell(row, 0));
            if (level > 0) {
                analyte.expected[level] = number(expected->cell(row, static_cast<std::size_t>(expectedColumn)));
            }
        }
        EXPECT_EQ(results->rows(), values->rows());
        for (std::size_t row = 1; row < values->rows() && row < results->rows(); ++row) {
            const std::string location(values->cell(row, 0));
            EXPECT_EQ(results->cell(row, 0), location);
            analyte.wells.push_back({location, standardLevel(values->cell(row, 1)), number(values->cell(row, column)),
                                     dilutionOf.count(location) ? dilutionOf[location] : 1.0,
                                     number(results->cell(row, static_cast<std::size_t>(resultColumn)))});
        }
        analytes.push_back(std::move(analyte));
    }
    return analytes;
}

// Each level half the one before, as the LX200's series truly is; returns
// how many expected concentrations that corrects.
int restoreHalvingSeries(std::vector<Analyte>& analytes) {
    int corrected = 0;
    for (Analyte& analyte : analytes) {
        const double top = analyte.expected[1];
        for (auto& [level, concentration] : analyte.expected) {
            const double truth = std::ldexp(top, 1 - level);
            if (concentration != truth)
                ++corrected;
            concentration = truth;
        }
    }
    return corrected;
}

// Every standard well with a number, those at or below zero included: the
// instrument fits them (its coefficients are at the optimum only with them).
std::vector<CurvePoint> standardPoints(const Analyte& analyte) {
    std::vector<CurvePoint> points;
    for (const Well& well : analyte.wells) {
        if (well.level > 0 && !std::isnan(well.value))
            points.push_back({analyte.expected.at(well.level), well.value});
    }
    return points;
}

struct ExportCase {
    const char* file;
    bool halvingSeriesDamaged;
    std::size_t curves;
    std::size_t minimumResultsJudged;
    std::size_t curvesWhereInstrumentStoppedShort;
    std::size_t curvesResolved;  // whose five-parameter optimum runs off
};

class InstrumentExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(InstrumentExport, FitsAtLeastAsWellAndGivesItsResults) {
    const ExportCase& param = GetParam();
    std::vector<Analyte> analytes = readAnalytes(param.file);
    ASSERT_EQ(analytes.size(), param.curves);
    if (param.halvingSeriesDamaged) {
        EXPECT_EQ(restoreHalvingSeries(analytes), 30);
    }

    double worstRatio = 0.0;
    double worstDeviation = 0.0;
    std::size_t judged = 0;
    std::size_t curvesShort = 0;
    std::size_t curvesResolved = 0;
    for (const Analyte& analyte : analytes) {
        const std::vector<CurvePoint> points = standardPoints(analyte);
        const CurveFit fit = fitCurve(points, CurveModel::FiveParameter, CurveWeights::InverseSquare);
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted) << analyte.name;
        const double instrumentSum = weightedSumOfSquares(analyte.instrument, points, CurveWeights::InverseSquare);
        // Where the five-parameter optimum runs off (the instrument's curve
        // runs off with it), the curve is resolved on purpose; the optimum
        // it ran off to is still at least the instrument's.
        const bool resolved = fit.resolution != CurveResolution::None;
        const double ratio = (resolved ? fit.unresolvedSumOfSquares : fit.weightedSumOfSquares) / instrumentSum;
        EXPECT_LE(ratio, 1.001) << analyte.name;
        worstRatio = std::max(worstRatio, ratio);
        if (resolved) {
            ++curvesResolved;
            std::printf("%s: the 5PL runs off (F = %g, D = %g; the instrument's F = %g): resolved, %s\n",
                        analyte.name.c_str(), fit.unresolved.f, fit.unresolved.d, analyte.instrument.f,
                        fit.resolution == CurveResolution::FourParameter ? "4PL" : "F held");
            continue;
        }

        // Its Results can be ours only where its curve is at the optimum
        // too: on a valley that runs off to infinity it stopped short.
        if (instrumentSum > 1.001 * fit.weightedSumOfSquares) {
            ++curvesShort;
            continue;
        }
        // Its R^2 is the weighted one that CurveFit gives: 1 - (sum of
        // squares) / (weighted sum of squares about the weighted mean).
        const double total = fit.weightedSumOfSquares / (1.0 - fit.rSquared);
        // (1e-5: the re-saved file rounds its coefficients, one to 3 digits.)
        EXPECT_NEAR(1.0 - instrumentSum / total, analyte.instrumentRSquared, 1e-5) << analyte.name;
        for (const Well& well : analyte.wells) {
            if (std::isnan(well.value) || std::isnan(well.result))
                continue;
            // Only where the instrument's own curve gives its Result (to the
            // 0.01% its arithmetic keeps): values edited after the export
            // no longer do.
            const CurveInverse theirs = invertCurve(analyte.instrument, well.value);
            if (theirs.side != CurveSide::Inside ||
                std::fabs(theirs.concentration * well.dilution / well.result - 1.0) > 1e-4) {
                continue;
            }
            const CurveInverse ours = invertCurve(fit.curve, well.value);
            ASSERT_EQ(ours.side, CurveSide::Inside) << analyte.name << ' ' << well.location;
            const double deviation = std::fabs(ours.concentration * well.dilution / well.result - 1.0);
            EXPECT_LE(deviation, 1e-3) << analyte.name << ' ' << well.location << " value " << well.value;
            worstDeviation = std::max(worstDeviation, deviation);
            ++judged;
        }
    }
    EXPECT_GE(judged, param.minimumResultsJudged);
    EXPECT_EQ(curvesShort, param.curvesWhereInstrumentStoppedShort);
    EXPECT_EQ(curvesResolved, param.curvesResolved);
    std::printf(
        "%s: %zu curves, worst WSS ratio to the instrument's %.7f, %zu where it stopped short; "
        "%zu Results judged, worst deviation %.3g\n",
        param.file, analytes.size(), worstRatio, curvesShort, judged, worstDeviation);
}

// What the instrument does with standards at or below zero: it keeps them.
// Without them, its coefficients are far from the optimum on every one of
// the LX200 sample's 18 curves that has some (with them they are at it, as
// the test above shows).
TEST(InstrumentStandards, KeptAtOrBelowZero) {
    std::vector<Analyte> analytes = readAnalytes("lx200_30plex_damaged_concentrations.csv");
    restoreHalvingSeries(analytes);
    std::size_t curvesWithSome = 0;
    for (const Analyte& analyte : analytes) {
        const std::vector<CurvePoint> all = standardPoints(analyte);
        std::vector<CurvePoint> positive;
        for (const CurvePoint& point : all) {
            if (point.value > 0)
                positive.push_back(point);
        }
        if (positive.size() == all.size())
            continue;
        ++curvesWithSome;
        const CurveFit without = fitCurve(positive, CurveModel::FiveParameter, CurveWeights::InverseSquare);
        ASSERT_EQ(without.outcome, FitOutcome::Fitted) << analyte.name;
        EXPECT_GT(weightedSumOfSquares(analyte.instrument, positive, CurveWeights::InverseSquare),
                  1.1 * without.weightedSumOfSquares)
            << analyte.name;
    }
    EXPECT_EQ(curvesWithSome, 18u);
}

INSTANTIATE_TEST_SUITE_P(Samples, InstrumentExport,
                         ::testing::Values(ExportCase{"lx200_30plex_damaged_concentrations.csv", true, 30, 1851, 0, 1},
                                           ExportCase{"flexmap3d_quan_native.csv", false, 3, 187, 0, 1},
                                           ExportCase{"flexmap3d_quan_excel_resaved.csv", false, 3, 160, 0, 1}));

}  // namespace
}  // namespace luminex
