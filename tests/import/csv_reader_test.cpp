/*
 * Runs CsvReader over small texts and compares the records, the line each one starts on and the
 * line of a quote left open. Most tests go through readAll(), which calls next() until it returns
 * false and copies everything out. Another walks skip() and peekFirstField() beside next(), each
 * reader on its own copy of the text. The choice of a separator is tested last, on text alone.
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
    std::size_t unclosed;
};

// Takes the text by value because the reader is given a writable pointer into it. The fields are
// views into that text, which is gone when this returns, so each record is copied into strings.
Read readAll(std::string text, char separator) {
    CsvReader reader(text.data(), text.size(), separator);
    Read read;
    CsvRecord record;
    while (reader.next(record)) {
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
    // The quote opens in the second record, after a complete field c. That whole record is
    // withheld, and the lines f and g, being inside the quote, give no records either.
    EXPECT_EQ(read.records, (Records{{"a", "b"}}));
    EXPECT_EQ(read.unclosed, 2u);
}

TEST(CsvReader, TakesTheSeparatorItIsGiven) {
    EXPECT_EQ(readAll("a;\"b;c\";d,e\n", ';').records, (Records{{"a", "b;c", "d,e"}}));
    EXPECT_EQ(readAll("a\tb\t\t\n", '\t').records, (Records{{"a", "b"}}));
}

// Texts whose records skip() and peekFirstField() must take as next() does:
// quotes with line breaks, doubled quotes, text after a closing quote, a
// quote inside an unquoted field, CR LF and LF, a separator at the very
// end, a quote never closed.
const char* const kTrickyTexts[] = {
    "\"1(1,A1)\",\"a\"\"b\",\"two\r\nlines\"\r\n\"2(1,A2)\",x\"y,\"z\"tail\n3(1,A3),1,\r\n",
    "\"\"\"1(1,A1)\",1\n\"1(1,A1)\"x,2\n\"1(1,\nA1)\",3\n,,\n1(1,A1),",
    "\"1(1,A1)\",\"open\n\"2(1,A2)\",1\n",
    "1(1,A1)\r",
    "\"1(1,A1)\"\r\n\"",
};

TEST(CsvReader, SkipAndPeekTakeEachRecordAsNextDoes) {
    for (const char* tricky : kTrickyTexts) {
        // Each reader has its own copy, so nothing next() does to its text can reach the one that
        // skip() must leave unchanged.
        std::string skipped(tricky);
        std::string read(tricky);
        CsvReader skipping(skipped.data(), skipped.size(), ',');
        CsvReader reading(read.data(), read.size(), ',');
        CsvRecord record;
        for (;;) {
            std::string_view first;
            const bool peeked = skipping.peekFirstField(first);
            const std::string firstText(first);
            const bool skippedOne = skipping.skip();
            const bool readOne = reading.next(record);
            ASSERT_EQ(skippedOne, readOne) << tricky;
            if (peeked) {
                EXPECT_EQ(firstText, std::string(record.field(0))) << tricky;
            }
            EXPECT_EQ(skipping.line(), reading.line()) << tricky;
            // The readers work on different buffers, so their positions are compared as offsets
            // from the start of each.
            EXPECT_EQ(skipping.position() - skipped.data(), reading.position() - read.data()) << tricky;
            if (!readOne) {
                break;
            }
        }
        EXPECT_EQ(skipping.unclosedQuoteLine(), reading.unclosedQuoteLine()) << tricky;
        EXPECT_EQ(skipped, tricky) << "skip() and peekFirstField() leave the text as it is";
    }
}

TEST(DetectSeparator, GoesByTheFirstLineOutsideQuotes) {
    // Only the first line counts: the four semicolons on the second do not outvote its one comma.
    EXPECT_EQ(detectSeparator("\"Program\",\"xPONENT\"\n;;;;"), ',');
    EXPECT_EQ(detectSeparator("\"Program\";\"xPONENT\";\"\";\"MAGPIX\"\n"), ';');
    EXPECT_EQ(detectSeparator("\"a;b;c\",\"d\"\n"), ',');
    EXPECT_EQ(detectSeparator("Program\txPONENT\n"), '\t');
    EXPECT_EQ(detectSeparator(""), ',');
}

}  // namespace
}  // namespace luminex
