/*
 * Gathers the standard curves an instrument's own software fitted and writes them as a
 * tab-separated table. They come either from xPONENT's analysis blocks, matched by analyte name,
 * or from one Bio-Plex equation line, whose numbers are picked out by position. Both routes end in
 * the same InstrumentCurve form, with a four-parameter curve stored as a five-parameter one whose
 * F is 1. A curve that lacks one of its five parameters is never returned, so the writer needs no
 * check of its own.
 */
#include "import/instrument_curves.h"

#include <cctype>
#include <cmath>
#include <string>

#include "import/statistic_choice.h"
#include "numbers/number_text.h"

namespace luminex {

// A const at namespace scope is private to its source file unless declared extern first, which the
// included header does for these four names.
const char* const kInstrumentCurvesFile = "instrument_curves.txt";
const char* const kAnalysisTypesBlock = "Analysis Types";
const char* const kAnalysisCoefficientsBlock = "Analysis Coefficients";
const char* const kRSquaredBlock = "R^2";

namespace {

// The row of `block` whose first cell is `label`, or rows() when none.
std::size_t rowLabelled(const ExportBlock& block, std::string_view label) {
    // The first match wins. rows() is no valid row, so callers compare the result with it before
    // they read a cell.
    for (std::size_t row = 0; row < block.rows(); ++row) {
        if (block.cell(row, 0) == label) {
            return row;
        }
    }
    return block.rows();
}

// The cell of the row labelled `label` under the column of `analyte` (as
// the block's "Analyte:" row names it), or empty.
std::string_view cellFor(const ExportBlock& block, std::string_view label, std::string_view analyte) {
    // Looking the analyte up by name in each block means the blocks need not list their analytes
    // in the same order.
    const std::size_t names = rowLabelled(block, "Analyte:");
    const std::size_t values = rowLabelled(block, label);
    if (names == block.rows() || values == block.rows()) {
        return {};
    }
    // Column 0 holds the row's label, so analytes start at 1.
    for (std::size_t column = 1; column < block.width(names); ++column) {
        if (block.cell(names, column) == analyte) {
            return block.cell(values, column);
        }
    }
    return {};
}

// The number in `text` at 17 digits, or empty when it is not one.
std::string numberOrEmpty(std::string_view text) {
    double value = 0;
    // Reading and formatting again gives each number one spelling, whatever the export used.
    return readNumber(text, value) ? formatNumber(value) : std::string();
}

// The numbers of `text` in order, as a person reads them ("-4.65357",
// "1e-05"); a sign counts only when it directly precedes the digits.
std::vector<double> numbersIn(std::string_view text) {
    std::vector<double> numbers;
    std::size_t at = 0;
    while (at < text.size()) {
        // In "d - 4.5" a space follows the minus, so the number is 4.5 and the minus stays an
        // operator; in "^-0.9" the sign belongs to the number.
        const bool signed_ = (text[at] == '-' || text[at] == '+') && at + 1 < text.size() &&
                             (std::isdigit(static_cast<unsigned char>(text[at + 1])) != 0);
        if (!signed_ && std::isdigit(static_cast<unsigned char>(text[at])) == 0) {
            ++at;
            continue;
        }
        std::size_t end = at + (signed_ ? 1 : 0);
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.')) {
            ++end;
        }
        // The exponent is taken only when a digit follows the e and its optional sign; otherwise
        // the number ends before the e. The length test keeps text[exponent] inside the text.
        if (end + 1 < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            std::size_t exponent = end + 1;
            if (text[exponent] == '-' || text[exponent] == '+') {
                ++exponent;
            }
            if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent])) != 0) {
                end = exponent;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
                    ++end;
                }
            }
        }
        double value = 0;
        if (readNumber(text.substr(at, end - at), value)) {
            numbers.push_back(value);
        }
        // `end` lies at least one digit past `at`, so the loop advances even when readNumber
        // refuses the piece.
        at = end;
    }
    return numbers;
}

}  // namespace

bool holdsXponentAnalysis(const ExportFile& file) {
    const ExportBlock* types = file.block(kAnalysisTypesBlock);
    if (types == nullptr) {
        return false;
    }
    const std::size_t row = rowLabelled(*types, "AnalysisType");
    // A missing row gives rows(), and that test comes before width(row), so no row past the end is
    // asked for its width.
    for (std::size_t column = 1; row < types->rows() && column < types->width(row); ++column) {
        const std::string_view type = types->cell(row, column);
        if (!type.empty() && type != "None") {
            return true;
        }
    }
    return false;
}

std::vector<InstrumentCurve> curvesOfXponent(const ExportFile& file) {
    std::vector<InstrumentCurve> curves;
    const ExportBlock* types = file.block(kAnalysisTypesBlock);
    const ExportBlock* coefficients = file.block(kAnalysisCoefficientsBlock);
    // Both blocks are needed for a curve; R^2 is optional and only fills r2.
    if (types == nullptr || coefficients == nullptr) {
        return curves;
    }
    const ExportBlock* rSquared = file.block(kRSquaredBlock);
    const std::size_t names = rowLabelled(*types, "Analyte:");
    if (names == types->rows()) {
        return curves;
    }
    for (std::size_t column = 1; column < types->width(names); ++column) {
        const std::string_view analyte = types->cell(names, column);
        const std::string_view type = cellFor(*types, "AnalysisType", analyte);
        // "5P" decides first, so a type naming both would count as 5pl. A type with neither is no
        // logistic curve and is skipped.
        const bool five = type.find("5P") != std::string_view::npos;
        const bool four = type.find("4P") != std::string_view::npos;
        if (analyte.empty() || (!five && !four)) {
            continue;
        }
        InstrumentCurve curve;
        curve.analyte = std::string(analyte);
        curve.model = five ? "5pl" : "4pl";
        curve.weights = type.find("Weighted") != std::string_view::npos ? "1/y2" : "none";
        curve.statistic = kNetMfiBlock;
        curve.a = numberOrEmpty(cellFor(*coefficients, "Coefficient A", analyte));
        curve.b = numberOrEmpty(cellFor(*coefficients, "Coefficient B", analyte));
        curve.c = numberOrEmpty(cellFor(*coefficients, "Coefficient C", analyte));
        curve.d = numberOrEmpty(cellFor(*coefficients, "Coefficient D", analyte));
        // With F = 1 the outer power vanishes, which is exactly the 4PL, so readers need one
        // formula for both models.
        curve.f = five ? numberOrEmpty(cellFor(*coefficients, "Coefficient F", analyte)) : "1";
        if (rSquared != nullptr) {
            curve.r2 = numberOrEmpty(cellFor(*rSquared, "Value", analyte));
        }
        // An unreadable parameter leaves its field empty, and the curve cannot be evaluated
        // without it. A missing r2 does not matter here.
        if (!curve.a.empty() && !curve.b.empty() && !curve.c.empty() && !curve.d.empty() && !curve.f.empty()) {
            curves.push_back(std::move(curve));
        }
    }
    return curves;
}

// `curve` is left untouched when the result is false, and wholly replaced when it is true.
bool curveOfBioplex(std::string_view line, std::string_view regression, std::string_view analyte,
                    InstrumentCurve& curve) {
    constexpr std::string_view kStart = "Std. Curve:";
    if (line.substr(0, kStart.size()) != kStart || line.find("Conc") == std::string_view::npos) {
        return false;
    }
    // Starting at the equals sign keeps digits on the left-hand side out of the count that the
    // next test depends on.
    const std::string_view equation = line.substr(line.find('=') == std::string_view::npos ? 0 : line.find('='));
    // "= -1.2 + (1000 + 1.2) / ((1 + (Conc / 50)^-0.9))^0.8" gives -1.2, 1000, 1.2, 1, 50, -0.9,
    // 0.8: seven numbers, so 5PL. The count is tested before any element is read, and the repeated
    // a is compared without its sign because the second one is printed after an operator.
    const std::vector<double> numbers = numbersIn(equation);
    // a, d, a, 1, c, b and, for the 5PL, g; "d - a" is printed "d + 1.2" when a is -1.2.
    if ((numbers.size() != 6 && numbers.size() != 7) || std::fabs(numbers[0]) != std::fabs(numbers[2]) ||
        numbers[3] != 1) {
        return false;
    }
    const bool five = numbers.size() == 7;
    curve = InstrumentCurve();
    curve.analyte = std::string(analyte);
    curve.model = five ? "5pl" : "4pl";
    // Without this word the weights stay empty, meaning unknown, whereas the xPONENT route writes
    // "none".
    if (regression.find("Weighted") != std::string_view::npos ||
        regression.find("weighted") != std::string_view::npos) {
        curve.weights = "1/y2";
    }
    curve.a = formatNumber(numbers[0]);
    // B is the span d - a: with a = -1.2 and d = 1000 it is 1001.2. It uses the first a, which
    // carries its true sign.
    curve.b = formatNumber(numbers[1] - numbers[0]);
    curve.c = formatNumber(numbers[4]);
    curve.d = formatNumber(numbers[5]);
    curve.f = five ? formatNumber(numbers[6]) : "1";
    return true;
}

void writeInstrumentCurves(ByteBuffer& file, const std::vector<InstrumentCurve>& curves) {
    file.append("Analyte\tModel\tWeights\tA\tB\tC\tD\tF\tR2\tStandards\tLLOQ\tULOQ\tOutcome\tStatistic\r\n");
    for (const InstrumentCurve& curve : curves) {
        // These nine fields must follow the header's order, as nothing but position ties a value
        // to its column.
        for (const std::string* field : {&curve.analyte, &curve.model, &curve.weights, &curve.a, &curve.b, &curve.c,
                                         &curve.d, &curve.f, &curve.r2}) {
            file.append(*field);
            file.append('\t');
        }
        // The tab after R2 is already written, so these three close the empty Standards, LLOQ and
        // ULOQ cells. Each row then has 14 cells, like the header.
        file.append("\t\t\tfitted\t");
        file.append(curve.statistic);
        file.append("\r\n");
    }
}

}  // namespace luminex
