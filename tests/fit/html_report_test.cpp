// The report and its pictures: plate.txt read by field name, the curve
// picture's axes and marks, and a whole run's page (the plate named and
// escaped, the answer before the notes, the policy's hash of its style).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/fit_program.h"
#include "fit/curve_svg.h"
#include "fit/plate_description.h"
#include "fit/plate_map.h"
#include "fit/sha256.h"
#include "numbers/number_text.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

// Builds a parsed table in memory, so the reader can be tested without a file. The second member
// of each line counts from 1, with the header row as 1.
TabTable tableOf(const std::vector<std::vector<std::string>>& rows) {
    TabTable table;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        table.lines.push_back({rows[at], at + 1});
    }
    return table;
}

// The header puts Value before Field, so a reader that relied on cell positions would take the
// values for the names. The Location row is a field the description doesn't know, and it must not
// make the read fail.
TEST(PlateDescription, RowsAreFoundByFieldNameInAnyOrderAndUnknownFieldsArePassedOver) {
    PlateDescription plate;
    EXPECT_TRUE(plateDescriptionFromTable(tableOf({{"Value", "Field"},
                                                   {"Net MFI", "Statistic"},
                                                   {"lab 2", "Location"},
                                                   {"P7", "Plate"},
                                                   {"P8", "Plate"},
                                                   {"", "Operator"},
                                                   {"FM3D", "Instrument"},
                                                   {"Serial"}}),
                                          plate)
                    .ok());
    EXPECT_TRUE(plate.present);
    EXPECT_EQ(plate.plate, "P7") << "the first of a field listed twice";
    EXPECT_EQ(plate.statistic, "Net MFI");
    EXPECT_EQ(plate.instrument, "FM3D");
    EXPECT_EQ(plate.operatorName, "");
    EXPECT_EQ(plate.serial, "") << "a row without its Value cell";
    EXPECT_EQ(plate.run, "") << "a field the file leaves out";
}

// Two ways to fail: a table with no rows at all, not even a header, and one whose header has Field
// but not Value. In both the description must stay marked as not present.
TEST(PlateDescription, ATableWithoutFieldAndValueIsRefused) {
    for (const TabTable& table : {tableOf({}), tableOf({{"Field", "Text"}, {"Plate", "P7"}})}) {
        PlateDescription plate;
        EXPECT_FALSE(plateDescriptionFromTable(table, plate).ok());
        EXPECT_FALSE(plate.present);
    }
}

// An empty statistic falls back to "value". The unit "1/dilution" is shown as relative units,
// while an empty unit and an analyte missing from the list both give the bare word
// "concentration".
TEST(CurveAxisNames, TheStatisticAndTheUnitNameTheAxes) {
    AnalyteUnits units;
    units.byAnalyte = {{"IL-6", "pg/mL"}, {"IgG", "1/dilution"}, {"TNF", ""}};
    struct Case {
        const char* statistic;
        const char* analyte;
        const char* value;
        const char* concentration;
    };
    for (const Case& c :
         {Case{"Net MFI", "IL-6", "Net MFI", "concentration (pg/mL)"},
          Case{"", "IgG", "value", "concentration (relative units)"},
          Case{"FI - Bkgd", "TNF", "FI - Bkgd", "concentration"}, Case{"", "unlisted", "value", "concentration"}}) {
        const CurveAxisNames names = curveAxisNames(c.statistic, units, c.analyte);
        EXPECT_EQ(names.value, c.value) << c.analyte;
        EXPECT_EQ(names.concentration, c.concentration) << c.analyte;
    }
}

// One analyte on a rising curve: three standards (one at 0), a target
// inside and one flagged, without a fit.
AnalyteResult smallAnalyte() {
    AnalyteResult analyte;
    analyte.analyte = "IL-6 <a&b>";
    analyte.outcome = "given";
    analyte.given.emplace();
    analyte.given->curve = {30.0, 25000.0, 200.0, -1.1, 0.8};
    analyte.inUse.present = true;
    // Copied from the given curve, which therefore has to be filled in first.
    analyte.inUse.curve = analyte.given->curve;
    analyte.inUse.limits = {true, 10.0, 1000.0};
    // Values, results and dilutions are parallel lists matched by index, so each call appends one
    // entry to all three. The flag is set by hand, not worked out from the limits. An expected
    // concentration of 0 means there is none, which is why the targets pass 0.0.
    const auto add = [&](MeasurementRole role, double value, double expected, bool inFit, ValueFlag flag) {
        analyte.values.push_back({role, 0, 1, true, value, expected > 0, expected, inFit});
        BackCalculated result;
        result.flag = flag;
        result.hasConcentration = role != MeasurementRole::Standard;
        result.concentration = 100.0;
        analyte.results.push_back(result);
        analyte.dilutions.push_back(1.0);
    };
    add(MeasurementRole::Standard, 20000.0, 4000.0, true, ValueFlag::None);
    add(MeasurementRole::Standard, 1000.0, 40.0, true, ValueFlag::None);
    add(MeasurementRole::Standard, 0.0, 4.0, true, ValueFlag::None);
    add(MeasurementRole::Target, 5000.0, 0.0, false, ValueFlag::None);
    add(MeasurementRole::Target, 50.0, 0.0, false, ValueFlag::BelowLloq);
    return analyte;
}

// The path text searched for is a triangle pointing down: a flat top 10 wide at y 348, then a
// point 5 back and 8 lower, so the tip is at 348 + 8 = 356. A change to the picture's height or to
// the size of the mark changes this text.
TEST(CurveSvg, StandardsAtOrBelowZeroSitOnTheBottomEdgeAndFlaggedTargetsHaveTheirOwnMark) {
    AnalyteResult analyte = smallAnalyte();
    CurveAxisNames names;
    names.value = "Net MFI";
    names.concentration = "concentration (pg/mL)";
    const std::string svg = curveSvg(analyte, names);
    // The bottom edge is at y 356: the triangle's tip touches it.
    EXPECT_NE(svg.find(" 348.0h10l-5 8z"), std::string::npos) << svg;
    // The angle brackets around "sample" matter: without them the search would also be met by
    // "flagged sample", and a missing entry for plain samples would go unnoticed.
    for (const char* label : {"standard at or below 0", "flagged sample", ">sample<", "given curve", "LLOQ", "ULOQ",
                              ">Net MFI<", ">concentration (pg/mL)<", "IL-6 &lt;a&amp;b&gt;"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    // The same picture is put inside the report page, so it must bring no script or reference, and
    // no id, which could clash with another in that page. The last entry is the raw analyte name,
    // which must appear only in its escaped form.
    for (const char* absent : {"<script", " id=", "href", "IL-6 <a"}) {
        EXPECT_EQ(svg.find(absent), std::string::npos) << absent;
    }
    // Drawing the same input twice must give the same bytes; the whole-run test below compares the
    // picture's file with the page's copy exactly.
    EXPECT_EQ(svg, curveSvg(analyte, names));

    // Without a value at or below 0 and a flag, their legend entries go.
    analyte.values[2].value = 100.0;
    // The indexes follow the order of the add calls in smallAnalyte: 2 is the standard at 0 and 4
    // is the flagged target. Adding a value before them there shifts both.
    analyte.results[4].flag = ValueFlag::None;
    const std::string plain = curveSvg(analyte, CurveAxisNames());
    EXPECT_EQ(plain.find("at or below 0"), std::string::npos);
    EXPECT_EQ(plain.find("flagged"), std::string::npos);
    EXPECT_NE(plain.find(">value<"), std::string::npos);
}

// The prefix is matched in either case, as "x12" shows, "QC high" counts as a control just like
// "C1", and an empty ID gives a space.
TEST(PlateMap, EachWellsRoleComesFromItsId) {
    for (const auto& [id, role] : std::vector<std::pair<std::string, char>>{
             {"S1", 'S'}, {"x12", 'X'}, {"B", 'B'}, {"C1", 'C'}, {"QC high", 'C'}, {"", ' '}}) {
        EXPECT_EQ(wellRoleLetter(id), role) << id;
    }
}

// Writes the smallest input the fitter can run on: eight standards in threefold steps from 4000
// down to about 1.83 (4000 / 3^7), and one target with two replicates.
void writeAnalyte(const TempDir& folder) {
    std::string calibration = "ID\tName\tA\tMeasure1\tMeasure2\r\n";
    const LogisticCurve curve{30.0, 25000.0, 200.0, -1.1, 0.8};
    double concentration = 4000.0;
    for (int level = 1; level <= 8; ++level, concentration /= 3.0) {
        // The replicates lie 2% above and below the curve, so their mean is on it and yet they
        // differ from each other.
        const double value = curveValue(curve, concentration);
        calibration += "S" + std::to_string(level) + "\tStd\t" + formatNumber(concentration) + "\t" +
                       formatNumber(value * 1.02) + "\t" + formatNumber(value * 0.98) + "\r\n";
    }
    writeFile(folder / "A_calibration.txt", calibration);
    writeFile(folder / "A_target.txt", "ID\tName\tA\tMeasure1\tMeasure2\r\nX1\tdonor\tplasma\t5000\t6000\r\n");
}

// Gives the text after the first `from` up to the next `to`, or an empty string when either is
// missing. For example, "<h1>P7</h1>" with the two heading tags gives "P7".
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) {
        return {};
    }
    // The search starts behind `from`, so an earlier `to` can't end the piece before it begins.
    const std::size_t end = text.find(to, start + from.size());
    return end == std::string::npos ? std::string() : text.substr(start + from.size(), end - start - from.size());
}

// Runs the fitter on a real folder and checks the page it writes. The plate's name is itself
// markup, so the heading shows whether text from plate.txt is escaped. The exit status has to be 0
// although the run leaves a note.
TEST(HtmlReport, ThePlateIsNamedFirstTheNotesComeLastAndThePolicyAllowsOnlyItsStyle) {
    TempDir folder;
    writeAnalyte(folder);
    writeFile(folder / "plate.txt",
              "Field\tValue\r\nPlate\t<script>alert(1)</script>\r\nExport\tp.csv\r\nInstrument\tFM3D\r\nSerial\t"
              "77\r\nRun\t2026-11-03T09:41:00\r\nStatistic\tNet MFI\r\n");
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    // No dilutions.txt: a note.
    EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit", "-d", folder.path().string(), "--qc-status", "0"}, console), 0)
        << err.str();
    const std::string html = readFile(folder / "report.html");
    // Holds for the whole page: neither the plate's name nor the report itself may put a script
    // element there.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(between(html, "<h1>", "</h1>"), "&lt;script&gt;alert(1)&lt;/script&gt;");
    EXPECT_NE(html.find("<b>Instrument</b> FM3D, serial 77"), std::string::npos);
    // The T between date and time in plate.txt becomes a space on the page.
    EXPECT_NE(html.find("<b>Run</b> 2026-11-03 09:41:00"), std::string::npos);
    EXPECT_NE(html.find(">Net MFI</text>"), std::string::npos) << "the picture's axis names the statistic";
    const std::size_t verdict = html.find("class=\"verdict");
    const std::size_t summary = html.find("<h2>Analytes</h2>");
    const std::size_t results = html.find("<h2>Results by sample</h2>");
    // The count is part of the text searched for, so a second note in this run would fail the test
    // too.
    const std::size_t notes = html.find("<h2>Notes</h2>\n<details>\n<summary>1 note</summary>");
    // A piece that isn't found has the position npos, the largest value, which is less than
    // nothing, so a missing earlier piece fails this chain. Only the last one, the notes, could be
    // missing and still pass, hence its own check against npos.
    EXPECT_LT(html.find("<h1>"), verdict);
    EXPECT_LT(verdict, summary);
    EXPECT_LT(summary, html.find("<svg"));
    EXPECT_LT(html.find("<svg"), results);
    EXPECT_LT(results, notes);
    EXPECT_NE(notes, std::string::npos) << html.substr(results);
    // The sample's mean of its two replicates.
    EXPECT_NE(html.find("<td>X1</td><td>donor</td><td>target</td><td class=\"n\">1</td><td class=\"n\">"),
              std::string::npos);
    // A browser hashes the exact text between the style tags, line breaks included, and ignores
    // the style if the policy's hash differs. The hash is therefore taken from the page as
    // written.
    const std::string style = between(html, "<style>", "</style>");
    EXPECT_NE(html.find("content=\"default-src 'none'; style-src 'sha256-" + sha256Base64(style) + "'"),
              std::string::npos);
    // The line break after the figure tag belongs to the opening marker, so it isn't counted as
    // part of the picture.
    EXPECT_EQ(readFile(folder / "A_curve.svg"), between(html, "<figure>\n", "</figure>"))
        << "the file and the page hold the same picture";
}

// A missing plate.txt is no error: the status is still 0, the heading falls back to a general
// title, and with no statistic known the picture's axis reads "value".
TEST(HtmlReport, WithoutPlateTxtTheReportSaysThePlateIsNotNamed) {
    TempDir folder;
    writeAnalyte(folder);
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit", "-d", folder.path().string(), "--qc-status", "0"}, console), 0)
        << err.str();
    const std::string html = readFile(folder / "report.html");
    EXPECT_EQ(between(html, "<h1>", "</h1>"), "Standard curves");
    EXPECT_NE(html.find("No plate.txt beside the fitter's input"), std::string::npos);
    EXPECT_NE(html.find(">value</text>"), std::string::npos);
}

}  // namespace
}  // namespace luminex::testing
