/*
 * Turns one analyte's files into its complete result: measured values, curve, limits of
 * quantification and concentrations. The order of the steps matters. Values are collected first,
 * the standards among them are fitted, and either the fit or a given curve becomes `inUse`; the
 * range, hook and limits are then worked out on that curve, and back-calculation reads all of
 * them. An analyte without a curve still runs to the end, with the reason in `outcome` and in the
 * notes. The small text functions above and below the analysis word those reasons and the model
 * names.
 */
#include "fit/analyte_analysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "names/analyte_file_names.h"
#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

std::size_t parametersOf(CurveModel model) { return model == CurveModel::FiveParameter ? 5 : 4; }

const char* modelName(CurveModel model) { return model == CurveModel::FiveParameter ? "5PL" : "4PL"; }

// The hint for a five-parameter fit that the 4PL could make.
std::string fourParameterHint(CurveModel model, std::size_t enough) {
    // The 4PL has four parameters of its own, so the hint appears for a 5PL with four distinct
    // levels but not with three.
    return model == CurveModel::FiveParameter && enough >= 4 ? " (--model 4pl fits four)" : "";
}

// curves.txt's short reason, and the explanation for a person.
std::pair<std::string, std::string> whyNoCurve(const CurveFit& fit, CurveModel model, bool anyExpected) {
    const std::string parameters =
        "the " + std::to_string(parametersOf(model)) + " parameters of the " + modelName(model);
    switch (fit.outcome) {
        case FitOutcome::NoPoints:
            // NoPoints has two causes that need different remedies: no standard has a usable
            // expected concentration, or those that have one lack a numeric reading. Only the
            // caller's `anyExpected` tells them apart.
            if (!anyExpected) {
                return {"no expected concentrations",
                        "no standard has an expected concentration that is a positive number"};
            }
            return {"no standard values", "no standard with an expected concentration has a value that is a number"};
        case FitOutcome::TooFewLevels:
            return {"too few levels", std::to_string(fit.levels) + " distinct standard level" +
                                          (fit.levels == 1 ? "" : "s") + " in the fit, fewer than " + parameters +
                                          fourParameterHint(model, fit.levels)};
        case FitOutcome::TooFewPoints:
            // "No more than", where the levels case says "fewer than": a curve with as many
            // parameters as points can pass through them all and leave no residual.
            return {"too few points", std::to_string(fit.points) + " standard value" + (fit.points == 1 ? "" : "s") +
                                          " in the fit, no more than " + parameters +
                                          ": the curve would pass through them with nothing left to judge it by" +
                                          fourParameterHint(model, fit.points)};
        case FitOutcome::NoDynamicRange:
            return {"no dynamic range", "the standards' values do not span a factor of 1.5, so they hold no curve"};
        case FitOutcome::NotConverged:
            return {"not converged", "the fit found no curve from any of its starting points"};
        case FitOutcome::Fitted:
            break;
    }
    return {"fitted", ""};
}

// What a person reads about a five-parameter fit that ran off.
std::string resolutionText(const CurveFit& fit) {
    const LogisticCurve& off = fit.unresolved;
    std::string text = "the 5PL runs off (F = " + formatForReading(off.f) + ", D = " + formatForReading(off.d) +
                       ", C = " + formatForReading(off.c) + "): ";
    if (fit.resolution == CurveResolution::FourParameter) {
        return text +
               "its fifth parameter adds nothing (F-test at 5% on the weighted sums of squares), so the "
               "curve is the 4PL";
    }
    // The exact comparison adds "its bound" only when F equals one of the two limits; F held at
    // another value is reported without it.
    return text + "F is held at " + formatForReading(fit.curve.f) +
           (fit.curve.f == kLowestAsymmetry || fit.curve.f == kHighestAsymmetry ? ", its bound," : "") +
           " and the other four parameters fitted";
}

// Where the standards' series hooks: the top levels falling back (as the
// high-dose hook check finds them), the falling part reaches down to the
// lowest reading among them (up, for a falling curve), and a reading at or
// beyond it could lie on either side of the turn.
void findHook(const std::vector<MeasuredValue>& values, CurveInUse& curve) {
    struct Level {
        double sum = 0;
        std::size_t count = 0;
        double lowest = 0;
        double highest = 0;
    };
    // Keyed by expected concentration, so replicates of one level fall together and the map's
    // order gives the levels from lowest to highest, as the series check below takes them.
    std::map<double, Level> levels;
    for (const MeasuredValue& value : values) {
        if (value.role == MeasurementRole::Standard && value.hasExpected && value.isNumber) {
            Level& level = levels[value.expected];
            // The first value of a level seeds both extremes. `count` must therefore be raised
            // last; otherwise the initial 0 would pass for a reading and pull `lowest` down to it.
            level.lowest = level.count == 0 ? value.value : std::min(level.lowest, value.value);
            level.highest = level.count == 0 ? value.value : std::max(level.highest, value.value);
            level.sum += value.value;
            ++level.count;
        }
    }
    if (levels.size() < 3) {
        return;
    }
    std::vector<double> means;
    std::vector<const Level*> members;
    for (const auto& [expected, level] : levels) {
        means.push_back(level.sum / static_cast<double>(level.count));
        // The pointers stay valid because the map is not changed after this loop. `members` and
        // `means` share their indexes, which lets the level numbers in `order.hook` select the
        // readings.
        members.push_back(&level);
    }
    // The direction comes from the curve at the outermost levels, not from the means, since a hook
    // at the top would distort a comparison of the means.
    const bool rising =
        curveValue(curve.curve, levels.rbegin()->first) > curveValue(curve.curve, levels.begin()->first);
    const SeriesOrder order = checkSeriesOrder(means, rising);
    if (order.hook.empty()) {
        return;
    }
    curve.hooked = true;
    curve.hookRising = rising;
    // Starts from a real reading of the first hooked level, then widens over the others. On a
    // rising curve, hooked levels reading 900 to 950 and 700 to 760 give a hookValue of 700; on a
    // falling curve the highest reading, 950, would be taken.
    curve.hookValue = rising ? members[order.hook.front()]->lowest : members[order.hook.front()]->highest;
    for (const std::size_t level : order.hook) {
        curve.hookValue = rising ? std::min(curve.hookValue, members[level]->lowest)
                                 : std::max(curve.hookValue, members[level]->highest);
    }
}

}  // namespace

const char* modelText(CurveModel model) { return model == CurveModel::FiveParameter ? "5pl" : "4pl"; }

std::string fittedModelText(const CurveFit& fit) {
    switch (fit.resolution) {
        case CurveResolution::FourParameter:
            return "4pl";
        case CurveResolution::HeldAsymmetry:
            return "5pl F held";
        case CurveResolution::None:
            break;
    }
    // Reached when the fit needed no resolution: the model asked for is then the model fitted.
    return modelText(fit.model);
}

const char* weightsText(CurveWeights weights) { return weights == CurveWeights::InverseSquare ? "1/y2" : "none"; }

AnalyteResult analyzeAnalyte(std::string analyte, AnalyteFile* calibration, AnalyteFile* target, AnalyteFile* controls,
                             const GivenCurve* given, const DilutionTable* dilutions, const FitChoices& choices,
                             std::vector<FitNote>& notes, std::size_t& targetsWithoutDilution) {
    AnalyteResult result;
    result.analyte = std::move(analyte);
    if (calibration != nullptr) {
        result.calibration = std::move(*calibration);
    }
    if (target != nullptr) {
        result.target = std::move(*target);
    }
    if (controls != nullptr) {
        result.controls = std::move(*controls);
    }
    // Collects from the files now owned by `result`, as the caller's have been moved from. The
    // values keep row numbers into these files, which rowOf uses later, so the rows must not be
    // reordered or removed afterwards.
    AnalyteValues collected =
        collectValues(result.calibration ? &*result.calibration : nullptr, result.target ? &*result.target : nullptr,
                      &result.controls, choices.weights, notes);
    result.values = std::move(collected.values);
    result.points = std::move(collected.points);
    result.leftOut = collected.leftOut;

    // The standards are fitted even when given curves are in use. That fit is kept in the result
    // but does not become `inUse`.
    if (result.calibration) {
        result.fit = fitCurve(result.points, choices.model, choices.weights);
    }
    if (given != nullptr) {
        result.given = *given;
    }
    // Relies on at least one of the two files being there: without a calibration file the target
    // is dereferenced unchecked.
    const std::string& notesFile = result.calibration ? result.calibration->path : result.target->path;
    // The two checks in this branch are independent, so an analyte with neither a calibration file
    // nor a given curve gets both warnings.
    if (choices.useGivenCurves) {
        if (!result.calibration) {
            notes.push_back({FitNote::Kind::Warning, notesFile, 0,
                             "there is no " + calibrationFileName(result.analyte) +
                                 ", so no standards to judge the given curve by: no value is flagged "
                                 "extrapolated, below LLOQ or above ULOQ"});
        }
        if (given != nullptr) {
            result.inUse.present = true;
            result.inUse.curve = given->curve;
            result.outcome = "given";
        } else {
            result.outcome = "no curve given";
            notes.push_back({FitNote::Kind::Warning, notesFile, 0,
                             "the curves file holds no usable curve of " + quoted(result.analyte) +
                                 ", so its values get no concentrations"});
        }
    } else if (!result.fit) {
        result.outcome = "no calibration file";
        notes.push_back({FitNote::Kind::Warning, notesFile, 0,
                         "there is no " + calibrationFileName(result.analyte) +
                             ", so no curve: its targets get no concentrations"});
    } else if (result.fit->outcome == FitOutcome::Fitted) {
        result.inUse.present = true;
        result.inUse.curve = result.fit->curve;
        result.inUseIsFit = true;
        result.outcome = "fitted";
        if (result.fit->resolution != CurveResolution::None) {
            notes.push_back({FitNote::Kind::Note, notesFile, 0, resolutionText(*result.fit)});
        }
        // Reaching the step limit does not undo a fit: the outcome is still Fitted and the curve
        // stays in use, with a note for the reader.
        if (result.fit->stop == SolverStop::IterationLimit) {
            notes.push_back({FitNote::Kind::Note, notesFile, 0,
                             "its fit stopped at the solver's limit of " + std::to_string(result.fit->iterations) +
                                 " steps, not at a minimum: the curve is the lowest sum of squares reached"});
        }
        if (!hasCovariance(*result.fit)) {
            notes.push_back({FitNote::Kind::Warning, notesFile, 0,
                             "the covariance of its curve cannot be estimated, so its values get no interval "
                             "(flagged no interval)"});
        }
    } else {
        const bool anyExpected = std::any_of(result.values.begin(), result.values.end(), [](const MeasuredValue& v) {
            return v.role == MeasurementRole::Standard && v.hasExpected;
        });
        const auto [reason, explanation] = whyNoCurve(*result.fit, choices.model, anyExpected);
        result.outcome = reason;
        notes.push_back(
            {FitNote::Kind::Warning, notesFile, 0, "no curve: " + explanation + "; its values get no concentrations"});
    }

    // The range covers only the points of the fit, and the test for empty points is needed because
    // minmax_element would return end iterators for them. findHook goes by `result.values`
    // instead, so a standard reading left out of the fit can still count towards a hook.
    if (result.inUse.present && !result.points.empty()) {
        const auto [lowest, highest] = std::minmax_element(
            result.points.begin(), result.points.end(),
            [](const CurvePoint& a, const CurvePoint& b) { return a.concentration < b.concentration; });
        result.inUse.hasRange = true;
        result.inUse.lowestStandard = lowest->concentration;
        result.inUse.highestStandard = highest->concentration;
        findHook(result.values, result.inUse);
        result.inUse.limits = quantificationLimits(result.inUse.curve, result.points,
                                                   QuantificationRule{choices.recovery, choices.loqCvPercent});
        if (!result.inUse.limits.found) {
            notes.push_back({FitNote::Kind::Warning, notesFile, 0,
                             "no standard level has its mean recovery within " +
                                 formatForReading(choices.recovery.low) + "-" +
                                 formatForReading(choices.recovery.high) + "% and its replicates' CV at most " +
                                 formatForReading(choices.loqCvPercent) +
                                 "%, so there are no limits of quantification: its values are flagged no LOQ"});
        }
        // The fit already carries its R2; a given curve has to be measured here against this
        // plate's points. Weights text other than "none" or "1/y2" falls back to the weights
        // chosen for the run.
        if (result.inUseIsFit) {
            result.rSquared = result.fit->rSquared;
        } else {
            // A given curve is judged by the weights it was fitted with, where its file says.
            const CurveWeights weights = result.given->weights == "none"   ? CurveWeights::None
                                         : result.given->weights == "1/y2" ? CurveWeights::InverseSquare
                                                                           : choices.weights;
            result.rSquared = curveRSquared(result.inUse.curve, result.points, weights);
        }
    } else if (result.inUse.present && result.calibration) {
        // Limited to analytes with a calibration file, because without one the warning about the
        // missing file has already said this.
        notes.push_back({FitNote::Kind::Warning, notesFile, 0,
                         "no standard value to judge the given curve by: no value is flagged extrapolated, below "
                         "LLOQ or above ULOQ"});
    }

    // A given curve passes null here, even if the standards were fitted too: that fit's covariance
    // describes another curve and must not supply its intervals.
    const CurveFit* intervalFit = result.inUseIsFit ? &*result.fit : nullptr;
    result.results.reserve(result.values.size());
    result.dilutions.reserve(result.values.size());
    // Every pass adds exactly one entry to `dilutions` and one to `results`, also when no curve is
    // in use, which keeps both parallel to `values`.
    for (const MeasuredValue& value : result.values) {
        double dilution = 1.0;
        bool unreadable = false;
        // Standards keep the factor 1, as does everything when there is no dilution table. Targets
        // and controls alike are looked up by the ID of their row.
        if (value.role != MeasurementRole::Standard && dilutions != nullptr) {
            const std::string& id = result.rowOf(value).id;
            const auto found = dilutions->byId.find(id);
            // A readable factor wins over an unreadable entry for the same ID, since `unreadable`
            // is consulted only when `byId` has nothing.
            if (found != dilutions->byId.end()) {
                dilution = found->second;
            } else if (dilutions->unreadable.count(id) != 0) {
                unreadable = true;
            } else {
                // Counts values, not IDs: two values of one missing ID add two, and both are
                // calculated with the factor 1.
                ++targetsWithoutDilution;
            }
        }
        // NaN marks the unreadable factor in the result, while the local `dilution` stays 1. A
        // value that is not a number therefore still goes to backCalculate below with 1, and gets
        // its flag there rather than NoDilution.
        result.dilutions.push_back(unreadable ? std::nan("") : dilution);
        if (unreadable && value.isNumber) {
            // Only this sample pays for its dilution: its values keep their
            // reading and get no concentration.
            BackCalculated none;
            none.flag = ValueFlag::NoDilution;
            result.results.push_back(none);
        } else {
            result.results.push_back(backCalculate(result.inUse, intervalFit, value, dilution));
        }
    }
    return result;
}

}  // namespace luminex
