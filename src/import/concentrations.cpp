/*
 * Takes the standards' expected concentrations from the export's block or from a file of their
 * own, and checks that they form a plausible series. Both readers find each analyte's column by
 * name and build rows through rowOf, so a row's values follow the plate's analytes whatever the
 * order of the source. The block is read leniently, mostly with warnings, while the file must
 * match the plate's analytes exactly or is refused. The rows hold views, so the text behind them
 * must outlive them. checkSeries works on the result of either reader.
 */
#include "import/concentrations.h"

#include "numbers/number_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "import/digits.h"
#include "report/reporter.h"

namespace luminex {

namespace {

// The largest std::size_t, which no real column index reaches.
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// For each analyte of `names`, its column among `header` (the first being
// the ID's, never an analyte's), or kNoColumn if none.
std::vector<std::size_t> analyteColumns(const std::vector<std::string_view>& header,
                                        const std::vector<std::string_view>& names) {
    std::vector<std::size_t> columns;
    for (const std::string_view analyte : names) {
        std::size_t found = kNoColumn;
        for (std::size_t column = 1; column < header.size(); ++column) {
            // The first of several equal names is taken. In a block that settles a repeated
            // column; a file with one is refused before it gets here.
            if (header[column] == analyte) {
                found = column;
                break;
            }
        }
        columns.push_back(found);
    }
    return columns;
}

// The cells of a row in the given columns; `cellAt(column)` reads one.
template <typename CellAt>
ExpectedConcentrations::Row rowOf(std::size_t line, const std::vector<std::size_t>& columns, CellAt cellAt) {
    ExpectedConcentrations::Row row;
    row.line = line;
    for (const std::size_t column : columns) {
        // An analyte without a column still gets an entry, an empty one, so that values can be
        // indexed by the analyte's position in the plate.
        row.values.push_back(column == kNoColumn ? std::string_view() : cellAt(column));
    }
    return row;
}

// Near 1000 times, or near a thousandth: within a factor of three of it.
bool offByAThousand(double ratio) { return (ratio > 333 && ratio < 3000) || (ratio > 1 / 3000.0 && ratio < 1 / 333.0); }

}  // namespace

// Links each row to samples by the name in its first cell, then stores it under the sample's ID,
// which is what the later checks look up.
Status concentrationsFromBlock(const ExportBlock& block, const Plate& plate, const std::vector<std::string>& ids,
                               ExpectedConcentrations& concentrations, std::vector<Problem>& warnings) {
    // A block without even a header leaves the concentrations empty and is no failure.
    if (block.rows() == 0) {
        return {};
    }
    std::vector<std::string_view> header;
    for (std::size_t column = 0; column < block.width(0); ++column) {
        header.push_back(block.cell(0, column));
    }
    // Searched by the names the export itself uses, while the warnings below show those of
    // plate.analytes; the same index must mean the same analyte in both lists.
    const std::vector<std::size_t> columns = analyteColumns(header, plate.exportAnalytes);
    concentrations.hasColumn.assign(columns.size(), true);
    for (std::size_t analyte = 0; analyte < columns.size(); ++analyte) {
        if (columns[analyte] == kNoColumn) {
            concentrations.hasColumn[analyte] = false;
            warnings.push_back({block.lineOf(0), "warning: the analyte " + quoted(plate.analytes[analyte]) +
                                                     " has no column here, so its expected concentrations are left "
                                                     "empty"});
        }
    }
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t row = 1; row < block.rows(); ++row) {
        // emplace keeps the first row of a name, so a later row with the same name is ignored.
        byName.emplace(block.cell(row, 0), row);
        // The columns come from the header, so cells past its width are never read; the warning
        // tells the user that they are dropped.
        if (block.width(row) > header.size()) {
            warnings.push_back({block.lineOf(row), "warning: this row of the " + quoted(block.name()) + " block has " +
                                                       std::to_string(block.width(row)) + " cells, more than the " +
                                                       std::to_string(header.size()) +
                                                       " its header names: the cells past the header are ignored"});
        }
    }
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const auto found = byName.find(plate.samples[sample].name);
        // Samples of other roles are passed over, even where the block has a row for them.
        if (found != byName.end() && roleOfId(ids[sample]) == SampleRole::Standard) {
            const std::size_t row = found->second;
            ExpectedConcentrations::Row values =
                rowOf(block.lineOf(row), columns, [&](std::size_t column) { return block.cell(row, column); });
            for (const std::string_view value : values.values) {
                if (breaksTableCell(value)) {
                    return Status::failureAt(values.line,
                                             "the expected concentration " + quoted(value) +
                                                 " holds a tab or a line break, which a tab-separated table "
                                                 "cannot hold");
                }
            }
            // Replicates of a standard share an ID, and emplace keeps the row of the first of
            // them.
            concentrations.byId.emplace(ids[sample], std::move(values));
        }
    }
    return {};
}

// Reads the user's table after proving that its header names each of the plate's analytes exactly
// once. The first problem found ends the read with a failure at its line.
Status readConcentrationsFile(CsvReader& reader, const Plate& plate, ExpectedConcentrations& concentrations) {
    CsvRecord header;
    // Skips blank lines before the header. If the input ends first, the record is still empty and
    // the check below refuses the file.
    while (reader.next(header) && header.empty()) {
    }
    if (header.empty()) {
        return Status::failure("the concentrations file has no header row (an ID column, then one column per analyte)");
    }
    std::unordered_set<std::string> plateAnalytes;
    for (const std::string_view analyte : plate.analytes) {
        plateAnalytes.insert(std::string(analyte));
    }
    std::unordered_set<std::string> named;
    // Starts at 1 because the first column holds the IDs; its title is not checked. The message
    // adds 1 so that columns are counted from 1.
    for (std::size_t column = 1; column < header.fields.size(); ++column) {
        const std::string name(header.fields[column]);
        if (plateAnalytes.count(name) == 0) {
            return Status::failureAt(header.line, "the analyte " + quoted(name) + " of column " +
                                                      std::to_string(column + 1) + " is not one of the export's");
        }
        if (!named.insert(name).second) {
            return Status::failureAt(header.line, "the analyte " + quoted(name) + " is named twice");
        }
    }
    // The loop above refused unknown and repeated names, and this one refuses missing ones.
    // Afterwards analyteColumns finds a column for every analyte, which is why hasColumn can be
    // all true.
    for (const std::string_view analyte : plate.analytes) {
        if (named.count(std::string(analyte)) == 0) {
            return Status::failureAt(header.line, "the export's analyte " + quoted(analyte) + " has no column here");
        }
    }
    const std::vector<std::size_t> columns = analyteColumns(header.fields, plate.analytes);
    concentrations.hasColumn.assign(columns.size(), true);
    CsvRecord record;
    while (reader.next(record)) {
        if (record.empty()) {
            continue;
        }
        if (record.fields.size() > header.fields.size()) {
            return Status::failureAt(record.line, "this row has more fields than the header names");
        }
        if (breaksTableCell(record.field(0))) {
            return Status::failureAt(record.line, "the ID holds a line break, which a tab-separated table cannot hold");
        }
        for (const std::string_view value : record.fields) {
            if (breaksTableCell(value)) {
                return Status::failureAt(record.line,
                                         "a value holds a line break, which a tab-separated table cannot hold");
            }
        }
        // On a repeated ID, emplace adds nothing and returns the earlier row, whose line the
        // message below quotes.
        const auto [known, added] = concentrations.byId.emplace(
            std::string(record.field(0)),
            rowOf(record.line, columns, [&](std::size_t column) { return record.field(column); }));
        if (!added) {
            return Status::failureAt(record.line, "the standard " + quoted(record.field(0)) + " has a row on line " +
                                                      std::to_string(known->second.line) + " already");
        }
    }
    // Asked after the last record, as only the end of the input shows that a quote was never
    // closed.
    if (reader.unclosedQuoteLine() != 0) {
        return Status::failureAt(reader.unclosedQuoteLine(), "a quote opened here is never closed");
    }
    return {};
}

// Compares, for each analyte, every level with what its neighbours predict. Dilutions set the
// order only if every standard has a positive one and they are not all equal; otherwise the order
// of the standards list is used. It only adds warnings and changes no value.
void checkSeries(const std::vector<std::string>& standards, const std::vector<double>& dilutions, const Plate& plate,
                 const ExpectedConcentrations& concentrations, std::vector<Problem>& warnings) {
    // By dilution where it orders every standard.
    const bool byDilution =
        dilutions.size() == standards.size() && !dilutions.empty() &&
        std::all_of(dilutions.begin(), dilutions.end(), [](double dilution) { return dilution > 0; }) &&
        std::any_of(dilutions.begin(), dilutions.end(), [&](double dilution) { return dilution != dilutions[0]; });
    for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
        struct Level {
            const std::string* id;
            std::size_t line;
            std::string_view text;
            double value;
            double dilution;
        };
        std::vector<Level> levels;
        for (std::size_t at = 0; at < standards.size(); ++at) {
            const auto row = concentrations.byId.find(standards[at]);
            double value = 0;
            // Standards without a row or without a readable number are left out, so the levels on
            // either side of such a gap become neighbours.
            if (row != concentrations.byId.end() && readNumber(row->second.values[analyte], value)) {
                levels.push_back({&standards[at], row->second.line, row->second.values[analyte], value,
                                  byDilution ? dilutions[at] : 0});
            }
        }
        if (byDilution) {
            // The least diluted standard comes first, so the concentrations should fall from here
            // on. Stable, so equal dilutions keep the listed order.
            std::stable_sort(levels.begin(), levels.end(),
                             [](const Level& a, const Level& b) { return a.dilution < b.dilution; });
        }
        // The typical step from one level to the next: the median ratio.
        const auto medianStep = [&] {
            std::vector<double> steps;
            for (std::size_t level = 1; level < levels.size(); ++level) {
                // A ratio needs two positive values; pairs with a zero or a negative one are
                // skipped.
                if (levels[level - 1].value > 0 && levels[level].value > 0) {
                    steps.push_back(levels[level].value / levels[level - 1].value);
                }
            }
            if (steps.empty()) {
                return 0.0;
            }
            // Takes the upper of the two middle ratios when their number is even. The values 4000,
            // 1000, 250000, 62.5 and 15.625 give the ratios 0.25, 250, 0.00025 and 0.25, and the
            // third smallest is 0.25: the one wrong level does not set the step.
            std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
            return steps[steps.size() / 2];
        };
        double step = medianStep();
        // No two neighbouring levels are positive, so there is no series to compare with.
        if (step == 0) {
            continue;
        }
        // Only the listed order may be turned round, as it can start from either end. An order by
        // dilution is known, so values that rise along it are left to be warned of. A step of 4
        // becomes 0.25.
        if (!byDilution && step > 1) {
            // Numbered from the lowest: the series falls read backwards.
            std::reverse(levels.begin(), levels.end());
            step = 1 / step;
        }
        // Filled for all levels before any warning is written, because the second loop also looks
        // at the flag of the level before.
        std::vector<bool> damaged(levels.size(), false);
        for (std::size_t level = 0; level < levels.size(); ++level) {
            if (levels[level].value <= 0) {
                continue;
            }
            // What the neighbours say this level should be; a lost decimal
            // point is off by about 1000 from every neighbour alike.
            bool anyNeighbour = false;
            // Starts true and is cleared by any neighbour that fits. anyNeighbour keeps a level
            // with no usable neighbour from being marked on that account.
            bool allOff = true;
            if (level > 0 && levels[level - 1].value > 0) {
                anyNeighbour = true;
                // The level before, times the step, predicts this one. With 1000 before 250000 and
                // a step of 0.25, 250 is expected and the ratio is 1000.
                allOff = allOff && offByAThousand(levels[level].value / (levels[level - 1].value * step));
            }
            if (level + 1 < levels.size() && levels[level + 1].value > 0) {
                anyNeighbour = true;
                // Seen from the other side, the level after is divided by the step: 62.5 / 0.25
                // also predicts 250. For 62.5 itself the level before is off, but 15.625 after it
                // fits, so it is not marked.
                allOff = allOff && offByAThousand(levels[level].value / (levels[level + 1].value / step));
            }
            damaged[level] = anyNeighbour && allOff;
        }
        for (std::size_t level = 0; level < levels.size(); ++level) {
            const Level& here = levels[level];
            const std::string cell = "the expected concentration of " + *here.id + " for " +
                                     quoted(plate.analytes[analyte]) + ", " + std::string(here.text);
            if (damaged[level]) {
                warnings.push_back({here.line, "warning: " + cell +
                                                   ", is about 1000 times off the series of its neighbours: a lost "
                                                   "decimal point?"});
            } else if (level > 0 && !damaged[level - 1] && here.value >= levels[level - 1].value) {
                // An equal value is reported as well, since each level should be lower than the
                // last. A level right after a damaged one is exempt, as it would be measured
                // against the wrong number.
                warnings.push_back({here.line, "warning: " + cell + ", does not fall below the level before it (" +
                                                   *levels[level - 1].id + ", " + std::string(levels[level - 1].text) +
                                                   ")"});
            }
        }
    }
}

}  // namespace luminex
