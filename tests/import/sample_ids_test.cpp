#include "import/sample_ids.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace luminex {
namespace {

// The importer counts and warns by role, so a role must mean what the
// converter will do with the wells: only S and X IDs reach its files.
TEST(SampleIds, AnIdHasTheRoleTheConverterGivesIt) {
    const std::vector<std::pair<std::string, SampleRole>> cases = {
        {"S1", SampleRole::Standard}, {"s2", SampleRole::Standard},    {"X3", SampleRole::Target},
        {"x4", SampleRole::Target},   {"B", SampleRole::Background},   {"b1", SampleRole::Background},
        {"C1", SampleRole::Control},  {"QC-low", SampleRole::Control}, {"", SampleRole::Control},
    };
    for (const auto& [id, role] : cases) {
        EXPECT_EQ(roleOfId(id), role) << '"' << id << '"';
    }
}

// A plate of one well per name, in order, for the ID rules.
struct NamedPlate {
    explicit NamedPlate(const std::vector<std::string>& names) : names(names.begin(), names.end()) {
        CsvRecord row;
        row.fields = {"Location", "Sample"};
        block.appendRow(row);
        plate.block = &block;
        for (const std::string& name : this->names) {
            row.fields = {"1(1,A1)", name};
            row.line = plate.wells.size() + 2;
            block.appendRow(row);
            plate.wells.push_back(PlateWell{plate.wells.size() + 1, "1(1,A1)", "A1", name, plate.samples.size()});
            plate.samples.push_back(PlateSample{name, plate.samples.size(), 1});
        }
    }
    std::deque<std::string> names;
    ExportBlock block{"Median", 1};
    Plate plate;
};

std::vector<std::string> idsOf(const std::vector<std::string>& names, std::size_t& warnings) {
    const NamedPlate named(names);
    RolesFile roles;
    std::vector<std::string> ids;
    std::vector<Problem> problems;
    EXPECT_TRUE(assignSampleIds(named.plate, roles, ids, problems).ok());
    warnings = problems.size();
    return ids;
}

// Backgrounds named as labs name them are backgrounds, pooled without a
// warning; a name that only begins like one is a target.
TEST(SampleIds, BackgroundsAndBlanksByNameAreBackgrounds) {
    std::size_t warnings = 0;
    EXPECT_EQ(idsOf({"Background", "BLANK", "blank 2", "Background_01", "Blank-3", "Background0", "Blanket",
                     "Blank sera", "Standard1"},
                    warnings),
              (std::vector<std::string>{"B", "B", "B", "B", "B", "B", "X1", "X2", "S1"}));
    EXPECT_EQ(warnings, 0u);
}

// Default numbers are compared as numbers, so leading zeros make one ID of
// two names (and a warning); a number too large to hold is no default
// number at all, so the typed names after it can never wrap onto another.
TEST(SampleIds, DefaultNumbersNeverSaturateOrWrap) {
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> ids;
        std::size_t warnings;
    } cases[] = {
        {{"Standard1", "Standard01", "Unknown1", "Unknown01"}, {"S1", "S1", "X1", "X1"}, 2},
        {{"Unknown99999999999999999999", "Patient", "Unknown1"}, {"X2", "X3", "X1"}, 0},
        {{"Unknown999999999999999999", "Patient"}, {"X999999999999999999", "X1000000000000000000"}, 0},
        {{"Standard0000000000000000000000007"}, {"S7"}, 0},
    };
    for (const auto& c : cases) {
        std::size_t warnings = 0;
        EXPECT_EQ(idsOf(c.names, warnings), c.ids) << c.names[0];
        EXPECT_EQ(warnings, c.warnings) << c.names[0];
    }
}

TEST(SampleIds, TheNearestNamesOfARolesEntryAreTheLooseMatchOrTheFewestEdits) {
    const NamedPlate named({"African-Mix-Standard03", "sample 1", "Sample 10", "QC"});
    const struct {
        const char* entry;
        std::vector<std::string_view> nearest;
    } cases[] = {
        {"African-Mix-Standrd03", {"African-Mix-Standard03"}},
        {" SAMPLE 1 ", {"sample 1"}},
        {"sample 2", {"sample 1"}},
        {"Absent", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearestSampleNames(named.plate, c.entry), c.nearest) << c.entry;
    }
}

}  // namespace
}  // namespace luminex
