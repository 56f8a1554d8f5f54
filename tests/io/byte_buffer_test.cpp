/*
 * Checks that moving a buffer hands over its bytes and leaves the source empty but ready for new
 * ones, and that copyBytes gives the same result as memcpy for lengths from 0 to 130.
 */
#include "io/byte_buffer.h"

#include "io/copy_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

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
    third = std::move(second);
    EXPECT_EQ(third.view(), "plate 7");
    second.append(std::string(100000, 'x'));
    EXPECT_EQ(second.size(), 100000u);
}

TEST(CopyBytes, CopiesExactlyTheGivenBytesForEveryLength) {
    std::string source(140, '\0');
    for (std::size_t at = 0; at < source.size(); ++at) {
        source[at] = static_cast<char>('A' + at % 50);
    }
    // The dots around the copied range reveal a byte written outside it: at length 130 the copy
    // fills positions 3 to 132 of 140, and the rest must still be dots.
    for (std::size_t length = 0; length <= 130; ++length) {
        std::string copied(140, '.');
        std::string expected(140, '.');
        copyBytes(copied.data() + 3, source.data() + 1, length);
        if (length != 0) {
            std::memcpy(expected.data() + 3, source.data() + 1, length);
        }
        EXPECT_EQ(copied, expected) << length;
    }
}

}  // namespace
}  // namespace luminex
