/*
 * Pins the UTF-8 check and the Windows-1252 decoder on literal bytes; decoding works in place, on
 * the buffer it is given.
 */
#include "io/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace luminex {
namespace {

ByteBuffer bufferOf(const std::string& text) {
    ByteBuffer bytes;
    bytes.append(text);
    return bytes;
}

TEST(TextEncoding, TellsUtf8FromOtherBytes) {
    EXPECT_TRUE(isUtf8(bufferOf("plain")));
    EXPECT_TRUE(isUtf8(bufferOf("IFN-\xCE\xB3 \xF0\x9F\xA7\xAA")));
    EXPECT_FALSE(isUtf8(bufferOf("M\xFCller")));         // Windows-1252
    EXPECT_FALSE(isUtf8(bufferOf("\xC0\xAF")));          // an overlong "/"
    EXPECT_FALSE(isUtf8(bufferOf("\xED\xA0\x80")));      // a surrogate
    EXPECT_FALSE(isUtf8(bufferOf("\xF4\x90\x80\x80")));  // above U+10FFFF
    EXPECT_FALSE(isUtf8(bufferOf("\xE2\x82")));          // cut short
}

TEST(TextEncoding, DecodesWindows1252ToUtf8) {
    // 0x80 becomes U+20AC in three bytes, while 0x81, which Windows-1252 leaves unassigned,
    // becomes the control character U+0081 and is neither dropped nor refused.
    ByteBuffer bytes = bufferOf("M\xFCller \xB5g \x80 \x93q\x94 \x81");
    decodeWindows1252(bytes);
    EXPECT_EQ(bytes.view(), "M\xC3\xBCller \xC2\xB5g \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
}

}  // namespace
}  // namespace luminex
