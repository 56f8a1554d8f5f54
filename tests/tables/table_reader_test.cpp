/*
 * Checks how a file's bytes become two tables, a status and printed messages. Most tests go
 * through readText, which writes the bytes to a scratch file, reads it with AssayDataParser and
 * returns plain strings; those about unopenable files or unread rows call read directly, because
 * they need the real name or the error stream. The cases cover block separation, trimming, UTF-16
 * decoding, the width limit and the point where reading stops.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run/assay_data_parser.h"
#include "support/test_support.h"
#include "tables/line_fields.h"

namespace luminex {
namespace {

using testing::fieldsOf;
using testing::TempDir;
using testing::writeFile;
using Rows = std::vector<std::vector<std::string>>;

struct ReadResult {
    int status;
    Rows first;
    Rows second;
    std::string out;
};

// Copies the fields into strings, so the result can outlive the table and a failed comparison
// prints readable rows.
Rows rowsOf(const Table& table) {
    Rows rows;
    for (std::size_t row = 0; row < table.rows(); ++row) {
        rows.push_back(fieldsOf(table[row]));
    }
    return rows;
}

int read(const std::string& name, Table& first, Table& second, testing::CapturedConsole& console) {
    return AssayDataParser().readTables(name, 6, first, second, systemFileSystem(), console.report);
}

// The folder is deleted on return, so everything the caller compares is copied out first.
ReadResult readText(const std::string& bytes) {
    TempDir folder;
    const std::string name = (folder / "input.txt").string();
    writeFile(name, bytes);
    Table first;
    Table second;
    testing::CapturedConsole console;
    const int status = read(name, first, second, console);
    std::string printed = console.out.str();
    // Report the messages without the temporary folder's name.
    for (std::size_t at; (at = printed.find(name)) != std::string::npos;) {
        printed.replace(at, name.size(), "NAME");
    }
    return {status, rowsOf(first), rowsOf(second), printed};
}

// Printed once the file is open, so it also comes before errors found in the contents, but not
// before a failure to open.
const std::string kStart = "Start reading the file:\"NAME\"........\n";
// Expected only when reading stops at a third separator with more text after it; reaching the end
// of the file prints no such line.
const std::string kFinish = "Finish reading the file...........\n";

struct BlockCase {
    const char* title;
    std::string bytes;
    Rows first;
    Rows second;
    std::string out;
};

// GoogleTest finds this overload by argument type and shows the title in failure messages instead
// of the struct's raw bytes.
void PrintTo(const BlockCase& block, std::ostream* os) { *os << block.title; }

class BlockRules : public ::testing::TestWithParam<BlockCase> {};

// Each of these inputs is acceptable, even an empty file or one with no blank line, so the status
// is 0 and missing tables are simply empty.
TEST_P(BlockRules, SortLinesIntoPreambleAndTwoTables) {
    const BlockCase& expected = GetParam();
    const ReadResult result = readText(expected.bytes);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.first, expected.first);
    EXPECT_EQ(result.second, expected.second);
    EXPECT_EQ(result.out, expected.out);
}

// The cases pin down that a run of blank lines, or of lines holding only blanks and tabs, counts
// as one separator. The block before the first separator is dropped even if it looks like a
// header. Titles must stay distinct after testNameOf turns punctuation and spaces into "_", since
// GoogleTest requires unique parameter names.
INSTANTIATE_TEST_SUITE_P(
    Reader, BlockRules,
    ::testing::Values(
        BlockCase{"empty file", "", {}, {}, kStart}, BlockCase{"no blank line", "a\tb\nc\td\n", {}, {}, kStart},
        BlockCase{"preamble then two tables",
                  "run 7\ndate\n\nH\tA\nS1\t1\n\nH\tA\nX1\t2\n",
                  {{"H", "A"}, {"S1", "1"}},
                  {{"H", "A"}, {"X1", "2"}},
                  kStart},
        BlockCase{"header first: the first block is preamble",
                  "H\tA\n\nH\tA\nS1\n\nH\tB\n",
                  {{"H", "A"}, {"S1"}},
                  {{"H", "B"}},
                  kStart},
        BlockCase{"leading blank line: no preamble", "\nH\tA\n\nH\tB\n", {{"H", "A"}}, {{"H", "B"}}, kStart},
        BlockCase{"blank runs and blank-looking lines are one separator",
                  "p\n\n \t\n\r\n\nH\n  \n\t\nI\n",
                  {{"H"}},
                  {{"I"}},
                  kStart},
        BlockCase{"third separator stops the reading",
                  "p\n\nH\n\nI\n\n\nlater\n\nmore\tfields\n",
                  {{"H"}},
                  {{"I"}},
                  kStart + kFinish},
        BlockCase{"trailing blanks only after the second table", "p\n\nH\n\nI\n\n\n \n", {{"H"}}, {{"I"}}, kStart},
        BlockCase{"trailing empty cells are trimmed, inner and leading ones kept",
                  "p\n\nS1\tStd\t\t\n\tlead\n a \t b \n",
                  {{"S1", "Std"}, {"", "lead"}, {" a ", " b"}},
                  {},
                  kStart},
        BlockCase{
            "CRLF reads like LF, no final line end", "p\r\n\r\nH\tA\r\n\r\nI\tB", {{"H", "A"}}, {{"I", "B"}}, kStart},
        BlockCase{"bytes are kept as they are",
                  "p\n\nS\x01x\t\xC3\xA9\xFF\r\x7F\n",
                  {{"S\x01x", "\xC3\xA9\xFF\r\x7F"}},
                  {},
                  kStart},
        BlockCase{"UTF-8 byte order mark is skipped", "\xEF\xBB\xBF\nH\n\nI\n", {{"H"}}, {{"I"}}, kStart}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return testing::testNameOf(info.param.title); });

// Works for ASCII only, where the high byte of each unit is zero. The byte order mark comes first;
// "A" then becomes 41 00 in little endian and 00 41 in big endian.
std::string utf16(const std::string& ascii, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
}

TEST(Reader, DecodesUtf16InEitherByteOrderToUtf8) {
    for (const bool littleEndian : {true, false}) {
        for (const std::string lineEnd : {"\r\n", "\n"}) {
            SCOPED_TRACE((littleEndian ? "little endian, " : "big endian, ") + std::to_string(lineEnd.size()));
            // The text ends inside a field with no line end, so the last row must also be kept at
            // the end of the input.
            std::string bytes = utf16("p" + lineEnd + lineEnd + "ID\tIL-6" + lineEnd + lineEnd + "X1\t", littleEndian);
            // U+00B5 (micro sign) and U+1F9EA (a surrogate pair) after the ASCII text.
            bytes +=
                littleEndian ? std::string("\xB5\x00\x3E\xD8\xEA\xDD", 6) : std::string("\x00\xB5\xD8\x3E\xDD\xEA", 6);
            // U+1F9EA less 0x10000 is 0xF9EA; its upper ten bits, 0x3E, give D83E and its lower
            // ten, 0x1EA, give DDEA. The reader must join the pair into one four-byte UTF-8
            // character, not encode each half.
            const ReadResult result = readText(bytes);
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.first, (Rows{{"ID", "IL-6"}}));
            EXPECT_EQ(result.second, (Rows{{"X1", "\xC2\xB5\xF0\x9F\xA7\xAA"}}));
        }
    }
}

TEST(Reader, RefusesFilesItCannotReadAndLeavesTheTablesUntouched) {
    const std::string cannotRead = "*******ERROR: can not read file \"NAME\", please check.......\n";
    const std::string tooWide =
        "*******ERROR: a line of file \"NAME\" has more than 5000 fields, please check.......\n";
    // Explicit lengths keep the zero bytes in the UTF-16 cases. In the last case 5000 tabs make
    // 5001 fields, one over the limit, and the row "H" before it must not reach the caller's table
    // either.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("\xFF\xFEp\0\n", 5), cannotRead},             // odd number of bytes
        {std::string("\xFF\xFE\x00\xDC\n\x00", 6), cannotRead},    // lone low surrogate
        {std::string("\xFF\xFE\x00\xD8", 4), cannotRead},          // high surrogate at the end
        {std::string("\xFE\xFF\xD8\x00\x00\x41", 6), cannotRead},  // high surrogate, no low one
        {"p\n\nH\n" + std::string(5000, '\t') + "x\n", tooWide},
    };
    for (const auto& [bytes, message] : cases) {
        const ReadResult result = readText(bytes);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, kStart + message);
        EXPECT_TRUE(result.first.empty());
        EXPECT_TRUE(result.second.empty());
    }
}

TEST(Reader, ReadsLinesOfExactlyTheMaximumWidthAndNeverSplitsOthers) {
    // One tab fewer than kMaxFields, then "x", makes exactly kMaxFields fields, the widest row
    // accepted.
    const std::string widest = std::string(kMaxFields - 1, '\t') + "x";
    // This line has kMaxFields + 11 fields, too many for a table row. It is put in the preamble
    // and after the third separator, where the limit must not apply.
    const std::string wider = std::string(kMaxFields + 10, '\t') + "x";
    const ReadResult result = readText(wider + "\n\n" + widest + "\n\nI\n\n" + wider + "\n");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.first.size(), 1u);
    EXPECT_EQ(result.first[0].size(), kMaxFields);
    EXPECT_EQ(result.first[0].back(), "x");
    EXPECT_EQ(result.out, kStart + kFinish);
}

TEST(Reader, ReportsFilesThatCannotBeOpenedBeforeStarting) {
    TempDir folder;
    // The second name is a folder: it exists but must be refused like a missing file, with no
    // start line printed.
    for (const std::string& name : {(folder / "missing.txt").string(), folder.path().string()}) {
        Table first;
        Table second;
        testing::CapturedConsole console;
        EXPECT_EQ(read(name, first, second, console), 1);
        EXPECT_EQ(console.out.str(), "*******ERROR: can not open file \"" + name + "\", please check.......\n");
        EXPECT_EQ(first.rows() + second.rows(), 0u);
    }
}

TEST(Reader, NamesTheFirstStandardOrTargetRowLeftUnreadAfterTheThirdSeparator) {
    const struct {
        std::string unread;  // from line 8 on
        int status;
        std::string tail;
    } cases[] = {
        {"later\n\nmore\tfields", kTablesRead, ""},
        {"B\tBlank\n\n \tx9\nX4\tUnk4\tG3\t1\r\nS2\tStd2\n", kTablesReadRowsLeft,
         ", among them 2 rows of standards or targets, the first at line 11 (\"X4\"), which are missing from the "
         "output files; is the blank line before this one a stray one?"},
        {"note\ns7 \r", kTablesReadRowsLeft,  // the last line without a line end
         ", among them the row of a standard or a target at line 9 (\"s7\"), which is missing from the output "
         "files; is the blank line before this one a stray one?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unread);
        TempDir folder;
        writeFile(folder / "input.txt", "p\r\n\r\nH\r\n\r\nI\r\nX1\r\n\r\n" + c.unread);
        Table first;
        Table second;
        testing::CapturedConsole console;
        EXPECT_EQ(read((folder / "input.txt").string(), first, second, console), c.status);
        const std::string err = console.err.str();
        // Lines that the output files would not hold anyway are only noted.
        const std::string place = std::string("input.txt:8: ") + (c.status == kTablesRead ? "note: " : "") +
                                  "reading stopped at the third blank-line separator: ";
        ASSERT_NE(err.find(place), std::string::npos) << err;
        // "were not read" is 13 characters long, so the comparison covers everything after it,
        // including the absence of a tail in the first case.
        EXPECT_EQ(err.substr(err.find("were not read") + 13), c.tail + "\n");
        // Rows read before the third separator are kept, whatever the status.
        EXPECT_EQ(rowsOf(second), (Rows{{"I"}, {"X1"}}));
    }
}

}  // namespace
}  // namespace luminex
