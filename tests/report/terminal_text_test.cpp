#include "report/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace luminex {
namespace {

TEST(TerminalText, ShowsEveryByteATerminalActsOnAsHex) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"IL-6 plain", "IL-6 plain"},
        {"\x1B]52;c;ZWNobw==\x07", "\\x1B]52;c;ZWNobw==\\x07"},  // OSC 52: write the clipboard
        {"a\tb\nc\rd\x7F", "a\\x09b\\x0Ac\\x0Dd\\x7F"},
        {"\302\2332J", "\\xC2\\x9B2J"},                                    // U+009B, the C1 CSI, in UTF-8
        {"\xC2\x80 \xC2\x9F \xC2\xA0", "\\xC2\\x80 \\xC2\\x9F \xC2\xA0"},  // C1 ends at U+009F
        {"\2332J \x85 \xA0", "\\x9B2J \\x85 \xA0"},                        // raw C1 bytes outside UTF-8
        {"\u202Efdp.exe", "\\xE2\\x80\\xAEfdp.exe"},                       // U+202E, right-to-left override
        {"\xE2\x80\xAA \xE2\x80\xA9 \xE2\x80\xAF", "\\xE2\\x80\\xAA \xE2\x80\xA9 \xE2\x80\xAF"},
        {"\xE2\x81\xA6x\xE2\x81\xA9 \xE2\x81\xA5 \xE2\x81\xAA",
         "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9 \xE2\x81\xA5 \xE2\x81\xAA"},
        {"IFN-\xCE\xB3 Caf\xC3\xA9 \xF0\x9F\xA7\xAA", "IFN-\xCE\xB3 Caf\xC3\xA9 \xF0\x9F\xA7\xAA"},
        // An overlong form or a cut sequence is not UTF-8: its bytes 0x80-0x9F
        // are shown, the others kept.
        {"\xC0\x9B \xE2\x80", "\xC0\\x9B \xE2\\x80"},
        {"\xE0\x82\xAE", "\xE0\\x82\xAE"},
        {std::string("\0", 1), "\\x00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownSafely(c.text), c.shown) << c.text;
    }
}

TEST(TerminalText, StandardOutputKeepsItsTabsAndLineFeeds) {
    EXPECT_EQ(shownSafely("\tone file read in, \"a\x1B[2Jb\"\n", KeptControls::TabAndLineFeed),
              "\tone file read in, \"a\\x1B[2Jb\"\n");
    EXPECT_EQ(shownSafely("fake\rAll 6 files written\n", KeptControls::TabAndLineFeed),
              "fake\\x0DAll 6 files written\n");
}

TEST(TerminalText, HoldsBackOnlyASequenceThatMayStillBeFinished) {
    const struct {
        std::string bytes;
        std::size_t kept;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"ab\xE2\x80", 2},  // two of three bytes of U+202E
        {"ab\xE2", 2},
        {"ab\xF0\x9F\xA7", 2},      // three of four
        {"ab\xF0\x9F\xA7\xAA", 6},  // whole
        {"ab\xC2\xA0", 4},
        {"ab\x9B", 3},      // a lone continuation byte never becomes UTF-8
        {"ab\xE0\x82", 4},  // an overlong start never does either
        {"ab\xC0", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lengthBeforeUnfinishedSequence(c.bytes), c.kept) << c.bytes;
    }
}

}  // namespace
}  // namespace luminex
