// The seam's own operations that the runs build on: temporary names that
// tell whose they are, folder listings, telling two names of one file, and
// the sweep of the temporary files of runs that have ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "io/stale_temporaries.h"
#include "platform/env.h"
#include "platform/temporary_name.h"
#include "support/fault_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

// The test hands in 4242 instead of the real process id, so the owner read back from the name can
// be checked exactly. The part after the last hyphen is left to the generator, which is why only
// the prefix is compared.
TEST(TemporaryName, CarriesTheProcessIdAndIsRecognisedExactly) {
    const std::string name = nextTemporaryName("abc", 4242);
    std::uint64_t owner = 0;
    ASSERT_TRUE(parseTemporaryName(name, owner)) << name;
    EXPECT_EQ(owner, 4242u);
    EXPECT_EQ(name.rfind(".luminex-prep-4242-", 0), 0u);
    // Each name breaks one rule: a suffix of five characters instead of six, no process id,
    // something after the suffix, no leading dot, a letter in the id, a hyphen in the suffix, and
    // an id of 21 digits, which is more than 64 bits hold. A sweep deletes files by this test of
    // the name, so a near match must not pass.
    for (const char* other : {".luminex-prep-12-abc12", ".luminex-prep--abcdef", ".luminex-prep-12-abcdef.earlier",
                              "luminex-prep-12-abcdef", ".luminex-prep-1x-abcdef", ".luminex-prep-12-abc-ef",
                              ".luminex-prep-123456789012345678901-abcdef"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(parseTemporaryName(other, owner));
    }
}

TEST(FileSystem, ListsAFolderAndTellsTwoNamesOfOneFile) {
    TempDir folder;
    writeFile(folder / "one.txt", "1");
    writeFile(folder / "two.txt", "2");
    fs::create_directory(folder / "inner");
    const FileSystem& files = systemFileSystem();
    std::vector<std::string> names;
    ASSERT_TRUE(files.listFolder(folder.path().string(), names).ok());
    // The order in which a folder is listed is up to the system, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inner", "one.txt", "two.txt"}));
    EXPECT_FALSE(files.listFolder((folder / "missing").string(), names).ok());

    const std::string one = (folder / "one.txt").string();
    // The two paths differ as text, and only resolving them shows that they lead to one file. The
    // hard link below goes further: even the resolved names differ there, so the file's identity
    // has to decide.
    EXPECT_TRUE(files.sameFile(one, (folder / "inner" / ".." / "one.txt").string()));
    EXPECT_FALSE(files.sameFile(one, (folder / "two.txt").string()));
    // A name with no file behind it is the same as no other, and asking about it gives false.
    EXPECT_FALSE(files.sameFile(one, (folder / "missing.txt").string()));
    fs::create_hard_link(one, folder / "link.txt");
    EXPECT_TRUE(files.sameFile(one, (folder / "link.txt").string()));
}

// Large files are mapped where the system can: the bytes, the room after
// them and a later change must be as a read gives them, and the file left
// as it was. A wrapper never maps: it reads the same files. (No file is
// named "nul": on Windows that names the null device.)
TEST(FileSystem, ReadsALargeFileWholeWhetherMappedOrRead) {
    TempDir folder;
    const FileSystemWrapper reading(systemFileSystem());
    // The cast gives both list elements one type, which the deduced initializer list needs. Both
    // file systems go through the same checks, so a mapped read and a plain one are held to the
    // same results.
    for (const FileSystem* files : {&systemFileSystem(), static_cast<const FileSystem*>(&reading)}) {
        // A size of exactly 1 MiB ends on a page boundary with 4 KiB pages, so the file's last
        // page has no spare bytes for the padding. The other two sizes end inside a page.
        for (const std::size_t size :
             {std::size_t{1} << 20, (std::size_t{1} << 20) + 5, (std::size_t{3} << 20) + 123}) {
            SCOPED_TRACE(size);
            std::string text;
            // Numbered rows make each stretch of the text different, so a block that is missing,
            // repeated or misplaced shows in the comparison. The resize may cut the last row
            // short, which leaves a file without a final line end.
            for (std::size_t at = 0; text.size() < size; ++at) {
                text += "\"" + std::to_string(at) + "\",\"x\"\r\n";
            }
            text.resize(size);
            const fs::path path = folder / "large.csv";
            writeFile(path, text);
            ByteBuffer bytes;
            const InputRead read = readInputFile(*files, path.string(), bytes, true);
            ASSERT_EQ(read.outcome, InputRead::Outcome::Complete);
            EXPECT_TRUE(read.utf8);
            ASSERT_EQ(bytes.view(), text);
            // The caller may write one byte and kLinePadding more past the text without growing
            // the buffer.
            ASSERT_GE(bytes.capacity(), size + 1 + kLinePadding);
            // Writing to the first byte and to the padding must neither crash nor reach the file,
            // which is read again at the end. The append then has to start at `size`: the zeroed
            // padding is room, not content.
            bytes.data()[0] = 'Q';
            std::memset(bytes.data() + size, 0, kLinePadding);
            bytes.append("tail");
            EXPECT_EQ(bytes.view().substr(1), text.substr(1) + "tail");
            EXPECT_EQ(readFile(path), text);
        }
        std::string withNul(std::size_t{2} << 20, 'a');
        withNul[withNul.size() - 10] = '\0';
        withNul[100] = '\n';
        writeFile(folder / "zero_byte.txt", withNul);
        ByteBuffer bytes;
        const InputRead read = readInputFile(*files, (folder / "zero_byte.txt").string(), bytes, true);
        EXPECT_EQ(read.outcome, InputRead::Outcome::NotText);
        EXPECT_EQ(read.line, 2u);
    }
}

TEST(FileSystem, KnowsThisProcessRunsAndNoProcessHasIdZero) {
    EXPECT_TRUE(systemFileSystem().processMayBeRunning(currentProcessId()));
    EXPECT_FALSE(systemFileSystem().processMayBeRunning(0));
}

// Every process but this one has ended.
class OnlyThisProcessRuns : public FaultFileSystem {
public:
    // Ids 7, 8 and 9 may belong to real processes on the machine that runs the test. Answering
    // from this process's id alone makes the sweep's result the same everywhere.
    bool processMayBeRunning(std::uint64_t processId) const override { return processId == currentProcessId(); }
};

TEST(StaleTemporaries, RemovesThoseOfEndedRunsAndNamesTheOnesItCannot) {
    TempDir folder;
    const std::string mine = nextTemporaryName("abc", currentProcessId());
    for (const std::string& name : {std::string(".luminex-prep-7-aaaaaa"), std::string(".luminex-prep-8-bbbbbb"),
                                    std::string(".luminex-prep-9-cccccc.earlier"), mine, std::string("fi.txt")}) {
        writeFile(folder / name, "x");
    }
    OnlyThisProcessRuns files;
    // Only the file of id 8 resists removal. The sweep has to go on past it and report it with the
    // reason.
    files.failOn(FileOperation::Remove, ".luminex-prep-8-*", "Permission denied");
    const StaleTemporaries found = removeStaleTemporaries(files, folder.path().string());
    EXPECT_EQ(found.removed, std::vector<std::string>{".luminex-prep-7-aaaaaa"});
    EXPECT_EQ(describeStaleTemporaries(found),
              "removed 1 temporary file left by a run that ended before it finished writing: "
              ".luminex-prep-7-aaaaaa; could not remove .luminex-prep-8-bbbbbb, a temporary file left by a run "
              "that ended before it finished (Permission denied); kept .luminex-prep-9-cccccc.earlier: a run that "
              "ended while replacing files left the earlier copy of one of them there");
    EXPECT_FALSE(fs::exists(folder / ".luminex-prep-7-aaaaaa"));
    // This file's owner is still running, so it is neither removed nor mentioned in the
    // description.
    EXPECT_TRUE(fs::exists(folder / mine));
    EXPECT_TRUE(fs::exists(folder / ".luminex-prep-9-cccccc.earlier"));
}

}  // namespace
}  // namespace luminex::testing
