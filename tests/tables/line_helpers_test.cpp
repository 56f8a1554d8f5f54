#include "tables/line_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace luminex {
namespace {

TEST(TrimRight, DropsOnlyTrailingBlanksAndLineEnds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"abc", "abc"},
        {"abc \t\r\n", "abc"},
        {" \t abc", " \t abc"},
        {"a b\tc\r", "a b\tc"},
        {" \t\r", ""},
        {std::string("a\0 ", 3), std::string("a\0", 2)},
    };
    for (const auto& [line, trimmed] : cases) {
        std::string_view view(line);
        trimRight(view);
        EXPECT_EQ(view, trimmed);
    }
}

TEST(SplitFields, CutsAtEveryDelimiter) {
    std::vector<std::string_view> fields(kMaxFields);
    EXPECT_EQ(splitFields("", fields.data(), '\t'), 1u);
    EXPECT_EQ(fields[0], "");

    ASSERT_EQ(splitFields("\tS1\t\tStd ", fields.data(), '\t'), 4u);
    EXPECT_EQ(fields[0], "");
    EXPECT_EQ(fields[1], "S1");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], "Std ");
}

TEST(SplitFields, CountsButNeverWritesPastTheArray) {
    std::vector<std::string_view> fields(kMaxFields);
    const std::string line(kMaxFields + 2, '\t');
    EXPECT_EQ(splitFields(line, fields.data(), '\t'), kMaxFields + 3);
}

TEST(CountFields, MatchesTheNumberOfDelimitersPlusOneAtEveryAlignment) {
    std::string line;
    for (int length = 0; length < 40; ++length) {
        std::size_t tabs = 0;
        for (char c : line) {
            tabs += c == '\t' ? 1 : 0;
        }
        EXPECT_EQ(countFields(line, '\t'), tabs + 1) << length;
        line += (length % 3 == 0) ? '\t' : static_cast<char>(0x89 + length);
    }
}

}  // namespace
}  // namespace luminex
