#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assay/id_index.h"

namespace luminex {
namespace {

TEST(IdIndex, KeepsTheFirstPositionOfEveryIdThroughGrowth) {
    // Far more IDs than announced, so the table grows several times; IDs of
    // every length up to and past the eight-byte hashing step.
    IdIndex index(4);
    std::vector<std::string> ids;
    for (int n = 0; n < 5000; ++n) {
        ids.push_back("X" + std::to_string(n) + std::string(static_cast<std::size_t>(n % 11), 'p'));
    }
    for (std::uint32_t position = 0; position < ids.size(); ++position) {
        EXPECT_EQ(index.insertFirst(ids[position], position), position);
    }
    for (std::uint32_t position = 0; position < ids.size(); ++position) {
        EXPECT_EQ(index.insertFirst(ids[position], 99999), position);
        EXPECT_EQ(index.find(ids[position]), position);
    }
    EXPECT_EQ(index.size(), ids.size());
}

TEST(IdIndex, ComparesIdsByteForByte) {
    IdIndex index;
    const std::string withNul("S1\0a", 4);
    index.insertFirst("S1", 1);
    index.insertFirst("", 2);
    index.insertFirst(withNul, 3);
    EXPECT_EQ(index.find("S1"), 1u);
    EXPECT_EQ(index.find(""), 2u);
    EXPECT_EQ(index.find(withNul), 3u);
    EXPECT_EQ(index.find("s1"), IdIndex::kMissing);
    EXPECT_EQ(index.find("S1 "), IdIndex::kMissing);
    EXPECT_EQ(index.find(std::string("S1\0b", 4)), IdIndex::kMissing);
}

}  // namespace
}  // namespace luminex
