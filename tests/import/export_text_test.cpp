/*
 * Checks the steps that turn an export's bytes into usable text and cells: isUtf8 tells whether
 * the bytes are UTF-8, decodeWindows1252 rewrites a buffer in place as UTF-8, and isNumber and
 * parseLocation judge single cells. The byte tests build their input through bufferOf.
 */
#include "import/export_text.h"

#include <gtest/gtest.h>

#include <string>

#include "import/concentrations.h"
#include "import/plate.h"

namespace luminex {
namespace {

ByteBuffer bufferOf(const std::string& text) {
    ByteBuffer bytes;
    bytes.append(text);
    return bytes;
}

TEST(ExportText, TellsUtf8FromOtherBytes) {
    EXPECT_TRUE(isUtf8(bufferOf("plain")));
    EXPECT_TRUE(isUtf8(bufferOf("IFN-\xCE\xB3 \xF0\x9F\xA7\xAA")));
    EXPECT_FALSE(isUtf8(bufferOf("M\xFCller")));         // Windows-1252
    EXPECT_FALSE(isUtf8(bufferOf("\xC0\xAF")));          // an overlong "/"
    EXPECT_FALSE(isUtf8(bufferOf("\xED\xA0\x80")));      // a surrogate
    EXPECT_FALSE(isUtf8(bufferOf("\xF4\x90\x80\x80")));  // above U+10FFFF
    EXPECT_FALSE(isUtf8(bufferOf("\xE2\x82")));          // cut short
}

TEST(ExportText, DecodesWindows1252ToUtf8) {
    // A \x escape takes in every hex digit that follows, so the letter after such a byte must not
    // be one of a to f.
    ByteBuffer bytes = bufferOf("M\xFCller \xB5g \x80 \x93q\x94 \x81");
    decodeWindows1252(bytes);
    // The text grows: FC becomes two bytes and 80, the euro sign, three. 81 has no character in
    // Windows-1252 and comes out as the control character U+0081.
    EXPECT_EQ(bytes.view(), "M\xC3\xBCller \xC2\xB5g \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
}

TEST(Cells, NumbersAreWhatCurveFittingReadsAsNumbers) {
    for (const char* number : {"12", "-3.5", "+0.25", ".5", "5.", "5.08052634252909E-05", "1e3"}) {
        EXPECT_TRUE(isNumber(number)) << number;
    }
    for (const char* other : {"", "26.mar", "12,123.99", "1,5", "NaN", "1e", "--1", "1.2.3", " 1"}) {
        EXPECT_FALSE(isNumber(other)) << other;
    }
}

TEST(Cells, ALocationIsNumberThenPlateAndWellInBrackets) {
    std::string_view plate;
    std::string_view well;
    std::string_view both;
    EXPECT_TRUE(parseLocation("384(2,P24)", plate, well, both));
    EXPECT_EQ(plate, "2");
    EXPECT_EQ(well, "P24");
    EXPECT_EQ(both, "2,P24");
    // Each text breaks the form once, for example a blank for the comma, no leading number, a
    // plate that is not a number, a lower-case well or a well without digits.
    for (const char* other :
         {"1(1 A1)", "A1", "1(1,A1", "(1,A1)", "1(x,A1)", "1(1,a1)", "1(1,A)", "1(1,1A)", "1(1,ABC1)", ""}) {
        EXPECT_FALSE(parseLocation(other, plate, well, both)) << other;
    }
}

}  // namespace
}  // namespace luminex
