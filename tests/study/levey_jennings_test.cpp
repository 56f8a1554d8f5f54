/*
 * Checks control charts over a run of plates, from the guide to the verdict. Plate metrics are
 * collected into series, the plates marked as guide plates give each series a mean and an SD, and
 * the points are then judged against these. A guide can also go through a text file, and its
 * numbers must come back unchanged.
 */
#include "study/levey_jennings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace luminex {
namespace {

std::vector<std::vector<PlateMetric>> oneMetric(const std::vector<double>& values) {
    std::vector<std::vector<PlateMetric>> plates;
    for (const double value : values) {
        plates.push_back({{"IL-6", "C1 value", MetricSource::Control, value}});
    }
    return plates;
}

TEST(LeveyJennings, TheGuideIsTheMeanAndTheSampleSdOfTheGuidePlates) {
    const std::vector<ChartSeries> series = collectSeries(oneMetric({1, 2, 3, 100}));
    // The flag of the fourth plate keeps its 100 out: the mean is (1 + 2 + 3) / 3 = 2 and the SD
    // is the root of (1 + 0 + 1) / 2 = 1.
    const std::vector<GuideEntry> guide = guideFromPlates(series, {true, true, true, false});
    ASSERT_EQ(guide.size(), 1u);
    EXPECT_DOUBLE_EQ(guide[0].mean, 2.0);
    EXPECT_DOUBLE_EQ(guide[0].sd, 1.0) << "n - 1 in the denominator";
    EXPECT_EQ(guide[0].plates, 3u);
    EXPECT_TRUE(std::isnan(guideFromPlates(series, {true})[0].sd)) << "one plate has no SD";
}

TEST(LeveyJennings, PointsAreJudgedAgainstTheGuideAndAnUnusableGuideJudgesNothing) {
    std::vector<ChartSeries> series = collectSeries(oneMetric({2, 5.5, 2}));
    judgeSeriesByGuide(series, {{"IL-6", "C1 value", 2.0, 1.0, 3}}, kEveryRule);
    ASSERT_TRUE(series[0].guided);
    // The point lies (5.5 - 2) / 1 = 3.5 SDs above the mean, past both limits, so both rules are
    // recorded and the graver one sets the verdict.
    EXPECT_EQ(series[0].points[1].rules, kRule1_2s | kRule1_3s);
    EXPECT_STREQ(verdictOf(true, series[0].points[1].rules), "fail");
    EXPECT_STREQ(verdictOf(true, kRule1_2s), "warn");
    EXPECT_STREQ(verdictOf(true, 0), "ok");

    // The series was guided a moment ago, so judging again has to clear that state too.
    judgeSeriesByGuide(series, {{"IL-6", "C1 value", 2.0, 0.0, 3}}, kEveryRule);
    EXPECT_FALSE(series[0].guided) << "an SD of 0 judges nothing";
    EXPECT_STREQ(verdictOf(series[0].guided, 0), "no guide");
}

TEST(LeveyJennings, AGuideSetReadsBackAsItWasWritten) {
    // Neither 0.1 + 0.2 nor a third has a short decimal form, so rounding in the file would show.
    const std::vector<GuideEntry> written{{"IL-6", "EC50", 0.1 + 0.2, 1.0 / 3.0, 12},
                                          {"TNF-a", "C1 value", 25806.5, 1290.325, 4}};
    testing::TempDir folder;
    testing::writeFile(folder / "guide_set.txt", guideSetText(written));
    std::vector<GuideEntry> read;
    const Status taken = readGuideSet(systemFileSystem(), (folder / "guide_set.txt").string(), read);
    ASSERT_TRUE(taken.ok()) << taken.reason();
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(read[k].analyte, written[k].analyte);
        EXPECT_EQ(read[k].metric, written[k].metric);
        EXPECT_EQ(read[k].mean, written[k].mean) << "17 digits read back to the same double";
        EXPECT_EQ(read[k].sd, written[k].sd);
        EXPECT_EQ(read[k].plates, written[k].plates);
    }
    testing::writeFile(folder / "bad.txt", "Analyte\tMetric\tMean\tSD\nIL-6\tEC50\tabc\t1\n");
    const Status refused = readGuideSet(systemFileSystem(), (folder / "bad.txt").string(), read);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.line(), 2u) << refused.reason();
}

}  // namespace
}  // namespace luminex
