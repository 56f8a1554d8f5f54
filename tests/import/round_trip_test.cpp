// The whole workflow on real exports: import, then convert, and check with
// a reading of the export of its own that every per-well value arrives in
// the right analyte's file, under the right sample, in well order, and every
// expected concentration beside the right standard.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/convert_program.h"
#include "cli/import_program.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kE2eFolder = LUMINEX_PREP_E2E_FOLDER;

using Fields = std::vector<std::string>;

// The fields of one CSV line, quotes removed; enough for these exports,
// whose quoted fields hold commas but no line breaks.
Fields csvFields(const std::string& line) {
    Fields fields(1);
    bool quoted = false;
    for (const char c : line) {
        // Quotes only switch the state and are never kept, so "1(1,A1)",5 gives the two fields
        // 1(1,A1) and 5.
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    // Dropping empty fields at the end makes a line of commas as empty as a blank one, and
    // blockOf() relies on that to see where a block stops. cell() gives "" for what was dropped.
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();
    }
    return fields;
}

std::vector<Fields> linesOf(const std::string& text, bool csv) {
    std::vector<Fields> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (csv) {
            lines.push_back(csvFields(line));
            continue;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Empty fields at the end are kept here, unlike in CSV, because the test below checks a
        // table line's field count against the number of wells.
        Fields fields(1);
        for (const char c : line) {
            if (c == '\t') {
                fields.emplace_back();
            } else {
                fields.back().push_back(c);
            }
        }
        lines.push_back(fields);
    }
    return lines;
}

// The rows of the block named `name`, its header first.
std::vector<Fields> blockOf(const std::vector<Fields>& lines, const std::string& name) {
    std::vector<Fields> rows;
    bool inBlock = false;
    for (const Fields& line : lines) {
        if (!line.empty() && line[0] == "DataType:") {
            // Each DataType: line decides anew, so the heading of another block also ends the
            // wanted one.
            inBlock = line.size() > 1 && line[1] == name;
            continue;
        }
        // Only an empty line inside the wanted block stops the search; those before it are passed
        // over.
        if (inBlock && line.empty()) {
            break;
        }
        if (inBlock) {
            rows.push_back(line);
        }
    }
    return rows;
}

std::string cell(const Fields& fields, std::size_t column) { return column < fields.size() ? fields[column] : ""; }

struct Export {
    const char* file;
    std::map<std::string, std::string> roles;  // sample name to ID, where not the default
    std::string concentrationsFixture;         // an import case holding a concentrations file
    const char* block;                         // the per-well block the import takes by default
};

class RoundTrip : public ::testing::TestWithParam<Export> {};

// GoogleTest finds this by the argument's type and uses it to name the parameter in messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const Export& exported, std::ostream* os) { *os << exported.file; }

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

TEST_P(RoundTrip, EveryWellValueReachesItsSampleInItsAnalytesFile) {
    const Export& exported = GetParam();
    TempDir folder;
    WorkingDirectory inFolder(folder.path());
    const std::string exportText = readFile(kE2eFolder / "exports" / exported.file);
    writeFile(exported.file, exportText);
    std::vector<std::string> importArguments{"luminex-prep-import", exported.file};
    if (!exported.concentrationsFixture.empty()) {
        const fs::path inputs = kE2eFolder / "import-cases" / exported.concentrationsFixture / "in";
        writeFile("roles.txt", readFile(inputs / "roles.txt"));
        writeFile("concentrations.txt", readFile(inputs / "concentrations.txt"));
        importArguments.insert(importArguments.end(), {"-r", "roles.txt", "-c", "concentrations.txt"});
    }
    CapturedConsole importConsole;
    const int imported = luminexPrepImportMain(importArguments, importConsole.console);
    // Status 2 is let through as well as 0. The conversion after it must return 0, so whatever the
    // import left has to be fit for use.
    ASSERT_TRUE(imported == 0 || imported == 2) << importConsole.err.str();
    const ProgramRun converted = runProgram({});
    ASSERT_EQ(converted.status, 0) << converted.out << converted.err;

    const std::vector<Fields> exportLines = linesOf(exportText, true);
    const std::vector<Fields> median = blockOf(exportLines, exported.block);
    // Makes sure there is a header and at least one well before median[0] is read.
    ASSERT_GT(median.size(), 1u);
    const Fields& header = median[0];
    // The export's own reading: the wells of each sample, in well order.
    std::map<std::string, std::vector<const Fields*>> wellsOf;
    for (std::size_t row = 1; row < median.size(); ++row) {
        // Wells are appended in the export's order, which is the order their values must have in
        // the output. The pointers stay valid because `median` is const and outlives them.
        wellsOf[median[row][1]].push_back(&median[row]);
    }
    std::map<std::string, Fields> expected;
    for (const Fields& row : blockOf(exportLines, "Standard Expected Concentration")) {
        expected[row[0]] = row;
    }
    // The first letter of a mapped ID is the role, so S3 gives S. Samples without an entry go by
    // how their name begins, and any other name is an unknown, X.
    const auto roleOf = [&](const std::string& sample) {
        const auto mapped = exported.roles.find(sample);
        if (mapped != exported.roles.end()) {
            return mapped->second[0];
        }
        return startsWith(sample, "Standard")     ? 'S'
               : startsWith(sample, "Background") ? 'B'
               : startsWith(sample, "Control")    ? 'C'
                                                  : 'X';
    };

    std::size_t checkedCells = 0;
    // Columns 0 and 1 are the location and the sample; the analytes follow, up to the event count.
    for (std::size_t column = 2; column < header.size() && header[column] != "Total Events"; ++column) {
        const std::string analyte = header[column];
        SCOPED_TRACE(analyte);
        std::map<std::string, Fields> calibration;  // by sample name
        std::map<std::string, Fields> targets;
        // Keyed by the second field, the sample's name. Other lines of the file get into the map
        // too, but do no harm as they are never looked up.
        for (const Fields& line : linesOf(readFile(analyte + "_calibration.txt"), false)) {
            calibration[cell(line, 1)] = line;
        }
        for (const Fields& line : linesOf(readFile(analyte + "_target.txt"), false)) {
            targets[cell(line, 1)] = line;
        }
        for (const auto& [sample, wells] : wellsOf) {
            const char role = roleOf(sample);
            if (role != 'S' && role != 'X') {
                // Backgrounds and controls must be in neither file.
                EXPECT_EQ(calibration.count(sample) + targets.count(sample), 0u) << sample;
                continue;
            }
            const auto& lines = role == 'S' ? calibration : targets;
            const auto line = lines.find(sample);
            ASSERT_NE(line, lines.end()) << sample;
            // Three fields come first, then one for each well: a sample in two wells has five,
            // with its values at indexes 3 and 4.
            ASSERT_EQ(line->second.size(), 3 + wells.size()) << sample;
            for (std::size_t well = 0; well < wells.size(); ++well) {
                EXPECT_EQ(line->second[3 + well], cell(*wells[well], column)) << sample << " well " << well;
                ++checkedCells;
            }
            // With a fixture the concentrations come from its own file and not from the export, so
            // there is nothing in the export to compare them with.
            if (role == 'S' && exported.concentrationsFixture.empty()) {
                // The concentrations block begins with the sample's name and has no location, so
                // an analyte in column 2 of the wells is in column 1 here. A standard missing from
                // the block is expected to have an empty concentration.
                EXPECT_EQ(line->second[2], cell(expected[sample], column - 1)) << sample;
            }
        }
    }
    // Fails if the loops ran without comparing anything, for example because no analyte column was
    // found.
    EXPECT_GT(checkedCells, 0u);
}

// None of the names in the last export begins with Standard, Background or Control, so without the
// map roleOf() would take them all for unknowns.
INSTANTIATE_TEST_SUITE_P(SampleExports, RoundTrip,
                         ::testing::Values(Export{"flexmap3d_quan_native.csv", {}, "", "Net MFI"},
                                           Export{"flexmap3d_quan_excel_resaved.csv", {}, "", "Net MFI"},
                                           Export{"lx200_30plex_damaged_concentrations.csv", {}, "", "Net MFI"},
                                           Export{"magpix_named_standards_native.csv",
                                                  {{"African-Mix-Standard01", "S1"},
                                                   {"African-Mix-Standard02", "S2"},
                                                   {"African-Mix-Standard03", "S3"},
                                                   {"African-Mix-Standard04", "S4"},
                                                   {"African-Mix-Standard05", "S5"},
                                                   {"African-Mix-Standard06", "S6"},
                                                   {"African-Mix-Standard07", "S7"},
                                                   {"Healthy-control-negative", "C1"}},
                                                  "magpix_named_standards_with_roles",
                                                  "Median"}),
                         [](const ::testing::TestParamInfo<Export>& info) { return testNameOf(info.param.file); });

// The columns a table's rows share whatever the plate's values: ID, name
// and description, for both tables.
std::vector<Fields> layoutOf(const std::string& table) {
    std::vector<Fields> layout;
    bool inTables = false;
    for (const Fields& line : linesOf(table, false)) {
        // Once the first ID line is met this stays true, so the text above the tables is left out
        // and everything after it is kept, including the second table's header.
        inTables = inTables || (line.size() > 0 && line[0] == "ID");
        if (inTables) {
            // The limit guards lines with fewer than three fields, which are copied at the length
            // they have.
            layout.push_back(Fields(line.begin(), line.begin() + std::min<std::size_t>(3, line.size())));
        }
    }
    return layout;
}

TEST(ReSavedExport, GivesTheTablesOfTheNativeOneForTheSamePlateLayout) {
    std::vector<std::vector<Fields>> layouts;
    for (const char* file : {"flexmap3d_quan_native.csv", "flexmap3d_quan_excel_resaved.csv"}) {
        TempDir folder;
        WorkingDirectory inFolder(folder.path());
        writeFile(file, readFile(kE2eFolder / "exports" / file));
        CapturedConsole console;
        ASSERT_EQ(luminexPrepImportMain({"luminex-prep-import", file}, console.console), 0) << console.err.str();
        layouts.push_back(layoutOf(readFile("fi.txt")));
        layouts.push_back(layoutOf(readFile("exp_conc.txt")));
    }
    // Each file adds two layouts, first fi.txt and then exp_conc.txt, so 0 and 1 are the native
    // export's and 2 and 3 the re-saved one's.
    EXPECT_EQ(layouts[0], layouts[2]);
    EXPECT_EQ(layouts[1], layouts[3]);
    // Two empty layouts would be equal as well; this shows that the rows of a plate were really
    // compared.
    EXPECT_GT(layouts[0].size(), 90u);
}

}  // namespace
}  // namespace luminex::testing
