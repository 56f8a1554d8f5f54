/*
 * Runs short texts through CsvReader and compares the records, the line each one starts on and the
 * line of a quote left open. readAll drains the reader into copies, so the tests can compare whole
 * results after the text is gone. The separator is handed to the reader, and detectSeparator,
 * tested last, finds it from the text beforehand.
 */
#include "import/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace luminex {
namespace {

struct Read {
    std::vector<std::vector<std::string>> records;
    std::vector<std::size_t> lines;
    // Line on which a quote opened that is never closed, or 0 when there is none.
    std::size_t unclosed;
};

Read readAll(std::string text, char separator) {
    CsvReader reader(text.data(), text.size(), separator);
    Read read;
    CsvRecord record;
    while (reader.next(record)) {
        // Copied into strings, since the fields refer to text that ends with this call.
        read.records.emplace_back(record.fields.begin(), record.fields.end());
        read.lines.push_back(record.line);
    }
    read.unclosed = reader.unclosedQuoteLine();
    return read;
}

using Records = std::vector<std::vector<std::string>>;

TEST(CsvReader, ReadsQuotesPaddingAndLineEndsAsSpreadsheetsWriteThem) {
    const Read read = readAll(
        "\"Location\",\"Sample\",\"IL-6\",\"\",\"\"\r\n"
        "\"1(1,A1)\",Standard1,12,,\r\n"
        "\"say \"\"hi\"\"\",\"two\r\nlines\",x\"y\n"
        ",,\n"
        "last",
        ',');
    EXPECT_EQ(read.records, (Records{{"Location", "Sample", "IL-6"},
                                     {"1(1,A1)", "Standard1", "12"},
                                     {"say \"hi\"", "two\r\nlines", "x\"y"},
                                     {},
                                     {"last"}}));
    EXPECT_EQ(read.lines, (std::vector<std::size_t>{1, 2, 3, 5, 6}));
    EXPECT_EQ(read.unclosed, 0u);
}

TEST(CsvReader, StopsAtAQuoteThatIsNeverClosedAndSaysWhereItOpened) {
    const Read read = readAll("a,b\nc,\"d,e\nf\ng\n", ',');
    // The record with the open quote is lost as a whole, its finished field "c" included.
    EXPECT_EQ(read.records, (Records{{"a", "b"}}));
    EXPECT_EQ(read.unclosed, 2u);
}

TEST(CsvReader, TakesTheSeparatorItIsGiven) {
    EXPECT_EQ(readAll("a;\"b;c\";d,e\n", ';').records, (Records{{"a", "b;c", "d,e"}}));
    EXPECT_EQ(readAll("a\tb\t\t\n", '\t').records, (Records{{"a", "b"}}));
}

TEST(DetectSeparator, GoesByTheFirstLineOutsideQuotes) {
    EXPECT_EQ(detectSeparator("\"Program\",\"xPONENT\"\n;;;;"), ',');
    EXPECT_EQ(detectSeparator("\"Program\";\"xPONENT\";\"\";\"MAGPIX\"\n"), ';');
    // The two semicolons stand inside quotes, so the single comma decides.
    EXPECT_EQ(detectSeparator("\"a;b;c\",\"d\"\n"), ',');
    EXPECT_EQ(detectSeparator("Program\txPONENT\n"), '\t');
    EXPECT_EQ(detectSeparator(""), ',');
}

}  // namespace
}  // namespace luminex
