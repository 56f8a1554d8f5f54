#include "import/sample_ids.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace luminex
