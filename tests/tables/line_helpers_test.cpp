/*
 * Checks the line helpers on edge cases and against plain reference loops. The counting and
 * tab-searching tests vary line length, starting position and neighbouring bytes, because code
 * that handles several bytes at once tends to go wrong there.
 */
#include "tables/line_helpers.h"
#include "tables/find_tab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace luminex {
namespace {

TEST(TrimRight, DropsOnlyTrailingBlanksAndLineEnds) {
    // The last case gives explicit lengths because a string built from a bare literal would stop
    // at the zero byte, which trimming must keep.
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
    // kMaxFields + 2 tabs delimit kMaxFields + 3 fields, so the result must exceed the array's
    // size while the writes stay within it.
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
        // Every third byte is a tab, starting with the first; the others run from 0x8A to 0xAF,
        // all with the high bit set.
        line += (length % 3 == 0) ? '\t' : static_cast<char>(0x89 + length);
    }
}

TEST(LengthToTab, FindsTheFirstTabWhateverTheBytesAroundIt) {
    // Bytes next to a tab's value (0x08, 0x0A, 0x89) and high bytes are the
    // ones a word-at-a-time search could mistake for a tab.
    const char alphabet[] = {'\t', '\x08', '\x0A', '\x89', '\xFF', '\0', 'a', '9'};
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937 generator(7);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string text(generator() % 40, 'x');
        for (char& c : text) {
            c = alphabet[generator() % sizeof alphabet];
        }
        // The last start is the end of the text, an empty range. With no tab ahead, std::find
        // returns the end, so the expected length is all that remains.
        for (std::size_t begin = 0; begin <= text.size(); ++begin) {
            const char* first = text.data() + begin;
            const char* last = text.data() + text.size();
            EXPECT_EQ(lengthToTab(first, last), static_cast<std::size_t>(std::find(first, last, '\t') - first));
        }
    }
}

}  // namespace
}  // namespace luminex
