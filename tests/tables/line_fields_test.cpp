#include "tables/line_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace luminex {
namespace {

TEST(TrimRight, DropsOnlyTrailingBlanksAndLineEnds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"abc", "abc"}, {"abc \t\r\n", "abc"}, {" \t abc", " \t abc"}, {"a b\tc\r", "a b\tc"}, {" \t\r", ""},
    };
    for (const auto& [line, trimmed] : cases) {
        std::string_view view(line);
        trimRight(view);
        EXPECT_EQ(view, trimmed);
    }
}

// A line as the reader leaves it: its last field followed by a line feed,
// and padding after that.
std::string paddedLine(const std::string& fields) { return fields + std::string(1 + kLinePadding, '\n'); }

TEST(FieldSearch, FindsTheFirstTabOrLineEndWhateverTheBytesAroundIt) {
    // Bytes next to a tab's or a line feed's value (0x08, 0x0B, 0x89, 0x8A)
    // and high bytes are the ones a word-at-a-time search could mistake.
    const char alphabet[] = {'\t', '\x08', '\x0B', '\x89', '\x8A', '\xFF', 'a', '9', '\r'};
    std::mt19937 generator(7);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string fields(generator() % 40, 'x');
        for (char& c : fields) {
            c = alphabet[generator() % sizeof alphabet];
        }
        const std::string line = paddedLine(fields);
        for (std::size_t begin = 0; begin <= fields.size(); ++begin) {
            const char* first = line.data() + begin;
            const char* expected =
                std::find_if(first, line.data() + line.size(), [](char c) { return c == '\t' || c == '\n'; });
            EXPECT_EQ(lengthToFieldEnd(first), static_cast<std::size_t>(expected - first));
        }
    }
}

TEST(FieldCursor, WalksEveryFieldAndStaysAtTheLineEnd) {
    const std::string line = paddedLine("\tS1\t\tStd \tlast");
    const char* cursor = line.data();
    const std::vector<std::string> expected = {"", "S1", "", "Std ", "last", "", ""};
    for (const std::string& field : expected) {
        EXPECT_EQ(takeField(cursor), field);
    }
    EXPECT_EQ(*cursor, '\n');

    cursor = line.data();
    skipFields(cursor, 4);
    EXPECT_EQ(takeField(cursor), "last");
    skipFields(cursor, 100);
    EXPECT_EQ(takeField(cursor), "");
}

TEST(CountFields, IsTheTabsPlusOneAtEveryAlignment) {
    EXPECT_EQ(countFields(""), 1u);
    EXPECT_EQ(countFields("a"), 1u);
    EXPECT_EQ(countFields("\t\ta\t"), 4u);
    // Bytes next to a tab's value and high bytes, which the eight-at-a-time
    // count could miscount.
    std::string line;
    for (int length = 0; length < 40; ++length) {
        EXPECT_EQ(countFields(line), static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1);
        line += (length % 3 == 0) ? '\t' : static_cast<char>(0x89 + length);
    }
}

}  // namespace
}  // namespace luminex
