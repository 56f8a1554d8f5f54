/*
 * Checks that moving a ByteBuffer, by construction or by assignment, hands over its bytes and
 * leaves the source empty yet usable.
 */
#include "tables/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace luminex {
namespace {

TEST(ByteBuffer, AMovedFromBufferIsEmptyAndCanBeFilledAgain) {
    ByteBuffer first;
    first.append("plate 7");
    ByteBuffer second(std::move(first));
    EXPECT_EQ(second.view(), "plate 7");
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(first.capacity(), 0u);
    first.append("reused");
    EXPECT_EQ(first.view(), "reused");

    ByteBuffer third;
    third.append("old");
    // Here the target already holds bytes, which the move must replace rather than extend.
    third = std::move(second);
    EXPECT_EQ(third.view(), "plate 7");
    second.append(std::string(100000, 'x'));
    EXPECT_EQ(second.size(), 100000u);
}

}  // namespace
}  // namespace luminex
