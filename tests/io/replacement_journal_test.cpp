// The journal of a replacement: written and read back whatever the names
// hold, and refused when it is cut short, damaged, or names anything but
// plain names in its folder and the program's own temporary files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/replacement_journal.h"

namespace luminex::testing {
namespace {

const std::string kTemporary = ".luminex-prep-41-abc123";
const std::string kCopy = ".luminex-prep-41-def456.earlier";

TEST(ReplacementJournal, ReadsBackEveryNameItWrote) {
    // A tab parts the fields of a journal line and a newline ends it, so a name holding either, or
    // the escaping backslash, must be escaped to come back whole. Windows gets no backslash in the
    // name, as it parts folders there. The empty fields stand for a file with no earlier copy and
    // one with no new version.
    const std::vector<ReplacedFile> files = {
        {"fi.txt", kTemporary, kCopy},
#ifdef _WIN32
        {"IFN-\xce\xb3 a\tb\nd\re_curve.svg", kTemporary, ""},
#else
        {"IFN-\xce\xb3 a\tb\\c\nd\re_curve.svg", kTemporary, ""},
#endif
        {"dilutions.txt", "", kCopy},
    };
    std::vector<ReplacedFile> read;
    ASSERT_TRUE(parseJournal(journalText(files), read));
    // Stops before the loop, which indexes read by the length of files.
    ASSERT_EQ(read.size(), files.size());
    for (std::size_t at = 0; at < files.size(); ++at) {
        EXPECT_EQ(read[at].name, files[at].name);
        EXPECT_EQ(read[at].temporary, files[at].temporary);
        EXPECT_EQ(read[at].earlier, files[at].earlier);
    }
}

TEST(ReplacementJournal, RefusesWhatIsNotAWholeJournalOfPlainNames) {
    const std::string first = "luminex-prep: these files are being replaced together\n";
    // The name, the temporary file and the earlier copy. Most cases below spoil this line or the
    // frame around it.
    const std::string good = "fi.txt\t" + kTemporary + "\t" + kCopy + "\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // The last line "end" is what shows that the journal was written to its end: first + good
    // lacks it, and "en" is not enough.
    const Case cases[] = {
        {"empty", ""},
        {"cut short before end", first + good},
        {"cut short inside end", first + good + "en"},
        {"bytes after end", first + good + "end\nx"},
        {"another first line", "journal\n" + good + "end\n"},
        {"two fields", first + "fi.txt\t" + kTemporary + "\nend\n"},
        {"four fields", first + good.substr(0, good.size() - 1) + "\tx\nend\n"},
        {"a name into another folder", first + "../fi.txt\t" + kTemporary + "\t\nend\n"},
#ifdef _WIN32
        {"a name into a folder of Windows", first + "a\\\\b\t" + kTemporary + "\t\nend\n"},
#endif
        {"the folder itself", first + "..\t" + kTemporary + "\t\nend\n"},
        {"a temporary file not of this program", first + "fi.txt\tnotes.txt\t\nend\n"},
        {"a copy not of this program", first + "fi.txt\t\tnotes.txt\nend\n"},
        {"neither a new file nor a copy", first + "fi.txt\t\t\nend\n"},
        {"an unknown escape", first + "f\\x.txt\t" + kTemporary + "\t\nend\n"},
        {"an escape cut short", first + "fi.txt\\\t" + kTemporary + "\t\nend\n"},
    };
    for (const Case& c : cases) {
        std::vector<ReplacedFile> read;
        EXPECT_FALSE(parseJournal(c.text, read)) << c.what;
    }
    // The same pieces put together whole are accepted, so the refusals above come from what each
    // case changed.
    std::vector<ReplacedFile> read;
    EXPECT_TRUE(parseJournal(first + good + "end\n", read));
}

}  // namespace
}  // namespace luminex::testing
