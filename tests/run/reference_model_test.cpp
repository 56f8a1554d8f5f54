// Whole runs on random plates, compared with a model that follows the
// conversion rules literally: every lookup a scan from the first row, every
// merge a string concatenation, every cell looked up afresh. The indexes,
// chained replicates, column cursors and batched writing of the real run
// must give exactly the same console output, status and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

// More seeds can be asked for when changing the assembly or the writers.
#ifndef LUMINEX_PREP_MODEL_SEEDS
#define LUMINEX_PREP_MODEL_SEEDS 150
#endif

namespace luminex {
namespace {

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;

// The fields of a table line as the reader sees them: trailing blanks are
// trimmed away, then the line is cut at every tab.
Cells fieldsOfLine(const std::string& line) {
    // Trimming makes empty cells at the end of a line vanish: "X1\tP\t\t" yields the two fields X1
    // and P. Rows can thus be shorter than the header even when they were written at full width.
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\t' || trimmed.back() == ' ' || trimmed.back() == '\r')) {
        trimmed.pop_back();
    }
    // Starting with one field gives even an empty line an empty ID, so row[0] can be read without
    // a check.
    Cells fields(1);
    for (char c : trimmed) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string cellOf(const Cells& row, std::size_t column) { return column < row.size() ? row[column] : ""; }

// Only the kind of an ID ignores case. Lookups compare whole IDs exactly, so S1 and s1 are two
// different standards.
bool startsWithEither(const std::string& id, char upper, char lower) {
    return !id.empty() && (id[0] == upper || id[0] == lower);
}

// What a run should leave behind: the console output after the line that announces the parsing,
// the exit status, and the contents of each output file by name.
struct ModelRun {
    std::string out;
    int status = 0;
    std::map<std::string, std::string> files;
};

// A row merged from wells: the wells themselves, in well order.
using Merged = std::vector<Cells>;

// Cell `column` of a merged row: its wells' cells joined by tabs, a missing
// cell being empty.
std::string mergedCellOf(const Merged& wells, std::size_t column) {
    std::string joined;
    for (std::size_t w = 0; w < wells.size(); ++w) {
        // The tab goes in even where a cell is empty, so each well keeps its position: 5, nothing
        // and 7 give "5\t\t7".
        joined += (w == 0 ? "" : "\t") + cellOf(wells[w], column);
    }
    return joined;
}

// The conversion after both files were read and the headers agree.
ModelRun model(const Rows& fiFirst, const Rows& fiSecond, const Rows& expFirst) {
    ModelRun run;
    // Cleared by any shortfall that still lets the files be written; it turns the final status
    // from 0 into 2.
    bool complete = true;
    const Cells analytes(fiFirst[0].begin() + 3, fiFirst[0].end());
    if (analytes.empty()) {
        run.out = "******ERROR:the tables have no analyte columns, please check the file ......\n";
        run.status = 255;
        return run;
    }
    // A row shorter than the header counts as wide as the header.
    const auto widthOf = [&](const Cells& row) { return std::max(row.size(), fiSecond[0].size()); };

    Rows standards;
    // Row 0 is the header, and the scan passes over row 1 as well: a standard listed only in the
    // first data row is not taken up, and its wells count as unlisted below.
    for (std::size_t r = 2; r < expFirst.size(); ++r) {
        if (startsWithEither(expFirst[r][0], 'S', 's')) {
            standards.push_back(expFirst[r]);
        }
    }
    // A standard well that no standard lists is in no file.
    for (std::size_t r = 1; r < fiSecond.size(); ++r) {
        const std::string& id = fiSecond[r][0];
        if (startsWithEither(id, 'S', 's') &&
            std::none_of(standards.begin(), standards.end(), [&](const Cells& s) { return s[0] == id; })) {
            // Affects the status alone; the output compared here gets no line for it.
            complete = false;
        }
    }
    // A standard without a number for an expected concentration is
    // explained; the files are written all the same.
    const std::regex number("[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?");
    for (const Cells& standard : standards) {
        for (std::size_t k = 3; k < analytes.size() + 3; ++k) {
            // The whole cell has to match: 22.5 passes, while x, an empty cell and a cell missing
            // from a short row do not.
            complete &= std::regex_match(cellOf(standard, k), number);
        }
    }
    std::vector<Merged> measures;
    std::vector<std::string> merged;
    for (const Cells& standard : standards) {
        const std::string& key = standard[0];
        // Without this check a second listing would run through the same wells again and append
        // each of them twice.
        if (std::find(merged.begin(), merged.end(), key) != merged.end()) {
            continue;  // a standard listed again keeps the wells merged for its first listing
        }
        merged.push_back(key);
        for (std::size_t r = 1; r < fiSecond.size(); ++r) {
            if (fiSecond[r][0] != key) {
                continue;
            }
            Merged* existing = nullptr;
            for (Merged& m : measures) {
                if (m[0][0] == key) {
                    existing = &m;
                    break;
                }
            }
            if (existing == nullptr) {
                measures.push_back({fiSecond[r]});
            } else if (widthOf((*existing)[0]) != widthOf(fiSecond[r])) {
                // This text is compared byte for byte with the program's output, so its spelling
                // has to stay as the program prints it. The clashing well is left out, and later
                // wells are still measured against the first one.
                run.out +=
                    "*******ERROR:something is wrong while parseing the information, the input and output "
                    "vector is not of the same length (column numbers)\n";
                complete = false;
            } else {
                existing->push_back(fiSecond[r]);
            }
        }
    }
    std::vector<Merged> targets;
    std::vector<std::string> descriptions;
    // The scan includes the header row, which drops out because its ID does not start with X or x.
    for (const Cells& well : fiSecond) {
        if (!startsWithEither(well[0], 'X', 'x')) {
            continue;
        }
        // Valid for this pass of the loop only, since adding to targets may move its elements.
        Merged* existing = nullptr;
        for (Merged& t : targets) {
            if (t[0][0] == well[0]) {
                existing = &t;
                break;
            }
        }
        if (existing != nullptr) {
            if (widthOf((*existing)[0]) != widthOf(well)) {
                run.out += "******ERROR:\n";
                complete = false;
            } else {
                existing->push_back(well);
            }
            continue;
        }
        // targets and descriptions grow together, so index t means the same target in both when
        // the files are written.
        targets.push_back({well});
        const Cells* description = nullptr;
        for (const Cells& sample : fiFirst) {
            if (sample[0] == well[0]) {
                description = &sample;
                break;
            }
        }
        // The first sample with this ID supplies the description, even an empty one. Without such
        // a sample the well's own third cell stands in, and the warning follows.
        descriptions.push_back(cellOf(description != nullptr ? *description : well, 2));
        if (description == nullptr) {
            run.out += "*******WARNING>>>, could not found the description of an entry......\n";
            complete = false;
        }
    }

    const auto hasMeasures = [&](const std::string& id) {
        return std::any_of(measures.begin(), measures.end(), [&](const Merged& m) { return m[0][0] == id; });
    };
    std::vector<std::string> warned;
    for (const Cells& standard : standards) {
        // warned keeps a standard that is listed twice from being reported twice; the order is
        // that of the first listings.
        if (!hasMeasures(standard[0]) && std::find(warned.begin(), warned.end(), standard[0]) == warned.end()) {
            warned.push_back(standard[0]);
            run.out += "*******WARNING>>>, the standard \"" + standard[0] + "\" has no wells......\n";
            complete = false;
        }
    }
    // Comes on top of the warnings for single standards, and stands alone when no standard was
    // listed at all.
    if (measures.empty()) {
        run.out += "*******WARNING>>>, no standard has any wells: the calibration files hold no measurements......\n";
        complete = false;
    }
    std::vector<std::string> listed;
    for (std::size_t r = 1; r < fiFirst.size(); ++r) {
        const std::string& id = fiFirst[r][0];
        // A target listed several times is looked at once, so it can give at most one warning.
        if (!startsWithEither(id, 'X', 'x') || std::find(listed.begin(), listed.end(), id) != listed.end()) {
            continue;
        }
        listed.push_back(id);
        if (std::none_of(targets.begin(), targets.end(), [&](const Merged& t) { return t[0][0] == id; })) {
            run.out += "*******WARNING>>>, the target \"" + id + "\" has no wells......\n";
            complete = false;
        }
    }
    if (targets.empty()) {
        run.out += "*******WARNING>>>, no target wells were found: the target files hold no samples......\n";
        complete = false;
    }
    run.out += "Done..........\nWriting the output files to the disk..............\n";

    for (std::size_t n = 0; n < analytes.size(); ++n) {
        const std::size_t k = n + 3;
        std::string text = "ID\tName\t" + analytes[n] + "\tMeasure1\tMeasure2\tMeasure3\r\n";
        // One line per listing, not per ID: a standard listed twice gets two lines, each with its
        // own name and concentration but the same measurements. One without wells keeps its line,
        // with an empty measurement.
        for (const Cells& standard : standards) {
            std::string measured;
            for (const Merged& m : measures) {
                if (m[0][0] == standard[0]) {
                    measured = mergedCellOf(m, k);
                    break;
                }
            }
            text += standard[0] + "\t" + cellOf(standard, 1) + "\t" + cellOf(standard, k) + "\t" + measured + "\r\n";
        }
        run.files[analytes[n] + "_calibration.txt"] = text;
    }
    for (std::size_t n = 0; n < analytes.size(); ++n) {
        const std::size_t k = n + 3;
        std::string text = "ID\tName\t" + analytes[n] + "\tMeasure1\tMeasure2\tMeasure3\r\n";
        for (std::size_t t = 0; t < targets.size(); ++t) {
            // The name comes from the target's first well; later wells add nothing but their
            // measurements.
            const Cells& first = targets[t][0];
            text += first[0] + "\t" + cellOf(first, 1) + "\t" + descriptions[t] + "\t" + mergedCellOf(targets[t], k) +
                    "\r\n";
        }
        run.files[analytes[n] + "_target.txt"] = text;
    }
    run.out += "Done........\n";
    run.status = complete ? 0 : 2;
    return run;
}

// Makes the ID lists and table lines of a random plate. The standard fixes the sequence of
// mt19937, and taking remainders avoids the library's own distributions, so the seed in a
// failure's trace gives the same plate again everywhere.
class RandomPlate {
public:
    explicit RandomPlate(unsigned seed) : random_(seed) {}

    // The ID is column 0, so width - 1 random cells follow it.
    std::string line(const std::vector<std::string>& ids, std::size_t width) {
        std::string text = pick(ids);
        for (std::size_t column = 1; column < width; ++column) {
            text += '\t';
            text += cell();
        }
        return text;
    }
    std::string pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }
    // Gives 0 to limit - 1; a limit of 0 would divide by zero.
    std::size_t below(std::size_t limit) { return random_() % limit; }

private:
    std::string cell() {
        // The empty cell is listed twice and so makes up two in nine draws, which often leaves
        // lines with blank ends for the reader to trim. The texts among the numbers put cells into
        // the concentration columns that are no numbers.
        static const char* const kCells[] = {"",
                                             "",
                                             "1",
                                             "22.5",
                                             "333",
                                             "4444.25",
                                             "Donor 7, day 3",
                                             "x",
                                             "a much longer cell than the eight bytes of a word"};
        return kCells[random_() % (sizeof kCells / sizeof kCells[0])];
    }
    std::mt19937 random_;
};

TEST(ReferenceModel, RandomPlatesGiveTheSameOutputAsTheLiteralRules) {
    // Few IDs for many rows, so repeated wells and listings are common. S1 and s1 differ in case
    // alone, X10 begins with X1, and B and Q are neither standard nor target.
    const std::vector<std::string> ids = {"S1", "S2", "s1", "S3", "X1", "x1", "X2", "X3", "X10", "B", "Q"};
    for (unsigned seed = 1; seed <= LUMINEX_PREP_MODEL_SEEDS; ++seed) {
        SCOPED_TRACE(seed);
        RandomPlate plate(seed);
        // 0 to 23 analytes; 0 leads to the early error without any files.
        const std::size_t analytes = plate.below(24);
        std::string header = "ID\tName\tDescription";
        for (std::size_t a = 0; a < analytes; ++a) {
            header += "\tA" + std::to_string(a);
        }
        const std::size_t width = analytes + 3;
        // Now and then a row a field short or long, to hit the width checks.
        auto rowWidth = [&] { return plate.below(12) == 0 ? width - 1 + plate.below(3) : width; };
        std::vector<std::string> fiFirst{header}, fiSecond{header}, expFirst{header};
        // The row count is drawn once, when the loop starts, and may be 0, so tables holding
        // nothing but a header occur too.
        for (std::size_t r = plate.below(6); r > 0; --r) {
            fiFirst.push_back(plate.line(ids, 3));
        }
        for (std::size_t r = plate.below(40); r > 0; --r) {
            fiSecond.push_back(plate.line(ids, rowWidth()));
        }
        for (std::size_t r = plate.below(8); r > 0; --r) {
            expFirst.push_back(plate.line(ids, rowWidth()));
        }
        auto join = [](const std::vector<std::string>& lines) {
            std::string text;
            for (const std::string& line : lines) {
                text += line + "\r\n";
            }
            return text;
        };

        testing::TempDir folder;
        testing::WorkingDirectory inFolder(folder.path());
        // Both files have a line and a blank line in front, then two tables parted by a blank
        // line. The second table of exp_conc.txt is a bare header, and the model is not given it.
        testing::writeFile("fi.txt", "run\r\n\r\n" + join(fiFirst) + "\r\n" + join(fiSecond));
        testing::writeFile("exp_conc.txt", "run\r\n\r\n" + join(expFirst) + "\r\n" + header + "\r\n");

        Rows first, second, expected;
        for (const auto& [lines, rows] : {std::pair{&fiFirst, &first}, {&fiSecond, &second}, {&expFirst, &expected}}) {
            for (const std::string& line : *lines) {
                rows->push_back(fieldsOfLine(line));
            }
        }
        const ModelRun want = model(first, second, expected);

        const testing::ProgramRun run = testing::runProgram({});
        const int status = run.status;
        const std::string printed = run.out;
        const std::string parsing = "Starting parsing the data...........\n";
        // Has to stop the test: without the marker, find returns npos, and the position computed
        // below would be meaningless.
        ASSERT_NE(printed.find(parsing), std::string::npos) << printed;
        // The output up to and including the marker belongs to the reading of the files, which the
        // model leaves out.
        EXPECT_EQ(printed.substr(printed.find(parsing) + parsing.size()), want.out);
        EXPECT_EQ(status, want.status);
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            // Everything except the two inputs is collected, so an unexpected or leftover file
            // makes the comparison fail just as a missing one does.
            if (name != "fi.txt" && name != "exp_conc.txt") {
                files[name] = testing::readFile(entry.path());
            }
        }
        EXPECT_EQ(files, want.files);
    }
}

}  // namespace
}  // namespace luminex
