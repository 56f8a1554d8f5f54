#include "io/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "io/input_file.h"
#include "io/memory_file_system.h"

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

// Where the scan stops and why, for a problem inside the first eight bytes
// and past them (the scan goes eight ASCII bytes at a time).
TEST(TextEncoding, ScanStopsWhereTheTextStopsBeingUtf8) {
    const struct {
        std::string text;
        std::size_t offset;
        Utf8Scan::Stop stop;
    } cases[] = {
        {"plain ASCII text, long enough", 29, Utf8Scan::Stop::End},
        {"IFN-\xCE\xB3 and more", 15, Utf8Scan::Stop::End},
        {std::string("ab\0cd", 5), 2, Utf8Scan::Stop::Nul},
        {std::string("0123456789\0", 11), 10, Utf8Scan::Stop::Nul},
        {"0123456789M\xFCller", 11, Utf8Scan::Stop::Invalid},
        {"0123456789\xC0\xAF", 10, Utf8Scan::Stop::Invalid},
        {"\x80", 0, Utf8Scan::Stop::Invalid},
        {"0123456789\xE2\x82", 10, Utf8Scan::Stop::Cut},
        {"0123456789\xE2\x41\x82", 10, Utf8Scan::Stop::Invalid},
    };
    for (const auto& [text, offset, stop] : cases) {
        const Utf8Scan scan = scanUtf8(text.data(), text.size());
        EXPECT_EQ(scan.offset, offset) << text;
        EXPECT_EQ(scan.stop, stop) << text;
    }
}

// The reader checks UTF-8 block by block as it reads: a sequence split
// between two blocks is still UTF-8, one cut short by the file's end is not,
// and a NUL after a byte that is not UTF-8 is still found.
TEST(TextEncoding, ReadingTellsWhetherTheFileIsUtf8) {
    const std::string block(std::size_t{1} << 20, 'a');
    const struct {
        std::string bytes;
        InputRead::Outcome outcome;
        bool utf8;
    } cases[] = {
        {block.substr(1) + "\xCE\xB3 end", InputRead::Outcome::Complete, true},
        {block + "\xE2\x82", InputRead::Outcome::Complete, false},
        {"M\xFCller " + block, InputRead::Outcome::Complete, false},
        {"M\xFCller " + block + std::string(1, '\0'), InputRead::Outcome::NotText, true},
        {"\xEF\xBB\xBFIFN-\xCE\xB3", InputRead::Outcome::Complete, true},
        {std::string("\xFF\xFEM\0\xFC\0", 6), InputRead::Outcome::Complete, true},
    };
    for (const auto& [bytes, outcome, utf8] : cases) {
        MemoryFileSystem files;
        files.put("export.csv", bytes);
        ByteBuffer text;
        const InputRead read = readInputFile(files, "export.csv", text, true);
        EXPECT_EQ(read.outcome, outcome) << bytes.substr(0, 12);
        if (outcome == InputRead::Outcome::Complete) {
            EXPECT_EQ(read.utf8, utf8) << bytes.substr(0, 12);
            EXPECT_EQ(read.utf8, isUtf8(text)) << bytes.substr(0, 12);
        }
    }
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
