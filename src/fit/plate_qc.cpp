/*
 * Judges one analyte's results against the thresholds and writes the findings as a table.
 * checkAnalyte clears the analyte's checks and then runs one pass per kind of check; the passes
 * share `result.checks`, where each appends its findings and those that concern single values also
 * mark them in `valueChecks`. That list, like `results`, runs parallel to `values`, so one index
 * serves them all. The functions at the end only read the findings, to answer whether something
 * failed or to give them as text.
 */
#include "fit/plate_qc.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "numbers/number_text.h"
#include "tables/row.h"

namespace luminex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string reading(double value) { return formatForReading(value); }

// Appends the check's name to the value's comma-separated list, as in "low beads, high CV", and
// does nothing if it is there already. The test is a substring search, so no check name may be
// contained in another. `valueChecks` must already have one entry per value.
void markValue(AnalyteChecks& checks, std::size_t value, const char* check) {
    std::string& cell = checks.valueChecks[value];
    if (cell.find(check) != std::string::npos) {
        return;
    }
    cell += cell.empty() ? "" : ", ";
    cell += check;
}

// The wells of a row's replicates, joined by commas.
std::string wellsOf(const PlateWells& wells, const MeasuredRow& row) {
    std::string joined;
    // Replicates are numbered from 1, and one without a known well is left out of the list.
    for (std::size_t replicate = 1; replicate <= row.values.size(); ++replicate) {
        if (const PlateWellRow* well = wells.replicateOf(row.id, replicate)) {
            joined += (joined.empty() ? "" : ",") + well->well;
        }
    }
    return joined;
}

std::string wellOf(const PlateWells& wells, const MeasuredRow& row, std::size_t replicate) {
    const PlateWellRow* well = wells.replicateOf(row.id, replicate);
    return well == nullptr ? std::string() : well->well;
}

// Makes three passes over the counts: the analyte's values, the background wells, then the whole
// plate for the repeat rule. When the plate has no counts for the analyte it returns before
// setting `beadsCounted`, so that case stays distinct from a plate whose counts all passed.
void checkBeads(AnalyteResult& result, const PlateWells& wells, const CheckThresholds& thresholds) {
    AnalyteChecks& checks = result.checks;
    const std::size_t column = wells.countColumn(result.analyte);
    if (!wells.hasCounts() || column == static_cast<std::size_t>(-1)) {
        return;
    }
    // Every value whose well counted too few beads.
    for (std::size_t at = 0; at < result.values.size(); ++at) {
        const MeasuredValue& value = result.values[at];
        const MeasuredRow& row = result.rowOf(value);
        const PlateWellRow* well = wells.replicateOf(row.id, value.replicate);
        double beads = 0;
        // A well without a readable count is neither passed nor failed here. The test for empty
        // counts has to come before the indexing.
        if (well == nullptr || well->counts.empty() || !readNumber(well->counts[column], beads)) {
            continue;
        }
        const CheckVerdict verdict = checkBeadCount(beads, thresholds);
        if (verdict == CheckVerdict::Pass) {
            continue;
        }
        // Only a failing count marks the value itself; a warning is recorded as a finding and
        // nothing more.
        if (verdict == CheckVerdict::Fail) {
            markValue(checks, at, kLowBeads);
        }
        checks.findings.push_back(
            {kLowBeads, row.id, row.name, well->well, well->counts[column], CheckUnit::Beads,
             reading(verdict == CheckVerdict::Fail ? thresholds.beadsFailBelow : thresholds.beadsWarnBelow), verdict});
    }
    // Background wells have no value rows, but their beads count as well.
    for (const PlateWellRow& well : wells.wells()) {
        double beads = 0;
        if (!isBackgroundId(well.id) || well.counts.empty() || !readNumber(well.counts[column], beads)) {
            continue;
        }
        const CheckVerdict verdict = checkBeadCount(beads, thresholds);
        if (verdict != CheckVerdict::Pass) {
            checks.findings.push_back(
                {kLowBeads, well.id, well.name, well.well, well.counts[column], CheckUnit::Beads,
                 reading(verdict == CheckVerdict::Fail ? thresholds.beadsFailBelow : thresholds.beadsWarnBelow),
                 verdict});
        }
    }
    // The plate rule counts every well of the plate, blanks and controls too.
    checks.beadsCounted = true;
    std::size_t counted = 0;
    std::size_t failing = 0;
    for (const PlateWellRow& well : wells.wells()) {
        double beads = 0;
        // Wells without a readable count stay out of both numbers, so the share is taken of the
        // wells counted and not of the plate's size: 24 failing of 80 counted is 30%, even on a
        // plate of 96. The division further down relies on plateToBeRepeated being false when
        // nothing was counted.
        if (!well.counts.empty() && readNumber(well.counts[column], beads)) {
            ++counted;
            failing += checkBeadCount(beads, thresholds) == CheckVerdict::Fail ? 1 : 0;
        }
    }
    checks.toBeRepeated = plateToBeRepeated(failing, counted, thresholds);
    if (checks.toBeRepeated) {
        // The value is the share of the plate's counted wells that failed.
        checks.findings.push_back({"plate", "", "", "",
                                   formatNumber(100.0 * static_cast<double>(failing) / static_cast<double>(counted)),
                                   CheckUnit::Percent,
                                   reading(100 * thresholds.repeatFraction) + "% of " + std::to_string(counted) +
                                       " wells below " + reading(thresholds.beadsFailBelow) + " beads",
                                   CheckVerdict::Fail});
    }
}

// Groups the values by the row they came from and reports each row at most once, with all its
// wells. For 90 and 130 the mean is 110 and the standard deviation 28.3, so the CV is 25.7%, above
// both default limits, and the mean is above 100, so the row fails.
void checkReplicates(AnalyteResult& result, const PlateWells& wells, const CheckThresholds& thresholds) {
    // The values of each row, by role and row.
    std::map<std::pair<int, std::size_t>, std::vector<std::size_t>> rows;
    for (std::size_t at = 0; at < result.values.size(); ++at) {
        rows[{static_cast<int>(result.values[at].role), result.values[at].row}].push_back(at);
    }
    for (const auto& [key, members] : rows) {
        std::vector<double> numbers;
        // Values that are not numbers stay out of the spread, but when the row fails they are
        // marked along with the others.
        for (const std::size_t at : members) {
            if (result.values[at].isNumber) {
                numbers.push_back(result.values[at].value);
            }
        }
        const ReplicateSpread spread = replicateSpread(numbers);
        const bool isTarget = key.first == static_cast<int>(MeasurementRole::Target);
        if (checkReplicateCv(spread, isTarget, thresholds) != CheckVerdict::Fail) {
            continue;
        }
        // Each group was created by adding a value to it, so it has a first member to take the row
        // from.
        const MeasuredRow& row = result.rowOf(result.values[members.front()]);
        for (const std::size_t at : members) {
            markValue(result.checks, at, kHighCv);
        }
        result.checks.findings.push_back(
            {kHighCv, row.id, row.name, wellsOf(wells, row), formatNumber(spread.cvPercent), CheckUnit::Percent,
             reading(isTarget ? thresholds.targetCvPercent : thresholds.standardCvPercent) + "%", CheckVerdict::Fail});
    }
}

// Checks the standards twice: each value by its recovery, then the levels as a series by their
// means. The two are independent, so one value can be marked for both recovery and order.
void checkStandards(AnalyteResult& result, const PlateWells& wells, const CheckThresholds& thresholds) {
    // Recovery, value by value. A standard beyond an asymptote of the curve
    // has no concentration, so no recovery: it fails, whichever asymptote.
    for (std::size_t at = 0; at < result.values.size(); ++at) {
        const BackCalculated& back = result.results[at];
        const MeasuredValue& value = result.values[at];
        const bool beyond =
            back.flag == ValueFlag::BeyondLowConcentrations || back.flag == ValueFlag::BeyondHighConcentrations;
        // A standard that has no recovery yet does not lie beyond the curve is passed over here.
        // One beyond the curve gets a finding with an empty value, and the threshold text carries
        // the reason instead.
        if (value.role != MeasurementRole::Standard || !value.hasExpected ||
            !(beyond || (back.hasRecovery && checkRecovery(back.recovery, thresholds) == CheckVerdict::Fail))) {
            continue;
        }
        const MeasuredRow& row = result.rowOf(value);
        markValue(result.checks, at, kRecovery);
        result.checks.findings.push_back(
            {kRecovery, row.id, row.name, wellOf(wells, row, value.replicate),
             beyond ? std::string() : formatNumber(back.recovery), CheckUnit::Percent,
             reading(thresholds.recoveryLow) + "-" + reading(thresholds.recoveryHigh) + "%" +
                 (beyond ? std::string("; no recovery: the value is beyond the curve (") + flagText(back.flag) + ")"
                         : std::string()),
             CheckVerdict::Fail});
    }
    // The levels in order of rising concentration, each with its values.
    std::map<double, std::vector<std::size_t>> levels;
    for (std::size_t at = 0; at < result.values.size(); ++at) {
        const MeasuredValue& value = result.values[at];
        // The map sorts the levels by expected concentration, and standards with the same expected
        // value fall into one level, even if they come from different rows.
        if (value.role == MeasurementRole::Standard && value.hasExpected && value.isNumber) {
            levels[value.expected].push_back(at);
        }
    }
    // A single level has no direction to break.
    if (levels.size() < 2) {
        return;
    }
    std::vector<double> means;
    std::vector<const std::vector<std::size_t>*> members;
    for (const auto& [expected, values] : levels) {
        double sum = 0;
        for (const std::size_t at : values) {
            sum += result.values[at].value;
        }
        means.push_back(sum / static_cast<double>(values.size()));
        // These point into `levels`, which must not change until the reports below are done.
        members.push_back(&values);
    }
    // The direction comes from the curve's values at the highest and lowest expected
    // concentrations. Only when no curve is in use do the first and last means decide it.
    const bool rising = result.inUse.present ? curveValue(result.inUse.curve, levels.rbegin()->first) >
                                                   curveValue(result.inUse.curve, levels.begin()->first)
                                             : means.back() > means.front();
    const SeriesOrder order = checkSeriesOrder(means, rising);
    const auto report = [&](const std::vector<std::size_t>& indexes, const char* check) {
        for (const std::size_t level : indexes) {
            const MeasuredRow& row = result.rowOf(result.values[members[level]->front()]);
            for (const std::size_t at : *members[level]) {
                markValue(result.checks, at, check);
            }
            // The threshold shown is the mean of the level below, so index 0 must never be
            // reported. With rising means 50, 200, 180, 900 the third level is out of order: its
            // value is 180 and its threshold "above 200". The ID and wells are those of the row of
            // the level's first value.
            result.checks.findings.push_back(
                {check, row.id, row.name, wellsOf(wells, row), formatNumber(means[level]), CheckUnit::Reading,
                 (rising ? "above " : "below ") + reading(means[level - 1]), CheckVerdict::Fail});
        }
    };
    report(order.outOfOrder, kOutOfOrder);
    report(order.hook, kHook);
}

// The curve as a whole: its R2, and the share of its levels whose mean
// recovery fails (a level with a replicate beyond an asymptote fails).
void checkCurve(AnalyteResult& result, const CheckThresholds& thresholds) {
    // Without a curve in use there is nothing to judge, and any earlier findings on the standards
    // stand alone.
    if (!result.inUse.present) {
        return;
    }
    if (result.rSquared && checkCurveRSquared(*result.rSquared, thresholds) == CheckVerdict::Fail) {
        result.checks.findings.push_back({kPoorFit, "", "", "", formatNumber(*result.rSquared), CheckUnit::RSquared,
                                          "R2 " + reading(thresholds.rSquaredBelow), CheckVerdict::Fail});
    }
    struct Level {
        double sum = 0;
        std::size_t count = 0;
        bool beyond = false;
    };
    std::map<double, Level> levels;
    for (std::size_t at = 0; at < result.values.size(); ++at) {
        const MeasuredValue& value = result.values[at];
        const BackCalculated& back = result.results[at];
        if (value.role != MeasurementRole::Standard || !value.hasExpected || !value.isNumber) {
            continue;
        }
        // Recoveries are averaged per level before they are judged, unlike in checkStandards:
        // replicates at 60% and 90% average 75% and the level passes, though the first value has
        // its own recovery finding. One replicate without a recovery fails its level whatever the
        // others give.
        Level& level = levels[value.expected];
        if (back.hasRecovery) {
            level.sum += back.recovery;
            ++level.count;
        } else {
            level.beyond = true;
        }
    }
    std::size_t failing = 0;
    for (const auto& [expected, level] : levels) {
        const bool fails =
            level.beyond || level.count == 0 ||
            checkRecovery(level.sum / static_cast<double>(level.count), thresholds) == CheckVerdict::Fail;
        failing += fails ? 1 : 0;
    }
    // With 3 of 8 levels failing, the share is 37.5%, more than a third, and the curve is a poor
    // fit; with 2 of 8 it is 25% and is not. This can add a second poor fit finding beside the one
    // for R2.
    if (!levels.empty() && checkLevelsFailingRecovery(failing, levels.size()) == CheckVerdict::Fail) {
        result.checks.findings.push_back(
            {kPoorFit, "", "", "",
             formatNumber(100.0 * static_cast<double>(failing) / static_cast<double>(levels.size())),
             CheckUnit::Percent, "a third of the " + std::to_string(levels.size()) + " levels failing recovery",
             CheckVerdict::Fail});
    }
}

// A standard at or below 0 keeps the instrument's weight (1 for a 0, 1/y^2
// for a negative value), which beside the 1/y^2 of real readings can
// outweigh all the readings above 0 together and force the curve through
// it. Each such value is named, with how far the concentrations move when the curve
// is fitted without it (the targets' and controls', else the standards').
void checkOutweighing(AnalyteResult& result, const PlateWells& wells) {
    // Runs only when the curve in use is the fit itself and was weighted by inverse square, since
    // the comparison of weights below assumes that weighting.
    if (!result.inUseIsFit || result.fit->weights != CurveWeights::InverseSquare) {
        return;
    }
    // The weight of the curve's readings above 0, against which each value
    // at or below it is weighed.
    double readings = 0.0;
    // Readings of 100 and 1000 weigh 0.0001 and 0.000001, together 0.000101. A 0 with its weight
    // of 1 far exceeds that, and so does a -50 at 1/2500 = 0.0004.
    for (const CurvePoint& point : result.points) {
        readings += point.value > 0.0 ? pointWeight(point.value, CurveWeights::InverseSquare) : 0.0;
    }
    std::size_t point = 0;
    for (std::size_t at = 0; at < result.values.size(); ++at) {
        const MeasuredValue& value = result.values[at];
        if (!value.inFit) {
            continue;
        }
        // `points` is taken to hold the fitted values in the same order as `values`, so the
        // counter must advance for each value in the fit, before any test that may skip it.
        // Otherwise the wrong point would be removed below.
        const std::size_t index = point++;
        const double weight = pointWeight(value.value, CurveWeights::InverseSquare);
        // An equal weight is reported too. Written as a negation, the test also skips a weight
        // that is not a number.
        if (value.value > 0.0 || !(weight >= readings)) {
            continue;
        }
        // Works on a copy, so each value is left out on its own while the other points, including
        // further values at or below 0, stay in.
        std::vector<CurvePoint> without = result.points;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(index));
        const CurveFit refit = fitCurve(without, result.fit->model, CurveWeights::InverseSquare);
        std::string moved = "no curve without it";
        if (refit.outcome == FitOutcome::Fitted) {
            double largest = 0.0;
            bool any = false;
            // The first round takes everything but the standards. The standards are tried only if
            // that round found no concentration to compare.
            for (const bool samples : {true, false}) {
                for (std::size_t other = 0; other < result.values.size(); ++other) {
                    const MeasuredValue& v = result.values[other];
                    const BackCalculated& back = result.results[other];
                    if ((v.role == MeasurementRole::Standard) == samples || !back.hasConcentration) {
                        continue;
                    }
                    const CurveInverse again = invertCurve(refit.curve, v.value);
                    // A value that falls outside the refitted curve has no new concentration and
                    // does not count towards the largest shift.
                    if (again.side != CurveSide::Inside) {
                        continue;
                    }
                    // The stored concentration of a sample includes its dilution, while
                    // invertCurve gives the one read off the curve, so the dilution is divided out
                    // first. A stored 400 at dilution 4 becomes 100; if the refit gives 120, the
                    // shift is 120 / 100 - 1 = 0.2, shown as 20%.
                    const double before = back.concentration / (samples ? result.dilutions[other] : 1.0);
                    largest = std::max(largest, std::fabs(again.concentration / before - 1.0));
                    any = true;
                }
                if (any) {
                    moved = std::string("without it the ") + (samples ? "samples'" : "standards'") +
                            " concentrations move by up to " + reading(100.0 * largest) + "%";
                    break;
                }
            }
        }
        const MeasuredRow& row = result.rowOf(value);
        markValue(result.checks, at, kOutweighs);
        result.checks.findings.push_back({kOutweighs, row.id, row.name, wellOf(wells, row, value.replicate),
                                          row.values[value.replicate - 1], CheckUnit::Reading,
                                          "its weight " + reading(weight) + " against the readings above 0 together, " +
                                              reading(readings) + "; " + moved,
                                          CheckVerdict::Fail});
    }
}

// Findings are recorded by well, with no value marked. The mean takes in every readable background
// well, including those that fail: 80 and 140 give a mean of 110 and, at the default limit of 100,
// one finding for the 140.
void checkBackgrounds(AnalyteResult& result, const PlateWells& wells, const CheckThresholds& thresholds) {
    const std::size_t column = wells.valueColumn(result.analyte);
    if (!wells.hasValues() || column == static_cast<std::size_t>(-1)) {
        return;
    }
    double sum = 0;
    std::size_t count = 0;
    for (const PlateWellRow& well : wells.wells()) {
        double value = 0;
        if (!isBackgroundId(well.id) || !readNumber(well.values[column], value)) {
            continue;
        }
        sum += value;
        ++count;
        if (checkBackground(value, thresholds) == CheckVerdict::Fail) {
            result.checks.findings.push_back({kBackground, well.id, well.name, well.well, well.values[column],
                                              CheckUnit::Reading, reading(thresholds.backgroundAbove),
                                              CheckVerdict::Fail});
        }
    }
    // With no readable background well the mean is left unset, which also avoids dividing by zero.
    if (count != 0) {
        result.checks.hasBackground = true;
        result.checks.backgroundMean = sum / static_cast<double>(count);
    }
}

// Judges each control value on its own, so two replicates of one control count as two in
// `controlsJudged`. The difference between judged and passed is the number of control range
// findings.
void checkControls(AnalyteResult& result, const PlateWells& wells, const std::vector<ControlRangeRow>& ranges) {
    for (std::size_t at = 0; at < result.values.size(); ++at) {
        const MeasuredValue& value = result.values[at];
        if (value.role != MeasurementRole::Control) {
            continue;
        }
        const MeasuredRow& row = result.rowOf(value);
        const auto range = std::find_if(ranges.begin(), ranges.end(), [&](const ControlRangeRow& r) {
            return r.id == row.id && r.analyte == result.analyte && r.hasRange;
        });
        // A control without a range for this analyte is not judged and does not enter the counts.
        // If several rows match, the first one is used.
        if (range == ranges.end()) {
            continue;
        }
        ++result.checks.controlsJudged;
        const BackCalculated& back = result.results[at];
        // A control without a concentration is handed on as NaN and counted as judged. This relies
        // on checkControl not returning Pass for NaN; the finding then has an empty value.
        const double concentration = back.hasConcentration ? back.concentration : std::nan("");
        if (checkControl(concentration, range->low, range->high) == CheckVerdict::Pass) {
            ++result.checks.controlsPassed;
            continue;
        }
        markValue(result.checks, at, kControlRange);
        result.checks.findings.push_back(
            {kControlRange, row.id, row.name, wellOf(wells, row, value.replicate),
             back.hasConcentration ? formatNumber(concentration) : std::string(), CheckUnit::Concentration,
             formatNumber(range->low) + "-" + formatNumber(range->high), CheckVerdict::Fail});
    }
}

}  // namespace

// Gathers the plate's control wells into rows, one per ID in order of first appearance, with the
// replicates in well order. The name and line are those of the first well of the ID. Without
// values for the analyte the result has a path and no rows.
AnalyteFile controlsOf(const PlateWells& wells, const std::string& analyte, const std::string& fiPath) {
    AnalyteFile file;
    file.path = fiPath;
    const std::size_t column = wells.valueColumn(analyte);
    if (!wells.hasValues() || column == static_cast<std::size_t>(-1)) {
        return file;
    }
    std::unordered_map<std::string, std::size_t> rowOfId;
    for (const PlateWellRow& well : wells.wells()) {
        if (!isControlId(well.id)) {
            continue;
        }
        // The index offered is the one the next row would get, so it is right when the ID is new
        // and ignored when it is known. For wells C1, C2, C1 the third finds index 0 and adds its
        // value to the first row.
        const auto [found, added] = rowOfId.emplace(well.id, file.rows.size());
        if (added) {
            file.rows.push_back({well.id, well.name, "", {}, well.line});
        }
        file.rows[found->second].values.push_back(well.values[column]);
    }
    return file;
}

// `results` must already hold one entry per value, since the passes index both together. The order
// of the calls is the order of the findings in the table and of the names in each value's list.
void checkAnalyte(AnalyteResult& result, const PlateWells& wells, const std::vector<ControlRangeRow>& ranges,
                  const CheckThresholds& thresholds) {
    AnalyteChecks& checks = result.checks;
    // Starting from an empty set lets the analyte be checked again without doubling its findings.
    // The list of marks must be sized before the first pass, because markValue indexes it
    // directly.
    checks = AnalyteChecks();
    checks.valueChecks.assign(result.values.size(), std::string());
    checkBeads(result, wells, thresholds);
    checkReplicates(result, wells, thresholds);
    checkStandards(result, wells, thresholds);
    checkCurve(result, thresholds);
    checkOutweighing(result, wells);
    checkBackgrounds(result, wells, thresholds);
    checkControls(result, wells, ranges);
}

// Warnings do not count, and the checks must have been run on each analyte before this is asked.
bool anyCheckFailed(const std::vector<AnalyteResult>& analytes) {
    for (const AnalyteResult& analyte : analytes) {
        for (const CheckFinding& finding : analyte.checks.findings) {
            if (finding.verdict == CheckVerdict::Fail) {
                return true;
            }
        }
    }
    return false;
}

// Pass would read as "fail" here, but the passes above never record a finding with that verdict.
const char* verdictText(CheckVerdict verdict) { return verdict == CheckVerdict::Warn ? "warn" : "fail"; }

// The pointer returned may refer to the text of `statistic` or `concentrationUnit`, so it must be
// used while those strings are alive and unchanged. A Reading leaves the switch and takes the
// statistic as its unit.
const char* unitText(CheckUnit unit, const std::string& statistic, const std::string& concentrationUnit) {
    switch (unit) {
        case CheckUnit::Percent:
            return "%";
        case CheckUnit::Beads:
            return "beads";
        case CheckUnit::RSquared:
            return "R2";
        case CheckUnit::Concentration:
            return concentrationUnit.empty() ? kConcentrationUnitUnknown : concentrationUnit.c_str();
        case CheckUnit::Reading:
            break;
    }
    return statistic.empty() ? kStatisticUnknown : statistic.c_str();
}

std::string findingValueForReading(const CheckFinding& finding, const std::string& statistic,
                                   const std::string& concentrationUnit) {
    double value = 0.0;
    // Text that does not read as a number is returned unchanged and without a unit. Otherwise a
    // percent sign follows directly, as in "30%", and other units follow a space, as in "12
    // beads".
    if (!readNumber(finding.value, value)) {
        return finding.value;
    }
    return formatForReading(value) + (finding.unit == CheckUnit::Percent ? "" : " ") +
           unitText(finding.unit, statistic, concentrationUnit);
}

void writeQcTable(ByteBuffer& out, const std::vector<AnalyteResult>& analytes, const std::string& statistic,
                  const AnalyteUnits& units) {
    writeQcHeader(out);
    for (const AnalyteResult& analyte : analytes) {
        writeQcRows(out, analyte, statistic, units);
    }
}

// The nine columns must stay in step with the order in which writeQcRows appends its cells.
void writeQcHeader(ByteBuffer& out) {
    out.append("Analyte\tCheck\tID\tName\tWell\tValue\tUnit\tThreshold\tVerdict");
    out.append(kLineEnd);
}

void writeQcRows(ByteBuffer& out, const AnalyteResult& analyte, const std::string& statistic,
                 const AnalyteUnits& units) {
    const auto unit = units.byAnalyte.find(analyte.analyte);
    // An analyte without a known unit gets an empty string, for which unitText supplies its
    // placeholder. The local string also keeps the pointer from unitText valid throughout the
    // loop.
    const std::string concentrationUnit = unit == units.byAnalyte.end() ? std::string() : unit->second;
    for (const CheckFinding& finding : analyte.checks.findings) {
        for (const std::string* cell :
             {&analyte.analyte, &finding.check, &finding.id, &finding.name, &finding.well, &finding.value}) {
            out.append(*cell);
            out.append('\t');
        }
        out.append(unitText(finding.unit, statistic, concentrationUnit));
        out.append('\t');
        out.append(finding.threshold);
        out.append('\t');
        out.append(verdictText(finding.verdict));
        out.append(kLineEnd);
    }
}

}  // namespace luminex
