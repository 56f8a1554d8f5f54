// The fitter's program around the curve fit: the flags and their order,
// reading the per-analyte and side tables, and a whole run in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/fit_program.h"
#include "fit/analyte_files.h"
#include "fit/back_calculation.h"
#include "fit/dilution_table.h"
#include "fit/given_curves.h"
#include "fit/plate_wells.h"
#include "fit/sha256.h"
#include "fit/tab_table.h"
#include "numbers/number_text.h"
#include "support/fault_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

// A rising curve from 100 (x -> 0) to 20100 (x -> infinity), C = 50.
const LogisticCurve kRising{20100.0, -20000.0, 50.0, 1.0, 1.0};

// The limits of quantification, 4 to 250, lie inside the standards' range, 1 to 1000. That leaves
// concentrations such as 2 and 400 that break a limit without leaving the standards, so the two
// kinds of flag can be told apart.
CurveInUse risingInUse() {
    CurveInUse curve;
    curve.present = true;
    curve.curve = kRising;
    curve.hasRange = true;
    curve.lowestStandard = 1.0;
    curve.highestStandard = 1000.0;
    curve.limits = {true, 4.0, 250.0};
    return curve;
}

// Computes the reading from the same curve that later reads it back, so a test can name the
// concentration it expects: 50 becomes 20100 - 20000 / 2 = 10100. An expected concentration of 0,
// the default, stands for having none, and then no recovery is due.
MeasuredValue valueOf(MeasurementRole role, double concentration, double expected = 0.0) {
    return {role, 0, 1, true, curveValue(kRising, concentration), expected > 0.0, expected, false};
}

TEST(BackCalculation, TheFirstFlagThatAppliesWins) {
    const CurveInUse curve = risingInUse();
    struct Case {
        const char* what;
        MeasuredValue value;
        ValueFlag flag;
    };
    // The reading itself stays a usable one for concentration 10; clearing isNumber alone must be
    // enough to make it missing.
    MeasuredValue missing = valueOf(MeasurementRole::Target, 10.0);
    missing.isNumber = false;
    MeasuredValue belowBottom = valueOf(MeasurementRole::Target, 10.0);
    // The curve starts at 100, so no concentration gives 99.
    belowBottom.value = 99.0;
    MeasuredValue aboveTop = valueOf(MeasurementRole::Target, 10.0);
    // Exactly the upper asymptote, which the curve approaches but does not reach at a finite
    // concentration. Equality therefore already counts as beyond.
    aboveTop.value = 20100.0;
    const Case cases[] = {
        {"not a number", missing, ValueFlag::Missing},
        {"below the low asymptote", belowBottom, ValueFlag::BeyondLowConcentrations},
        {"at the high asymptote", aboveTop, ValueFlag::BeyondHighConcentrations},
        // Below LLOQ as well, but outside the standards first.
        {"below the lowest standard", valueOf(MeasurementRole::Target, 0.5), ValueFlag::Extrapolated},
        {"above the highest standard", valueOf(MeasurementRole::Target, 2000.0), ValueFlag::Extrapolated},
        {"below the LLOQ", valueOf(MeasurementRole::Target, 2.0), ValueFlag::BelowLloq},
        {"above the ULOQ", valueOf(MeasurementRole::Target, 400.0), ValueFlag::AboveUloq},
        {"inside", valueOf(MeasurementRole::Target, 30.0), ValueFlag::None},
    };
    for (const Case& c : cases) {
        const BackCalculated result = backCalculate(curve, nullptr, c.value, 1.0);
        EXPECT_EQ(result.flag, c.flag) << c.what;
        // A concentration is withheld for these three flags alone among the cases. Extrapolated
        // values and values outside the limits keep theirs and are merely marked.
        EXPECT_EQ(result.hasConcentration, c.flag != ValueFlag::Missing &&
                                               c.flag != ValueFlag::BeyondLowConcentrations &&
                                               c.flag != ValueFlag::BeyondHighConcentrations)
            << c.what;
    }
    // On a hooked series a reading at or above the hooked levels' lowest could
    // lie past the turn: read off the rising part it would look quantified.
    CurveInUse hooked = curve;
    // The hook value is the reading at concentration 100, about 13433. A reading equal to it is
    // flagged, while the one at 99, about 13389, is not. Both concentrations lie within 4 to 250,
    // so no other flag can decide the outcome.
    hooked.hooked = true;
    hooked.hookValue = curveValue(kRising, 100.0);
    EXPECT_EQ(backCalculate(hooked, nullptr, valueOf(MeasurementRole::Target, 100.0), 1.0).flag, ValueFlag::Hook);
    EXPECT_EQ(backCalculate(hooked, nullptr, valueOf(MeasurementRole::Target, 99.0), 1.0).flag, ValueFlag::None);
    // Without limits of quantification a value within the standards is not
    // left looking quantified.
    CurveInUse withoutLimits = curve;
    // Missing limits are a flag of their own, but one that yields to extrapolation: 30 gets
    // NoLimits, while 2000, above the highest standard, is still Extrapolated.
    withoutLimits.limits = {false, 0.0, 0.0};
    EXPECT_EQ(backCalculate(withoutLimits, nullptr, valueOf(MeasurementRole::Target, 30.0), 1.0).flag,
              ValueFlag::NoLimits);
    EXPECT_EQ(backCalculate(withoutLimits, nullptr, valueOf(MeasurementRole::Target, 2000.0), 1.0).flag,
              ValueFlag::Extrapolated);
    // A fit whose covariance cannot be estimated gives no interval, and says so.
    CurveFit singular{};
    // Everything but the covariance is in order: the fit counts as fitted and has 20 points for 5
    // parameters. The NaN entries are then the one reason left for the interval to fail.
    singular.outcome = FitOutcome::Fitted;
    singular.curve = kRising;
    singular.points = 20;
    singular.parameters = 5;
    singular.covariance.fill(std::nan(""));
    const BackCalculated unsure = backCalculate(curve, &singular, valueOf(MeasurementRole::Target, 30.0), 1.0);
    EXPECT_FALSE(unsure.hasInterval);
    EXPECT_EQ(unsure.flag, ValueFlag::NoInterval);
    // NoInterval ranks behind the limits: a concentration of 2 is reported as below the LLOQ even
    // though its interval is missing too.
    EXPECT_EQ(backCalculate(curve, &singular, valueOf(MeasurementRole::Target, 2.0), 1.0).flag, ValueFlag::BelowLloq);
    // A default CurveInUse has no curve present. A reading that is not a number still comes first,
    // since it would be missing with any curve.
    CurveInUse none;
    EXPECT_EQ(backCalculate(none, nullptr, valueOf(MeasurementRole::Target, 30.0), 1.0).flag, ValueFlag::NoCurve);
    EXPECT_EQ(backCalculate(none, nullptr, missing, 1.0).flag, ValueFlag::Missing);
}

TEST(BackCalculation, TargetsAreMultipliedByTheirDilutionAndStandardsAreNot) {
    const CurveInUse curve = risingInUse();
    // The flag is judged before dilution: 30 stays inside the limits at any factor.
    const BackCalculated target = backCalculate(curve, nullptr, valueOf(MeasurementRole::Target, 30.0), 10.0);
    // 30 times the factor 10. The result exceeds the upper limit of 250, so judging the flag after
    // the multiplication would have given AboveUloq.
    EXPECT_NEAR(target.concentration, 300.0, 1e-9);
    EXPECT_EQ(target.flag, ValueFlag::None);
    EXPECT_FALSE(target.hasRecovery);
    const BackCalculated standard = backCalculate(curve, nullptr, valueOf(MeasurementRole::Standard, 30.0, 25.0), 10.0);
    // The factor 10 is passed here as well but has no effect on a standard. Recovery is the
    // concentration found as a percentage of the expected one: 30 / 25 * 100 = 120.
    EXPECT_NEAR(standard.concentration, 30.0, 1e-9);
    ASSERT_TRUE(standard.hasRecovery);
    EXPECT_NEAR(standard.recovery, 120.0, 1e-9);
    // A given curve has no covariance, so no interval.
    EXPECT_FALSE(standard.hasInterval);
}

// Digests are compared as Base64 text, 44 characters for 32 bytes. The last message is 56 bytes
// long: with the padding byte and the 8-byte length it needs 65, one more than a block holds, so
// it exercises the step into a second block.
TEST(Sha256, MatchesTheStandardsTestVectors) {
    EXPECT_EQ(sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // Two blocks of padding.
    EXPECT_EQ(sha256Base64("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE=");
}

TEST(AnalyteFile, KeepsEveryCellOfAnyWidthWhateverTheLineEnds) {
    TempDir folder;
    // One file mixes the awkward shapes: a row with more cells than the header has Measure
    // columns, an empty cell between readings, a blank line, both kinds of line end, and a last
    // row with neither readings nor a line end.
    writeFile(folder / "A_calibration.txt",
              "ID\tName\tA\tMeasure1\tMeasure2\tMeasure3\r\nS1\tStd1\t50\t100\t\t120\t130\r\n\r\nS2\tStd2\t25\t\n"
              "S3\tStd3\t5");
    AnalyteFile file;
    const AnalyteFileRead read = readAnalyteFile(systemFileSystem(), (folder / "A_calibration.txt").string(), file);
    ASSERT_EQ(read.outcome, AnalyteFileRead::Outcome::Read) << read.reason;
    ASSERT_EQ(file.rows.size(), 3u);
    // The empty cell keeps its place, so later readings do not move up into another column, and
    // the fourth reading is kept although the header names three.
    EXPECT_EQ(file.rows[0].values, (std::vector<std::string>{"100", "", "120", "130"}));
    EXPECT_EQ(file.rows[1].values, (std::vector<std::string>{""}));
    // The blank line gives no row but still counts, so messages point at the line an editor shows.
    EXPECT_EQ(file.rows[1].line, 4u);
    // No tab follows the third cell, so there are no readings at all. The S2 row ends in a tab and
    // therefore has one, which is empty.
    EXPECT_TRUE(file.rows[2].values.empty());
    EXPECT_EQ(file.rows[2].lead, "5");

    // A matching file name is not enough: the header decides, and this outcome is kept apart from
    // a file that cannot be read.
    writeFile(folder / "B_calibration.txt", "Analyte\tA\r\n");
    AnalyteFile other;
    EXPECT_EQ(readAnalyteFile(systemFileSystem(), (folder / "B_calibration.txt").string(), other).outcome,
              AnalyteFileRead::Outcome::NotAnalyteFile);
}

// A file beyond what one plate can hold is refused before it is read, the
// largest one read still is.
TEST(AnalyteFile, AFileBeyondAnyPlatesIsRefusedUnread) {
    TempDir folder;
    std::string rows = "ID\tName\tA\tMeasure1\r\n";
    const std::string row = "S1\tStandard1\t100\t1234.5\r\n";
    // Stops when one more row would pass the limit, which leaves the file at the limit or less
    // than one row short of it.
    while (rows.size() + row.size() <= kLargestAnalyteFile) {
        rows += row;
    }
    writeFile(folder / "A_calibration.txt", rows);
    AnalyteFile largest;
    EXPECT_EQ(readAnalyteFile(systemFileSystem(), (folder / "A_calibration.txt").string(), largest).outcome,
              AnalyteFileRead::Outcome::Read);
    // As many spaces as a row has bytes are just enough to cross the limit, by at most the length
    // of one row. The size therefore still shows as 4.0 MB in the message.
    writeFile(folder / "A_calibration.txt", rows + std::string(row.size(), ' '));
    AnalyteFile beyond;
    const AnalyteFileRead read = readAnalyteFile(systemFileSystem(), (folder / "A_calibration.txt").string(), beyond);
    EXPECT_EQ(read.outcome, AnalyteFileRead::Outcome::Unreadable);
    EXPECT_NE(read.reason.find(
                  "the file is 4.0 MB: larger than one plate's file of an analyte can be (at most 4 MB are read)"),
              std::string::npos)
        << read.reason;
    EXPECT_TRUE(beyond.rows.empty());
}

TEST(AnalyteFile, AnalytesAreFoundByTheirFilesInByteOrder) {
    const std::vector<AnalyteOnDisk> found =
        analytesAmong({"b_target.txt", "a_calibration.txt", "_calibration.txt", "b_calibration.txt", "c_target.txt",
                       "fi.txt", "a_curve.svg", "B_calibration.txt"});
    // Four analytes come from eight names: the two files of b are merged, while a name with
    // nothing before the suffix and names with other endings are passed over. B sorts ahead of a
    // because capitals have the lower byte values.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].analyte, "B");
    EXPECT_EQ(found[1].analyte, "a");
    EXPECT_TRUE(found[1].hasCalibration && !found[1].hasTarget);
    EXPECT_TRUE(found[2].hasCalibration && found[2].hasTarget);
    EXPECT_TRUE(!found[3].hasCalibration && found[3].hasTarget);
}

TabTable tableOfLines(const std::vector<std::vector<std::string>>& lines) {
    TabTable table;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        table.lines.push_back({lines[at], at + 1});
    }
    return table;
}

TEST(DilutionTable, AFactorThatCannotBeTakenMarksItsId) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> lines;
        // Means the whole table is rejected. An unreadable factor is milder: the table is accepted
        // and just that ID is marked.
        bool refused;
        std::size_t unreadableLine;  // of X1; 0: X1 has its factor
    };
    const Case cases[] = {
        {"columns in any order", {{"Dilution", "ID"}, {"2", "X1"}, {"2", "X1"}}, false, 0},
        {"no Dilution column", {{"ID", "Factor"}, {"X1", "2"}}, true, 0},
        {"a ratio", {{"ID", "Dilution"}, {"X1", "1:10"}}, false, 2},
        {"zero", {{"ID", "Dilution"}, {"X1", "0"}}, false, 2},
        {"empty", {{"ID", "Dilution"}, {"X2", "4"}, {"X1"}}, false, 3},
        {"two factors for one ID", {{"ID", "Dilution"}, {"X1", "2"}, {"X1", "4"}, {"X1", "2"}}, false, 3},
    };
    for (const Case& c : cases) {
        DilutionTable dilutions;
        EXPECT_EQ(!dilutionsFromTable(tableOfLines(c.lines), dilutions).ok(), c.refused) << c.what;
        if (c.refused) {
            continue;
        }
        const auto unreadable = dilutions.unreadable.find("X1");
        EXPECT_EQ(unreadable == dilutions.unreadable.end() ? 0 : unreadable->second.line, c.unreadableLine) << c.what;
        // X1 must be in exactly one of the two maps. A marked ID that kept a factor would still be
        // multiplied by it.
        EXPECT_EQ(dilutions.byId.count("X1"), c.unreadableLine == 0 ? 1u : 0u) << c.what;
    }
}

TEST(PlateTables, ARefusedRowIsToldAtItsLine) {
    PlateWells wells;
    // The third line stops before its Well cell and its count. The row above it is complete, so
    // the reported line has to be that of the faulty row.
    const Status counts = wells.addCounts(
        tableOfLines({{"ID", "Name", "Well", "IL-6"}, {"S1", "Standard1", "A1", "50"}, {"S1", "Standard1"}}));
    ASSERT_FALSE(counts.ok());
    EXPECT_EQ(counts.line(), 3u) << counts.reason();
    std::vector<ControlRangeRow> ranges;
    // Here the third line has its low bound, 9, above its high bound, 5.
    const Status controls = controlRangesFromTable(
        tableOfLines({{"ID", "Analyte", "Low", "High"}, {"C1", "IL-6", "5", "9"}, {"C1", "TNF", "9", "5"}}), ranges);
    ASSERT_FALSE(controls.ok());
    EXPECT_EQ(controls.line(), 3u) << controls.reason();
    EXPECT_EQ(controlRangesFromTable(tableOfLines({{"ID", "Analyte", "Low"}}), ranges).line(), 0u)
        << "a header is the file's fault, no line's";
}

TEST(DilutionTable, ADescriptionIsADilutionOnlyWhenItSaysOne) {
    struct Case {
        const char* description;
        bool taken;
        double factor;
    };
    // A ratio must start with exactly 1, so 1:50 and 1/2 give 50 and 2 while 2:50 is refused. This
    // is more lenient than a Dilution column, where the test above marks 1:10 as unreadable.
    const Case cases[] = {
        {"400", true, 400}, {"1:50", true, 50},    {"1/2", true, 2}, {"0.5", true, 0.5},  {"0", false, 0},
        {"-3", false, 0},   {"1:0", false, 0},     {"1:", false, 0}, {"2:50", false, 0},  {"1:1:2", false, 0},
        {" 400", false, 0}, {"donor 4", false, 0}, {"", false, 0},   {"1e3", true, 1000},
    };
    for (const Case& c : cases) {
        // No factor can be -1, so finding it afterwards shows that a refused description left the
        // output untouched.
        double factor = -1.0;
        EXPECT_EQ(dilutionOfDescription(c.description, factor), c.taken) << c.description;
        EXPECT_EQ(factor, c.taken ? c.factor : -1.0) << c.description;
    }
    // Two Descriptions of one ID that disagree take neither.
    const std::vector<MeasuredRow> rows = {
        {"X1", "a", "1:10", {}, 2}, {"X2", "b", "donor", {}, 3}, {"X1", "a", "20", {}, 4}, {"X3", "c", "5", {}, 5}};
    const DilutionTable described = dilutionsFromDescriptions(rows);
    EXPECT_EQ(described.byId.size(), 1u);
    EXPECT_EQ(described.byId.at("X3"), 5.0);
    ASSERT_EQ(described.unreadable.count("X1"), 1u);
    EXPECT_EQ(described.unreadable.at("X1").line, 4u);
}

TEST(GivenCurves, TakesUsableRowsAndNotesTheOthers) {
    GivenCurves curves;
    // Unusable rows do not fail the table: TNF has no numbers and IL-8 a negative C, and both are
    // noted with the rest still taken. IL-10 is usable although its row ends before the Outcome
    // cell.
    const Status taken =
        givenCurvesFromTable(tableOfLines({{"Analyte", "Model", "A", "B", "C", "D", "F", "Outcome"},
                                           {"IL-6", "5pl", "10", "20000", "300", "-1.2", "0.7", "fitted"},
                                           {"TNF", "5pl", "", "", "", "", "", "too few levels"},
                                           {"IL-8", "5pl", "10", "20000", "-3", "1", "1", ""},
                                           {"IL-10", "4pl", "10", "20000", "3", "1", "1"}}),
                             curves);
    ASSERT_TRUE(taken.ok()) << taken.reason();
    ASSERT_EQ(curves.byAnalyte.size(), 2u);
    EXPECT_EQ(curves.byAnalyte.at("IL-6").curve.d, -1.2);
    EXPECT_EQ(curves.byAnalyte.at("IL-10").model, "4pl");
    ASSERT_EQ(curves.unusable.size(), 2u);
    EXPECT_EQ(curves.unusable[0].line, 3u);
    EXPECT_EQ(curves.unusable[1].analyte, "IL-8");

    GivenCurves twice;
    EXPECT_EQ(givenCurvesFromTable(tableOfLines({{"Analyte", "A", "B", "C", "D", "F"},
                                                 {"X", "1", "2", "3", "4", "5"},
                                                 {"X", "1", "2", "3", "4", "5"}}),
                                   twice)
                  .line(),
              3u);
}

// A run in a folder of one analyte whose fit succeeds.
void writeGoodAnalyte(const TempDir& folder) {
    // Eight standards fall threefold from 4000 to about 1.8, with readings 2% above and below the
    // curve. The target's reading of 5000 lies well between the curve's ends of 30 and 25030, so
    // it can be read back.
    std::string calibration = "ID\tName\tA\tMeasure1\tMeasure2\tMeasure3\r\n";
    const LogisticCurve curve{30.0, 25000.0, 200.0, -1.1, 0.8};
    double concentration = 4000.0;
    for (int level = 1; level <= 8; ++level, concentration /= 3.0) {
        const double value = curveValue(curve, concentration);
        calibration += "S" + std::to_string(level) + "\tStd\t" + formatNumber(concentration) + "\t" +
                       formatNumber(value * 1.02) + "\t" + formatNumber(value * 0.98) + "\r\n";
    }
    writeFile(folder / "A_calibration.txt", calibration);
    writeFile(folder / "A_target.txt", "ID\tName\tA\tMeasure1\r\nX1\tdonor\tplasma\t5000\r\n");
}

TEST(FitRun, AFailedWriteLeavesTheResultFilesAsTheyWereAndRefuses) {
    TempDir folder;
    writeGoodAnalyte(folder);
    writeFile(folder / "concentrations.txt", "earlier\n");
    // The run below is given no folders and works in the current one, so this has to come before
    // it. Being declared after the temporary folder, it is also destroyed before it.
    WorkingDirectory here(folder.path());
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    FaultFileSystem failing;
    // curves.txt is put in place before this file, so the failure strikes with the set half
    // replaced and forces the run to undo a step that had succeeded.
    failing.failOn(FileOperation::Replace, "concentrations.txt", "disk full", 0, 1);
    EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit"}, console, failing), 255);
    EXPECT_EQ(err.str(),
              "luminex-prep-fit: concentrations.txt: not written: disk full; no file was replaced: each is as it "
              "was before\n");
    EXPECT_EQ(readFile(folder / "concentrations.txt"), "earlier\n");
    // curves.txt, already in place, is taken back: the tables never come
    // from different runs.
    EXPECT_EQ(entriesOf(folder.path()),
              (std::vector<std::string>{"A_calibration.txt", "A_target.txt", "concentrations.txt"}));
}

// The curve pictures belong to the set of results: a failure at a picture,
// at any of its steps, leaves every earlier result and picture as it was.
TEST(FitRun, AFailureAtAPictureLeavesTheWholeEarlierSet) {
    TempDir folder;
    writeGoodAnalyte(folder);
    WorkingDirectory here(folder.path());
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    ASSERT_EQ(luminexPrepFitMain({"luminex-prep-fit", "--qc-status", "0"}, console), 0) << err.str();
    // The snapshot is taken after a complete run and holds the inputs as well as the results.
    std::vector<std::pair<std::string, std::string>> earlier;
    for (const std::string& name : entriesOf(folder.path())) {
        earlier.emplace_back(name, readFile(folder / name));
    }
    // Another target value: every result file would change.
    writeFile(folder / "A_target.txt", "ID\tName\tA\tMeasure1\r\nX1\tdonor\tplasma\t7000\r\n");
    for (const FileOperation step :
         {FileOperation::Write, FileOperation::Sync, FileOperation::Close, FileOperation::Replace}) {
        // A new one for each step, so a fault set for one step does not carry over into the next.
        FaultFileSystem failing;
        failing.failOn(step, "A_curve.svg", "disk full", 0, 1);
        // Without clearing, the message of the previous step would satisfy the search below.
        err.str("");
        EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit", "--qc-status", "0"}, console, failing), 255);
        EXPECT_NE(err.str().find("A_curve.svg"), std::string::npos) << err.str();
        for (const auto& [name, bytes] : earlier) {
            // This input was rewritten on purpose after the snapshot.
            if (name != "A_target.txt") {
                EXPECT_EQ(readFile(folder / name), bytes) << name << " after a failed step " << static_cast<int>(step);
            }
        }
        // Equal counts show that no temporary file stayed behind and that no result went missing.
        EXPECT_EQ(entriesOf(folder.path()).size(), earlier.size()) << static_cast<int>(step);
    }
}

// Results are written analyte by analyte: a run refused at a later analyte,
// after the earlier ones' rows and pictures were written, leaves nothing of
// them, whether its file cannot be read or its picture cannot be written.
TEST(FitRun, ARefusalAtALaterAnalyteLeavesNothingOfTheEarlierOnes) {
    struct Case {
        const char* what;
        // Null means that B gets a valid copy of A's calibration, so that its picture is what
        // fails.
        const char* secondCalibration;  // B's calibration file
        bool failPicture;               // B_curve.svg cannot be written
        const char* said;
    };
    const Case cases[] = {
        {"unreadable", "Analyte\tB\r\n", false, "B_calibration.txt"},
        {"picture", nullptr, true, "B_curve.svg: cannot write it: disk full"},
    };
    for (const Case& test : cases) {
        TempDir folder;
        writeGoodAnalyte(folder);
        if (test.secondCalibration != nullptr) {
            writeFile(folder / "B_calibration.txt", test.secondCalibration);
        } else {
            std::string b = readFile(folder / "A_calibration.txt");
            // The first match is in the header, where the analyte's name stands between tabs; the
            // rows below it stay as they are.
            b.replace(b.find("\tA\t"), 3, "\tB\t");
            writeFile(folder / "B_calibration.txt", b);
        }
        // Taken after the inputs are written and before the run, so anything extra afterwards
        // comes from the refused run. A is handled ahead of B because analytes go in byte order.
        const std::vector<std::string> before = entriesOf(folder.path());
        WorkingDirectory here(folder.path());
        std::ostringstream out;
        std::ostringstream err;
        Console console{out, err};
        FaultFileSystem failing;
        if (test.failPicture) {
            failing.failOn(FileOperation::Write, "B_curve.svg", "disk full", 0, 1);
        }
        EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit"}, console, failing), 255) << test.what;
        EXPECT_NE(err.str().find(test.said), std::string::npos) << test.what << ": " << err.str();
        // A refused run must not announce results that it then took back.
        EXPECT_EQ(out.str(), "") << test.what;
        EXPECT_EQ(entriesOf(folder.path()), before) << test.what;
    }
}

TEST(FitRun, TheSameInputsGiveTheSameBytesWhereverTheyAreWritten) {
    TempDir folder;
    writeGoodAnalyte(folder);
    TempDir first;
    TempDir second;
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    // Input and output folders are both given, so the current folder plays no part. The output
    // path differs between the two runs, and a path or a time of day written into a file would
    // show up as a difference in bytes.
    for (const TempDir* into : {&first, &second}) {
        EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit", "-d", folder.path().string(), "-o", into->path().string(),
                                      "--qc-status", "0"},
                                     console),
                  0)
            << err.str();
    }
    const std::vector<std::string> names = entriesOf(first.path());
    EXPECT_EQ(names, (std::vector<std::string>{"A_curve.svg", "concentrations.txt", "curves.txt", "qc.txt",
                                               "report.html", "results.txt", "results.xlsx", "results_wide.txt"}));
    // The names are compared first, so the loop below covers the files of both folders.
    EXPECT_EQ(names, entriesOf(second.path()));
    for (const std::string& name : names) {
        EXPECT_EQ(readFile(first / name), readFile(second / name)) << name;
    }
}

TEST(FitRun, WithoutTheReportTheTablesAreTheSameBytesAndAMissingFolderIsMade) {
    TempDir folder;
    writeGoodAnalyte(folder);
    TempDir into;
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    // Neither folder exists yet; the runs have to create them.
    const std::string whole = (into / "whole").string();
    const std::string tables = (into / "tables").string();
    EXPECT_EQ(luminexPrepFitMain({"luminex-prep-fit", "-d", folder.path().string(), "-o", whole, "--qc-status", "0"},
                                 console),
              0)
        << err.str();
    EXPECT_EQ(luminexPrepFitMain(
                  {"luminex-prep-fit", "-d", folder.path().string(), "-o", tables, "--qc-status", "0", "--no-report"},
                  console),
              0)
        << err.str();
    // Compared with a full run, the report and the curve picture are absent. The loop goes over
    // this shorter list, so each file in it has a counterpart in the full set.
    const std::vector<std::string> names = entriesOf(into / "tables");
    EXPECT_EQ(names, (std::vector<std::string>{"concentrations.txt", "curves.txt", "qc.txt", "results.txt",
                                               "results.xlsx", "results_wide.txt"}));
    for (const std::string& name : names) {
        EXPECT_EQ(readFile(into / "whole" / name), readFile(into / "tables" / name)) << name;
    }
    // A name taken by a file is no folder to write into.
    writeFile(into / "taken", "");
    // The folder asked for would lie beneath a regular file, so it cannot be created and the run
    // must refuse.
    EXPECT_EQ(luminexPrepFitMain(
                  {"luminex-prep-fit", "-d", folder.path().string(), "-o", (into / "taken" / "x").string()}, console),
              255);
    EXPECT_NE(err.str().find("cannot make the folder"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace luminex::testing
