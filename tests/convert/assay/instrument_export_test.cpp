/*
 * Passes the opening text of various files to instrumentExportMark and checks which sign of an
 * instrument export it reports, if any. The mark is wording for a message, so it is compared as
 * text.
 */
#include "convert/assay/instrument_export.h"

#include <gtest/gtest.h>

#include <string>

namespace luminex {
namespace {

TEST(InstrumentExport, IsKnownByItsFirstFieldOrADataTypeRowHoweverItWasSaved) {
    const std::string program = "its first field is \"Program\"";
    const std::string dataType = "it holds a \"DataType:\" row";
    // An empty mark means not an export. "Program" has to be the whole first field, which rules
    // out "Programme", and "DataType:" needs its colon and must begin its row. Quotes, a byte
    // order mark and leading spaces do not hide them.
    const struct {
        std::string text;
        std::string mark;
    } cases[] = {
        {"\"Program\",\"xPONENT\",\"\",\"MAGPIX\"\r\n", program},
        {"Program,xPONENT,,FlexMAP 3D,,,\r\n", program},
        {"\xEF\xBB\xBF\"Program\",\"xPONENT\"\n", program},
        {"Program\txPONENT\n", ""},                             // a table file's preamble may begin so
        {"Program\txPONENT\n\nDataType:\tMedian\n", dataType},  // an export saved as tab-delimited text
        {"Program;xPONENT\n", program},
        {"Program", program},
        {"Batch,7\r\n\r\n\"DataType:\",\"Median\"\r\n", dataType},
        {"Batch\t7\n\nDataType:\tNet MFI\n", dataType},
        {"Batch\n DataType: ;x", dataType},
        {"Run\tPlate 07\n\nID\tName\tDescription\tIL-6\n", ""},
        {"Programme\tx\nDataType\tMedian\nX1\tDataType:\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(instrumentExportMark(c.text).value_or(""), c.mark) << c.text;
    }
}

}  // namespace
}  // namespace luminex
