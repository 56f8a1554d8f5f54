#include "convert/assay/id_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/assay/id_hash.h"

namespace luminex {
namespace {

TEST(IdIndex, KeepsTheFirstValueOfEveryIdThroughGrowth) {
    // Far more IDs than announced, so the table grows several times; IDs of
    // every length up to and past the eight-byte hashing step.
    std::vector<std::string> ids;
    for (int n = 0; n < 5000; ++n) {
        ids.push_back("X" + std::to_string(n) + std::string(static_cast<std::size_t>(n % 11), 'p'));
    }
    auto index = makeIdIndex(4, [&](RowIndex value) { return std::string_view(ids[value]); });
    for (RowIndex value = 0; value < ids.size(); ++value) {
        EXPECT_EQ(index.insertFirst(ids[value], value), value);
    }
    for (RowIndex value = 0; value < ids.size(); ++value) {
        EXPECT_EQ(index.insertFirst(ids[value], 99999), value);
        EXPECT_EQ(index.find(ids[value]), value);
    }
    EXPECT_EQ(index.size(), ids.size());
}

TEST(IdIndex, ComparesIdsByteForByte) {
    const std::vector<std::string> ids = {"S1", "", std::string("S1\0a", 4)};
    auto index = makeIdIndex(0, [&](RowIndex value) { return std::string_view(ids[value]); });
    for (RowIndex value = 0; value < ids.size(); ++value) {
        index.insertFirst(ids[value], value);
    }
    EXPECT_EQ(index.find("S1"), 0u);
    EXPECT_EQ(index.find(""), 1u);
    EXPECT_EQ(index.find(ids[2]), 2u);
    EXPECT_EQ(index.find("s1"), kNoRow);
    EXPECT_EQ(index.find("S1 "), kNoRow);
    EXPECT_EQ(index.find(std::string("S1\0b", 4)), kNoRow);
}

TEST(SipHash, MatchesThePublishedReferenceVectors) {
    // SipHash-2-4 with the key 00 01 ... 0f over the messages 00 01 ... (n-1),
    // from the reference implementation's test vectors.
    std::string message;
    for (char byte = 0; byte < 16; ++byte) {
        message += byte;
    }
    const std::uint64_t key0 = 0x0706050403020100ULL;
    const std::uint64_t key1 = 0x0F0E0D0C0B0A0908ULL;
    EXPECT_EQ(sipHash(2, 4, key0, key1, message.substr(0, 0)), 0x726FDB47DD0E0E31ULL);
    EXPECT_EQ(sipHash(2, 4, key0, key1, message.substr(0, 8)), 0x93F5F5799A932462ULL);
    EXPECT_EQ(sipHash(2, 4, key0, key1, message.substr(0, 15)), 0xA129CA6149BE45E5ULL);
}

}  // namespace
}  // namespace luminex
