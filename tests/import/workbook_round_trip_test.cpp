// The whole workflow on the sample exports of Bio-Plex Manager and
// INTELLIFLEX: import, then convert, and check with a reading of the export
// of this test's own that every value of the chosen column arrives in its
// analyte's file, on the row of its Type's ID, in well order, and every
// standard's Exp Conc beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/convert_program.h"
#include "cli/import_program.h"
#include "import/workbook.h"
#include "import/xml_reader.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

// The tests change the current folder and then still read from here, so the configured folder must
// be a path that does not depend on it.
const fs::path kExports = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports";

using Fields = std::vector<std::string>;

// Separators inside quotes are not recognised, so this suits only files without them. There is at
// least one field: "a,,b\r" gives "a", "" and "b", a separator at the end adds an empty field, and
// an empty line gives one empty field, so fields[0] can be read.
Fields split(const std::string& line, char separator) {
    Fields fields(1);
    for (const char c : line) {
        if (c == separator) {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

// The rows of a converter's file by ID (its first column); none when the
// converter wrote no such file.
std::map<std::string, Fields> rowsById(const std::string& file) {
    std::map<std::string, Fields> rows;
    if (!fs::exists(file)) {
        return rows;
    }
    std::istringstream in(readFile(file));
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        Fields fields = split(line, '\t');
        // Empty cells at the end say nothing about a value, and checkFiles() trims its wanted
        // values the same way. The first three fields stay even when empty, since the values are
        // counted from the fourth: "S1", "a", "", "", "" becomes "S1", "a", "".
        while (fields.size() > 3 && fields.back().empty()) {
            fields.pop_back();
        }
        // A second row of the same ID would replace the first.
        rows[fields[0]] = fields;
    }
    return rows;
}

// What the export says each analyte's files must hold: per ID, the values
// in well order, and a standard's expected concentration.
struct Expected {
    // Gaps between wells stay in the list as empty strings, so that a value in the wrong place is
    // noticed.
    std::map<std::string, std::vector<std::string>> values;
    // Filled for IDs of other roles too, or not at all, but read only for IDs that begin with S.
    std::map<std::string, std::string> concentration;
};

// Reads a Bio-Plex Manager sheet per analyte: its raw rows, and the
// summary rows of replicates that have no raw rows.
std::map<std::string, Expected> bioplexExpectations(const std::string& name, const std::string& column) {
    Workbook workbook;
    const std::string bytes = readFile(kExports / name);
    // The content decides the format, not the file's extension. The one reader takes the bytes
    // already loaded, the other opens the file by its path.
    const std::string problem = startsAsZip(bytes.data(), bytes.size())
                                    ? readXlsxWorkbook(bytes.data(), bytes.size(), workbook)
                                    : readXlsWorkbook((kExports / name).string(), workbook);
    EXPECT_EQ(problem, "");
    std::map<std::string, Expected> byAnalyte;
    for (const WorkbookSheet& sheet : workbook.sheets) {
        // A sheet may hold several tables with columns in different places, so each row is kept
        // with a copy of the header that stood above it.
        std::vector<std::pair<std::map<std::string, std::size_t>, std::size_t>> rows;  // columns, row
        std::map<std::string, std::size_t> columns;
        std::set<std::string> raw;
        for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
            // A header begins a table and any row without a Type ends it; what follows is passed
            // over until the next header.
            if (sheet.cell(row, 1) == "Type" && sheet.cell(row, 0) == "Analyte") {
                columns.clear();
                for (const WorkbookCell& cell : sheet.rows[row]) {
                    columns[cell.shown()] = cell.column;
                }
            } else if (!columns.empty() && !sheet.cell(row, columns["Type"]).empty()) {
                rows.emplace_back(columns, row);
                const std::string& well = sheet.cell(row, columns["Well"]);
                // A raw row names one well, as "A1", and a summary row names several, as "A1,B1".
                // The raw wells are gathered first and the summaries judged in a second pass, so
                // it does not matter which of them comes first in the sheet.
                if (well.find(',') == std::string::npos) {
                    raw.insert(well);
                }
            } else {
                columns.clear();
            }
        }
        for (auto& [names, row] : rows) {
            const std::string& wells = sheet.cell(row, names["Well"]);
            // The first well stands for the whole group: "A1,B1" is dropped when A1 has a raw row,
            // as its values would otherwise be counted twice. Without one, the summary's single
            // value is what the analyte's file must hold.
            if (wells.find(',') != std::string::npos && raw.count(wells.substr(0, wells.find(','))) != 0) {
                continue;
            }
            // Rows of one analyte are gathered under its name even if they come from different
            // tables or sheets, in the order in which they are read.
            Expected& expected = byAnalyte[sheet.cell(row, names["Analyte"])];
            const std::string& type = sheet.cell(row, names["Type"]);
            expected.values[type].push_back(sheet.cell(row, names[column]));
            // emplace() keeps the concentration of the first row of an ID; later replicates do not
            // change it.
            expected.concentration.emplace(type, sheet.cell(row, names["Exp Conc"]));
        }
    }
    return byAnalyte;
}

// Copies the export into the current folder and runs both programs there, so the caller must have
// entered a folder of its own first. It returns void because the ASSERT macros need that; a failed
// one leaves only this function, and the caller goes on to its checks.
void importAndConvert(const std::string& name, const std::vector<std::string>& options) {
    writeFile(name, readFile(kExports / name));
    std::vector<std::string> arguments{"luminex-prep-import"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(name);
    CapturedConsole console;
    const int imported = luminexPrepImportMain(arguments, console.console);
    ASSERT_TRUE(imported == 0 || imported == 2) << console.err.str();
    // 2: a plate without standards or without targets, which some samples are.
    const ProgramRun converted = runProgram({});
    ASSERT_TRUE(converted.status == 0 || converted.status == 2) << converted.out << converted.err;
}

// Checks the converter's files of every analyte against `expectations`,
// each value read through `normalize` first.
void checkFiles(
    const std::map<std::string, Expected>& expectations,
    const std::function<std::string(const std::string&)>& normalize = [](const std::string& value) { return value; }) {
    // Counts the expected values of standards and targets, so that expectations read as empty,
    // which would pass every comparison below, fail at the end.
    std::size_t checked = 0;
    for (const auto& [analyte, expected] : expectations) {
        SCOPED_TRACE(analyte);
        const std::map<std::string, Fields> standards = rowsById(analyte + "_calibration.txt");
        const std::map<std::string, Fields> targets = rowsById(analyte + "_target.txt");
        for (const auto& [id, values] : expected.values) {
            const char role = id[0];
            // Backgrounds and controls must appear in neither file.
            if (role != 'S' && role != 'X') {
                EXPECT_EQ(standards.count(id) + targets.count(id), 0u) << id;
                continue;
            }
            const std::map<std::string, Fields>& file = role == 'S' ? standards : targets;
            const auto row = file.find(id);
            ASSERT_NE(row, file.end()) << id;
            // The ID, the name and the concentration come first; the values start at the fourth
            // field.
            Fields written(row->second.begin() + 3, row->second.end());
            // Only what the converter wrote is normalized. The expectations must already be in the
            // form that `normalize` gives.
            std::transform(written.begin(), written.end(), written.begin(), normalize);
            Fields wanted = values;
            while (!wanted.empty() && wanted.back().empty()) {
                wanted.pop_back();
            }
            EXPECT_EQ(written, wanted) << id;
            if (role == 'S') {
                // at() throws if a standard has no entry, so whoever builds expectations with S
                // IDs must fill in their concentrations.
                EXPECT_EQ(normalize(row->second[2]), expected.concentration.at(id)) << id;
            }
            checked += values.size();
        }
    }
    EXPECT_GT(checked, 20u);
}

// The column must be the one that the options make the importer choose: with "--statistic FI" the
// values are looked up under "FI", without options under "FI - Bkgd".
struct Sample {
    const char* file;
    std::vector<std::string> options;
    const char* column;
};

// GoogleTest finds this by the argument's type and names the file in its messages, where it would
// otherwise print the bytes of the struct.
void PrintTo(const Sample& sample, std::ostream* os) { *os << sample.file; }

class BioplexRoundTrip : public ::testing::TestWithParam<Sample> {};

TEST_P(BioplexRoundTrip, EveryValueReachesItsIdInItsAnalytesFile) {
    TempDir folder;
    // Must come before the import, which writes by relative names. Being declared after the
    // folder, it is also destroyed before it.
    WorkingDirectory inFolder(folder.path());
    importAndConvert(GetParam().file, GetParam().options);
    checkFiles(bioplexExpectations(GetParam().file, GetParam().column));
}

// GoogleTest allows only letters, digits and underscores in a test's name, and no name twice, so
// the file names with their dots go through testNameOf().
INSTANTIATE_TEST_SUITE_P(SampleWorkbooks, BioplexRoundTrip,
                         ::testing::Values(Sample{"bioplex_per_analyte_5plex.xls", {}, "FI - Bkgd"},
                                           Sample{"bioplex_per_analyte_27plex.xls", {"--statistic", "FI"}, "FI"},
                                           Sample{"bioplex_per_analyte_4pl.xlsx", {}, "FI - Bkgd"},
                                           Sample{"bioplex_raw_and_summary.xlsx", {}, "FI - Bkgd"}),
                         [](const ::testing::TestParamInfo<Sample>& info) { return testNameOf(info.param.file); });

TEST(IntelliflexFlatRoundTrip, EveryValueOfTheChosenChannelReachesItsSample) {
    for (const char* reporter : {"RP1", "RP2"}) {
        SCOPED_TRACE(reporter);
        // A folder for each reporter, so that files left by RP1 cannot stand in for those of RP2.
        TempDir folder;
        WorkingDirectory inFolder(folder.path());
        importAndConvert("intelliflex_flat_rp1_rp2.csv", {"--reporter", reporter});
        std::istringstream in(readFile(kExports / "intelliflex_flat_rp1_rp2.csv"));
        std::string line;
        std::getline(in, line);
        const Fields header = split(line, ',');
        std::map<std::string, Expected> expectations;
        while (std::getline(in, line)) {
            const Fields row = split(line, ',');
            // The seventh column holds the sample's name, and its number is kept: "Unknown12"
            // becomes "X12".
            const std::string id = "X" + row[6].substr(std::string("Unknown").size());
            for (std::size_t column = 0; column < header.size(); ++column) {
                const std::string suffix = std::string(": ") + reporter + " MEDIAN";
                const std::size_t at = header[column].find(suffix);
                // The suffix must end the header, so a longer name that only contains it is not
                // taken. The region's number lies between the first character and the suffix: with
                // a two-digit 12 there, `at` is 3 and substr(1, 2) gives "Region 12".
                if (at != std::string::npos && at + suffix.size() == header[column].size()) {
                    expectations["Region " + header[column].substr(1, at - 1)].values[id].push_back(row[column]);
                }
            }
        }
        checkFiles(expectations);
    }
}

TEST(BioplexXmlRoundTrip, EveryReadingReachesItsLabelsRowInWellOrder) {
    TempDir folder;
    WorkingDirectory inFolder(folder.path());
    const char* name = "bioplex_document_export.xml";
    importAndConvert(name, {});
    // Each member well's readings, by the sample's Label, in WellNumber order.
    std::map<std::string, std::map<long, std::map<std::string, std::string>>> readings;
    // These variables carry the state from one element to the next: a Reading belongs to the last
    // Label, MemberWell and region seen. The wells are keyed by number, so that 10 sorts after 9,
    // as it would not as text.
    std::map<std::string, std::string> analyteOfRegion;
    std::map<std::string, std::map<std::string, std::string>> concentrations;  // by region, by Label
    std::string label;
    long well = 0;
    std::string region;
    XmlHandler handler;
    handler.start = [&](std::string_view element, const XmlAttributes& attributes) -> std::string {
        if (element == "MemberWell") {
            well = std::stol(std::string(attributeOf(attributes, "WellNumber")));
        } else if (element == "MWAnalyte" || element == "Analyte") {
            region = std::string(attributeOf(attributes, "RegionNumber"));
        }
        return {};
    };
    // The text is only a view, so what is kept is copied. A Label must have ended before the
    // readings that are filed under it.
    handler.end = [&](std::string_view element, std::string_view text) -> std::string {
        if (element == "Label") {
            label = std::string(text);
        } else if (element == "AnalyteName" && !region.empty()) {
            analyteOfRegion[region] = std::string(text) + " (" + region + ")";
        } else if (element == "Reading") {
            // Both sides of the comparison go through the same conversion, which writes six
            // decimals: "12.5" and "12.50" both become "12.500000".
            readings[label][well][region] = std::to_string(std::stod(std::string(text)));
        } else if (element == "ExpectedConc") {
            concentrations[region][label] = std::to_string(std::stod(std::string(text)));
        } else if (element == "MWAnalyte" || element == "Analyte") {
            // Cleared so that an AnalyteName outside these elements is not given to the region
            // before it.
            region.clear();
        }
        return {};
    };
    ASSERT_EQ(parseXml(readFile(kExports / name), handler), "");
    std::map<std::string, Expected> expectations;
    // The regions are known by number in the readings and by name in the files, so the names are
    // looked up only now, when the whole document has been read.
    for (const auto& [id, wells] : readings) {
        for (const auto& [number, byRegion] : wells) {
            for (const auto& [where, value] : byRegion) {
                Expected& expected = expectations[analyteOfRegion[where]];
                expected.values[id].push_back(value);
                expected.concentration[id] = concentrations[where][id];
            }
        }
    }
    EXPECT_EQ(expectations.size(), 15u);
    // The files hold the shortest form of each number: compare the numbers.
    checkFiles(expectations, [](const std::string& value) { return std::to_string(std::stod(value)); });
}

// A number cell is kept as its double, read once from the sheet; its text is
// the shortest that reads back, as the spreadsheet shows it. Both formats.
TEST(WorkbookCells, NumbersKeepTheirDoublesAndShowTheirShortestText) {
    for (const char* name : {"bioplex_per_analyte_4pl.xlsx", "bioplex_per_analyte_5plex.xls"}) {
        Workbook workbook;
        const std::string bytes = readFile(kExports / name);
        const std::string problem = startsAsZip(bytes.data(), bytes.size())
                                        ? readXlsxWorkbook(bytes.data(), bytes.size(), workbook)
                                        : readXlsWorkbook((kExports / name).string(), workbook);
        ASSERT_EQ(problem, "") << name;
        std::size_t numbers = 0;
        for (const WorkbookSheet& sheet : workbook.sheets) {
            for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
                for (const WorkbookCell& cell : sheet.rows[row]) {
                    if (!cell.isNumber) {
                        EXPECT_EQ(cell.shown(), cell.text);
                        continue;
                    }
                    ++numbers;
                    EXPECT_TRUE(cell.text.empty());
                    // Exact equality is meant: the shown text must read back as the very same
                    // double, not one close to it.
                    EXPECT_EQ(std::stod(cell.shown()), cell.number) << name << " " << cell.shown();
                    EXPECT_EQ(sheet.cell(row, cell.column), cell.shown());
                }
            }
        }
        // Keeps the loops from passing on a workbook that gave few number cells or none.
        EXPECT_GT(numbers, 100u) << name;
    }
    Workbook workbook;
    const std::string bytes = readFile(kExports / "bioplex_per_analyte_4pl.xlsx");
    ASSERT_EQ(readXlsxWorkbook(bytes.data(), bytes.size(), workbook), "");
    // "IL-1b (1)", F15 stores 10219.299999999999 and shows 10219.3.
    const WorkbookSheet& sheet = workbook.sheets[1];
    // Rows and columns count from 0, so F15 is row 14, column 5.
    ASSERT_NE(sheet.find(14, 5), nullptr);
    EXPECT_TRUE(sheet.find(14, 5)->isNumber);
    // Doubles of this size lie about 1.8e-12 apart, so the stored text and 10219.3 can read as one
    // double, and the shorter text loses nothing.
    EXPECT_EQ(sheet.find(14, 5)->number, 10219.3);
    EXPECT_EQ(sheet.cell(14, 5), "10219.3");
    EXPECT_EQ(sheet.cell(14, 1), "S6");
    EXPECT_EQ(sheet.find(14, 4), nullptr);  // empty
}

}  // namespace
}  // namespace luminex::testing
