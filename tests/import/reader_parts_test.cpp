// The small conversions the export readers rest on: how a number cell is
// shown, how Bio-Plex's printed equation becomes the fitter's curve, and
// which XML export is too large to read whole.
#include <gtest/gtest.h>

#include <string>

#include "import/instrument_curves.h"
#include "import/read_any_export.h"
#include "io/memory_file_system.h"
#include "numbers/number_text.h"

namespace luminex::testing {
namespace {

TEST(ShortestText, ShowsADoubleAsASpreadsheetShowsIt) {
    // The long values are doubles written with seventeen digits; the text must be the shortest
    // that reads back as the same double. Small numbers such as 0.00005 are written out in full,
    // but 1e20 keeps its exponent.
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {20, "20"},  // not "2e+01", the shortest %g form
        {275010, "275010"},
        {32.244590000000002, "32.24459"},
        {0.00029999999999999997, "0.0003"},
        {5.0000000000000002e-05, "0.00005"},
        {1879520, "1879520"},
        {-0.5, "-0.5"},
        {0, "0"},
        {1e20, "1e+20"},
        {0.1 + 0.2, "0.30000000000000004"},  // seventeen digits are needed
    };
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(shortestText(value), shown) << shown;
    }
}

TEST(BioplexCurve, BecomesTheFittersParameters) {
    // The expected parameters are texts with up to seventeen significant digits, enough to give
    // back the exact double. So 1.7229 appears as 1.7229000000000001, and b shows the rounding of
    // the subtraction 32617.8 - 1.7229.
    const struct {
        const char* line;
        const char* model;
        const char* a;
        const char* b;  // d - a
        const char* c;
        const char* d;
        // The outer power of the equation. A 4pl equation has none, which is the same as a power
        // of 1.
        const char* f;
    } cases[] = {
        {"Std. Curve: FI = 1.7229 + (32617.8 - 1.7229) / ((1 + (Conc / 12.6918)^-4.65357))^0.248174", "5pl",
         "1.7229000000000001", "32616.077099999999", "12.691800000000001", "-4.6535700000000002",
         "0.24817400000000001"},
        // A negative a is printed "(d + |a|)".
        {"Std. Curve: FI = -1.77635 + (25911.9 + 1.77635) / ((1 + (Conc / 444.493)^-5.67266))^0.180304", "5pl",
         "-1.7763500000000001", "25913.676350000002", "444.49299999999999", "-5.6726599999999996",
         "0.18030399999999999"},
        {"Std. Curve: FI = -1.37612 + (1.25178e+006 + 1.37612) / ((1 + (Conc / 1.87952e+006)^-1.34509))^0.749167",
         "5pl", "-1.37612", "1251781.3761199999", "1879520", "-1.3450899999999999", "0.74916700000000003"},
        {"Std. Curve: FI = 10.5 + (3000 - 10.5) / (1 + (Conc / 25)^-1.5)", "4pl", "10.5", "2989.5", "25", "-1.5", "1"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.line);
        InstrumentCurve curve;
        // The regression type says 5PL in each case, yet the last equation must come out as 4pl:
        // the model follows from the form of the equation, not from this text.
        ASSERT_TRUE(curveOfBioplex(expected.line, "Regression Type: Logistic - 5PL", "IL-6", curve));
        EXPECT_EQ(curve.analyte, "IL-6");
        EXPECT_EQ(curve.model, expected.model);
        EXPECT_EQ(curve.weights, "");  // the report does not say
        EXPECT_EQ(curve.a, expected.a);
        EXPECT_EQ(curve.b, expected.b);
        EXPECT_EQ(curve.c, expected.c);
        EXPECT_EQ(curve.d, expected.d);
        EXPECT_EQ(curve.f, expected.f);
    }
    InstrumentCurve curve;
    // These are a straight line, a different line of the report, and an equation whose subtracted
    // number, 3, is not the a it starts with, 1. The curve needs both to be the same a, since b is
    // taken as d - a.
    for (const char* notACurve : {"Std. Curve: FI = 1.5 + 2 * Conc", "Regression Type: Logistic - 5PL",
                                  "Std. Curve: FI = 1 + (2 - 3) / ((1 + (Conc / 4)^5))^6"}) {
        EXPECT_FALSE(curveOfBioplex(notACurve, "", "IL-6", curve)) << notACurve;
    }
}

// An XML export larger than the bound is refused before it is read, in
// UTF-8 (with or without a byte order mark) and UTF-16; any other text, or
// XML within the bound, is left to the readers.
TEST(XmlBound, RefusesOnlyXmlLargerThanTheBound) {
    const std::string padding(200, ' ');
    const struct {
        std::string bytes;
        bool refused;
    } cases[] = {
        {"<?xml version=\"1.0\"?><a>" + padding + "</a>", true},
        {"\xEF\xBB\xBF\r\n  <BioPlexManager>" + padding, true},
        {std::string("\xFF\xFE \0<\0?\0", 8) + padding, true},
        {std::string("\xFE\xFF\0<\0?", 6) + padding, true},
        {"\"Program\",\"xPONENT\"\r\n" + padding, false},
        {std::string("\xFF\xFE\"\0P\0", 6) + padding, false},
        {"<?xml version=\"1.0\"?><a/>", false},
    };
    for (const auto& [bytes, refused] : cases) {
        MemoryFileSystem files;
        files.put("export", bytes);
        EXPECT_EQ(!xmlBeyondBound(files, "export", 100).ok(), refused) << bytes.substr(0, 20);
    }
    MemoryFileSystem files;
    EXPECT_TRUE(xmlBeyondBound(files, "missing", 0).ok());  // for the text reader to explain
}

}  // namespace
}  // namespace luminex::testing
