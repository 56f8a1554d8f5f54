/*
 * Runs whole command lines through scanStudyOptions and checks both outcomes: a refused line has
 * to name its mistake on the error stream and return the usage status, an accepted one has to
 * leave its values in StudySettings. Both tests go through scan(), which hands the scanner string
 * streams for its output and returns its result, the settings and both texts together.
 */
#include "cli/study_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace luminex {
namespace {

struct Scanned {
    StudyOptionScan scan;
    StudySettings settings;
    std::string out;
    std::string err;
};

// Taken by value so that the program name can be put in front, where a real argument vector has
// it.
Scanned scan(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "luminex-prep-study");
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err, nullptr};
    // The {false, -1} is replaced by the next statement; the settings are filled in place by the
    // scanner.
    Scanned scanned{{false, -1}, StudySettings(), {}, {}};
    scanned.scan = scanStudyOptions(arguments, scanned.settings, console);
    scanned.out = out.str();
    scanned.err = err.str();
    return scanned;
}

TEST(StudyOptions, UsageErrorsSayWhatIsWrong) {
    // Apart from the empty line, each case names an export, so a missing export cannot be what is
    // refused. "-j 0" is reported under its long name, '--jobs'.
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } kCases[] = {
        {{}, "no export given"},
        {{"--keep", "middle", "a.csv"}, "'--keep' takes first, last or all"},
        {{"-j", "0", "a.csv"}, "'--jobs' takes a number of plates at once from 1 up"},
        {{"--nmfi", "1/x", "a.csv"}, "'--nmfi' takes the reference standard's dilution"},
        {{"--rules", "1-3s,3-3s", "a.csv"}, "'3-3s' is not a rule"},
        {{"--guide-plates", "3", "--guide-set", "g.txt", "a.csv"}, "each choose the guide set: give one"},
        // The importer's and the fitter's options are checked by their own scanners.
        {{"--separator", "x", "a.csv"}, "option '--separator' takes ',', ';' or 'tab'"},
        {{"--model", "6pl", "a.csv"}, "6pl"},
        {{"--curves", "c.txt", "a.csv"}, "unrecognized option '--curves'"},
    };
    for (const auto& c : kCases) {
        const Scanned scanned = scan(c.arguments);
        EXPECT_FALSE(scanned.scan.startStudy) << c.said;
        EXPECT_EQ(scanned.scan.exitStatus, kStudyUsage) << c.said;
        EXPECT_NE(scanned.err.find(c.said), std::string::npos) << scanned.err;
        // rfind from position 0 can match only at the very start, so this tests the prefix.
        EXPECT_EQ(scanned.err.rfind("luminex-prep-study: ", 0), 0u) << scanned.err;
    }
}

TEST(StudyOptions, ThePlatesOptionsReachTheirSettings) {
    // Mixes the ways to give a value: as the next argument, after "=", and joined to the letter as
    // in -j2. A repeated --guide-set-plates adds to the list: "P1,P3" and then "P4" give three
    // plates.
    const Scanned scanned = scan({"-s", "Net MFI", "--relative-units", "-f", "--model=4pl", "--beads-fail", "20",
                                  "--nmfi", "1:50", "--keep=first", "--guide-set-plates", "P1,P3",
                                  "--guide-set-plates=P4", "-j2", "-o", "out", "exports", "more.csv"});
    ASSERT_TRUE(scanned.scan.startStudy) << scanned.err;
    const StudySettings& settings = scanned.settings;
    EXPECT_EQ(settings.import.statistic, "Net MFI");
    EXPECT_TRUE(settings.import.relativeUnits);
    EXPECT_TRUE(settings.import.force);
    EXPECT_EQ(settings.fit.choices.model, CurveModel::FourParameter);
    EXPECT_EQ(settings.fit.thresholds.beadsFailBelow, 20);
    EXPECT_EQ(settings.nmfiDilutionValue, 50);
    EXPECT_EQ(settings.keep, KeepMeasurement::First);
    EXPECT_EQ(settings.guideSetPlates, (std::vector<std::string>{"P1", "P3", "P4"}));
    EXPECT_EQ(settings.jobs, 2u);
    EXPECT_EQ(settings.outputFolder, "out");
    EXPECT_EQ(settings.exports, (std::vector<std::string>{"exports", "more.csv"}));
}

}  // namespace
}  // namespace luminex
