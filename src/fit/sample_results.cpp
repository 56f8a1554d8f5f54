/*
 * Condenses one analyte's replicate values into one result per sample, then lays those results out
 * in two ways. The long layout appends text rows straight from the samples. The wide one
 * accumulates across analytes, matching a sample to its existing row by role, ID and listing, and
 * stores just the concentrations that exist. Its rows are turned into text when asked for, so the
 * table must have been given its analytes before it is written.
 */
#include "fit/sample_results.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "fit/plate_checks.h"
#include "fit/results_tables.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Compares whole entries, not substrings: with "AB, C" in the list, item "A" matches neither entry
// and the result is "AB, C, A". After the last entry `from` lands past the end, which stops the
// loop.
void addOnce(std::string& list, const std::string& item) {
    if (item.empty()) {
        return;
    }
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t end = std::min(list.find(", ", from), list.size());
        if (list.compare(from, end - from, item) == 0) {
            return;
        }
        from = end + 2;
    }
    list += list.empty() ? "" : ", ";
    list += item;
}

void appendLine(std::string& line, const std::vector<std::string>& cells) {
    for (std::size_t at = 0; at < cells.size(); ++at) {
        line += at == 0 ? "" : "\t";
        line += cells[at];
    }
    line += kLineEnd;
}

void appendLine(OutputFile& file, const std::vector<std::string>& cells) {
    std::string line;
    appendLine(line, cells);
    file.append(line);
}

// An absent number becomes an empty cell, so a default or NaN left in the field is not printed.
std::string numberOr(bool present, double value) { return present ? formatNumber(value) : std::string(); }

}  // namespace

std::vector<SampleResult> sampleResults(const AnalyteResult& analyte, const PlateWells& wells) {
    // The values of each sample, in the order of the values (standards,
    // targets, controls, each by row).
    std::vector<std::vector<std::size_t>> members;
    // Maps role and row to a position in `members`. Values with keys (0,0), (0,0), (0,1) give the
    // groups {0,1} and {2}. A group is created together with its first value, so `values.front()`
    // below is valid.
    std::map<std::pair<int, std::size_t>, std::size_t> indexOf;
    for (std::size_t at = 0; at < analyte.values.size(); ++at) {
        const MeasuredValue& value = analyte.values[at];
        const auto [found, added] = indexOf.emplace(std::pair{static_cast<int>(value.role), value.row}, members.size());
        if (added) {
            members.emplace_back();
        }
        members[found->second].push_back(at);
    }
    const CurveFit* fit = analyte.inUseIsFit ? &*analyte.fit : nullptr;
    std::vector<SampleResult> samples;
    samples.reserve(members.size());
    for (const std::vector<std::size_t>& values : members) {
        const MeasuredValue& first = analyte.values[values.front()];
        const MeasuredRow& row = analyte.rowOf(first);
        SampleResult sample;
        sample.role = first.role;
        sample.row = first.row;
        // The first replicate's dilution stands for the sample. It is copied even when it is NaN
        // or the sample is a standard, so `dilution` has meaning only with `hasDilution` set.
        sample.hasDilution = first.role != MeasurementRole::Standard && !std::isnan(analyte.dilutions[values.front()]);
        sample.dilution = analyte.dilutions[values.front()];
        std::vector<double> concentrations;
        double readings = 0.0;
        int flagsSeen[kValueFlagCount] = {};
        for (const std::size_t at : values) {
            const MeasuredValue& value = analyte.values[at];
            if (const PlateWellRow* well = wells.replicateOf(row.id, value.replicate)) {
                sample.wells += (sample.wells.empty() ? "" : ",") + well->well;
            }
            const BackCalculated& back = analyte.results[at];
            flagsSeen[static_cast<int>(back.flag)] = 1;
            // The list of checks may be shorter than the values; a value beyond its end adds no
            // checks.
            if (at < analyte.checks.valueChecks.size()) {
                const std::string& failed = analyte.checks.valueChecks[at];
                for (std::size_t from = 0; from < failed.size();) {
                    const std::size_t end = std::min(failed.find(", ", from), failed.size());
                    addOnce(sample.checks, failed.substr(from, end - from));
                    from = end + 2;
                }
            }
            // Readings are summed only for replicates that have a concentration, so their mean
            // belongs to the same `n` replicates as the mean concentration. Wells, flags and
            // checks are still taken from the others.
            if (back.hasConcentration) {
                concentrations.push_back(back.concentration);
                readings += value.value;
            }
        }
        // Going through the flags by number gives the enum's order whatever the replicates' order.
        // Flag 0 is skipped, so a sample with only that flag has an empty text.
        for (int flag = 1; flag < kValueFlagCount; ++flag) {
            if (flagsSeen[flag] != 0) {
                addOnce(sample.flags, flagText(static_cast<ValueFlag>(flag)));
            }
        }
        sample.n = concentrations.size();
        if (sample.n != 0) {
            double sum = 0.0;
            for (const double concentration : concentrations) {
                sum += concentration;
            }
            sample.concentration = sum / static_cast<double>(sample.n);
            const ReplicateSpread spread = replicateSpread(concentrations);
            sample.hasCv = spread.valid;
            sample.cvPercent = spread.cvPercent;
            if (fit != nullptr) {
                const ConcentrationInterval interval =
                    concentrationInterval(*fit, readings / static_cast<double>(sample.n), sample.n);
                if (interval.valid) {
                    // The fit's interval is scaled by the sample's dilution: 2 to 3 at dilution 50
                    // becomes 100 to 150. Without a dilution it stays as it is.
                    const double factor = sample.hasDilution ? sample.dilution : 1.0;
                    sample.hasInterval = true;
                    sample.low = interval.low * factor;
                    sample.high = interval.high * factor;
                }
            }
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

void writeSampleResultsHeader(OutputFile& file) {
    appendLine(file, {"Analyte", "Role", "ID", "Name", "Wells", "Dilution", "Concentration", "CV", "n", "Low95",
                      "High95", "Flag", "QC"});
}

void writeSampleResultsRows(std::string& lines, const AnalyteResult& analyte,
                            const std::vector<SampleResult>& samples) {
    for (const SampleResult& sample : samples) {
        // Only role and row come from the sample, to look up its ID and name; the other fields are
        // filler.
        const MeasuredValue probe{sample.role, sample.row, 1, false, 0.0, false, 0.0, false};
        const MeasuredRow& row = analyte.rowOf(probe);
        // The cells must keep the order and number of the header's columns.
        appendLine(lines, {analyte.analyte, roleText(sample.role), row.id, row.name, sample.wells,
                           numberOr(sample.hasDilution, sample.dilution), numberOr(sample.n != 0, sample.concentration),
                           numberOr(sample.hasCv, sample.cvPercent), std::to_string(sample.n),
                           numberOr(sample.hasInterval, sample.low), numberOr(sample.hasInterval, sample.high),
                           sample.flags, sample.checks});
    }
}

WideResults::WideResults(std::vector<std::string> analytes) : analytes_(std::move(analytes)) {}

void WideResults::add(std::size_t column, const AnalyteResult& analyte, const std::vector<SampleResult>& samples) {
    // Counts restart with each call, so an ID's second listing in one analyte meets its second
    // listing in the next. An ID on two rows gets listings 0 and 1, hence two keys. This relies on
    // analytes listing repeated IDs in the same order.
    std::map<std::pair<int, std::string>, std::size_t> listings;
    for (const SampleResult& sample : samples) {
        if (sample.role == MeasurementRole::Standard) {
            continue;
        }
        const MeasuredValue probe{sample.role, sample.row, 1, false, 0.0, false, 0.0, false};
        const MeasuredRow& row = analyte.rowOf(probe);
        const std::size_t listing = listings[{static_cast<int>(sample.role), row.id}]++;
        const auto [found, added] =
            rowOf_.emplace(std::tuple{static_cast<int>(sample.role), row.id, listing}, rows_.size());
        if (added) {
            rows_.push_back({sample.role, row.id, row.name, {}});
        }
        // The row exists even without a concentration; its cell then stays blank.
        if (sample.n != 0) {
            rows_[found->second].cells.push_back({column, sample.concentration});
        }
    }
}

void WideResults::cells(std::size_t row, std::vector<std::string>& cells) const {
    // Clears what the caller's reused vector held, so analytes without a concentration come out
    // empty.
    cells.assign(3 + analytes_.size(), std::string());
    if (row == 0) {
        cells[0] = "Role";
        cells[1] = "ID";
        cells[2] = "Name";
        std::copy(analytes_.begin(), analytes_.end(), cells.begin() + 3);
        return;
    }
    // Row 0 is the header, so data row 1 is `rows_[0]`.
    const Row& entry = rows_[row - 1];
    cells[0] = roleText(entry.role);
    cells[1] = entry.id;
    cells[2] = entry.name;
    for (const auto& [column, concentration] : entry.cells) {
        // Three name cells come first: analyte column 2 lands in cell 5. A column must therefore
        // be below the number of analytes.
        cells[3 + column] = formatNumber(concentration);
    }
}

void WideResults::write(OutputFile& file) const {
    std::vector<std::string> line;
    for (std::size_t row = 0; row < rowCount(); ++row) {
        cells(row, line);
        appendLine(file, line);
    }
}

}  // namespace luminex
