/*
 * Checks that files and folders held in memory behave as those on a disk: the same contents,
 * listings and reasons for failure. Each test fills a MemoryFileSystem of its own, by put() or
 * through an OutputFile that is opened, appended to and committed, so the tests share no state.
 * Contents are mostly read back through contentsOf(), which takes the programs' own way of reading
 * input. Within a test the steps build on each other, and later checks rely on refused calls
 * having changed nothing.
 */
#include "io/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "io/byte_buffer.h"
#include "io/input_file.h"
#include "io/output_file.h"

namespace luminex {
namespace {

// A failed read gives its reason in parentheses, so a test can expect a failure by its text, and
// an unexpected one shows why it happened.
std::string contentsOf(const MemoryFileSystem& files, const std::string& path) {
    ByteBuffer bytes;
    const InputRead read = readInputFile(files, path, bytes);
    return read.outcome == InputRead::Outcome::Complete ? std::string(bytes.view()) : "(" + read.reason + ")";
}

// An output file goes through a temporary file and takes the place of an
// earlier one, as on the system's file system; inputs read back as put.
TEST(MemoryFileSystem, WritesReplacesAndReadsAsTheSystemDoes) {
    MemoryFileSystem files;
    files.put("fi.txt", "ID\tName\n");
    files.put("a_target.txt", "earlier");
    OutputFile output(files);
    ASSERT_TRUE(output.open("", "a_target.txt").ok());
    output.append("the new ");
    output.append("bytes");
    ASSERT_TRUE(output.commit().ok());

    EXPECT_EQ(contentsOf(files, "a_target.txt"), "the new bytes");
    EXPECT_EQ(contentsOf(files, "./fi.txt"), "ID\tName\n");
    std::vector<std::string> names;
    ASSERT_TRUE(files.listFolder(".", names).ok());
    // The names are compared in order, so the listing must come sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"a_target.txt", "fi.txt"}));  // no temporary left
    ASSERT_NE(files.bytesOf("a_target.txt"), nullptr);
    EXPECT_EQ(*files.bytesOf("a_target.txt"), "the new bytes");
}

TEST(MemoryFileSystem, FailsWithTheSystemsReasons) {
    MemoryFileSystem files;
    files.put("fi.txt", "x");
    FileHandle file = kNoFile;
    // Reasons are compared with strerror() and not with fixed words, as the texts differ between
    // platforms.
    EXPECT_EQ(files.openForReading("missing.txt", file).reason(), std::strerror(ENOENT));
    // The whole path counts: a file of the same name in another folder is not found.
    EXPECT_EQ(files.openForReading("other/fi.txt", file).reason(), std::strerror(ENOENT));
    EXPECT_EQ(files.openForReading(".", file).reason(), std::strerror(EISDIR));
    EXPECT_EQ(files.checkOutputName("", "a/b.txt").reason(),
              "the name holds \"/\", which would lead out of the folder");
    EXPECT_TRUE(files.checkOutputName("", "new.txt").ok());
    // Removing what is not there succeeds, but replacing with a missing file fails and must leave
    // the target as it was.
    EXPECT_TRUE(files.remove("missing.txt").ok());
    EXPECT_FALSE(files.replace("missing.txt", "fi.txt").ok());
    EXPECT_EQ(contentsOf(files, "fi.txt"), "x");
}

TEST(MemoryFileSystem, TellsOneFileFromAnother) {
    MemoryFileSystem files;
    files.put("fi.txt", "x");
    files.put("exp_conc.txt", "y");
    EXPECT_TRUE(files.sameFile("fi.txt", "./fi.txt"));
    EXPECT_FALSE(files.sameFile("fi.txt", "exp_conc.txt"));
    EXPECT_FALSE(files.sameFile("fi.txt", "missing.txt"));
    // Both names mean the top folder.
    EXPECT_TRUE(files.sameFile(".", ""));
    EXPECT_TRUE(files.exists("fi.txt"));
    EXPECT_FALSE(files.exists("FI.TXT"));
}

// A study's tree: folders made one by one, files written and listed in
// them, as the system's file system holds them.
TEST(MemoryFileSystem, HoldsFoldersMadeInIt) {
    MemoryFileSystem files;
    // put() makes the folders on the way, as the listing of the top folder shows below;
    // createFolder() needs the parent to be there.
    files.put("exports/P1.csv", "x");
    EXPECT_TRUE(files.createFolder("study").ok());
    EXPECT_TRUE(files.createFolder("study").ok());  // already there
    EXPECT_TRUE(files.createFolder("./study/plates").ok());
    EXPECT_EQ(files.createFolder("other/plates").reason(), std::strerror(ENOENT));
    EXPECT_EQ(files.createFolder("exports/P1.csv").reason(), std::strerror(EEXIST));
    OutputFile output(files);
    ASSERT_TRUE(output.open("study/plates", "fi.txt").ok());
    output.append("bytes");
    ASSERT_TRUE(output.commit().ok());

    EXPECT_EQ(contentsOf(files, "study//plates/./fi.txt"), "bytes");
    EXPECT_EQ(contentsOf(files, "study/plates/../plates/fi.txt"), "bytes");
    EXPECT_EQ(contentsOf(files, "exports/../exports/P1.csv"), "x");
    // A path that climbs above the top folder is not found, while ".." within the tree is
    // resolved.
    EXPECT_EQ(contentsOf(files, "../study/plates/fi.txt"), "(" + std::string(std::strerror(ENOENT)) + ")");
    FileHandle file = kNoFile;
    EXPECT_EQ(files.openForReading("/study/plates/fi.txt", file).reason(), std::strerror(ENOENT));
    EXPECT_EQ(files.openForReading("study", file).reason(), std::strerror(EISDIR));
    EXPECT_EQ(files.checkOutputName("study", "plates").reason(), std::strerror(EISDIR));
    std::vector<std::string> names;
    ASSERT_TRUE(files.listFolder("", names).ok());
    // A listing holds only what lies directly in the folder, and replaces what `names` held
    // before.
    EXPECT_EQ(names, (std::vector<std::string>{"exports", "study"}));
    ASSERT_TRUE(files.listFolder("study", names).ok());
    EXPECT_EQ(names, (std::vector<std::string>{"plates"}));
    ASSERT_TRUE(files.listFolder("study/plates/", names).ok());
    EXPECT_EQ(names, (std::vector<std::string>{"fi.txt"}));
    EXPECT_EQ(files.listFolder("study/plates/fi.txt", names).reason(), std::strerror(ENOENT));
    EXPECT_TRUE(files.sameFile("study", "./study/"));
    EXPECT_FALSE(files.sameFile("study", "exports"));
    EXPECT_FALSE(files.sameFile("fi.txt", "study/plates/fi.txt"));
    ASSERT_NE(files.bytesOf("study/plates/fi.txt"), nullptr);
    EXPECT_EQ(files.remove("study").reason(), std::strerror(EISDIR));
}

// As rename() and rmdir(): a folder moves with all it holds onto a free
// name or an empty folder, and goes only when empty.
TEST(MemoryFileSystem, RenamesAndRemovesFoldersAsTheSystemDoes) {
    MemoryFileSystem files;
    files.put("study/staged/P1/fi.txt", "new");
    files.put("study/plates/P1/fi.txt", "earlier");
    // Both refusals must leave the tree whole, since the renames below use the same folders. The
    // second would put a folder inside itself.
    EXPECT_EQ(files.replace("study/staged", "study/plates").reason(), std::strerror(ENOTEMPTY));
    EXPECT_EQ(files.replace("study/staged", "study/staged/P1/inside").reason(), std::strerror(EINVAL));
    // The old folder is moved aside first, as a folder cannot take the place of one that still
    // holds files.
    ASSERT_TRUE(files.replace("study/plates", "study/earlier").ok());
    ASSERT_TRUE(files.replace("study/staged", "study/plates").ok());
    EXPECT_EQ(contentsOf(files, "study/plates/P1/fi.txt"), "new");
    EXPECT_EQ(contentsOf(files, "study/earlier/P1/fi.txt"), "earlier");
    EXPECT_FALSE(files.exists("study/staged"));
    EXPECT_EQ(files.removeFolder("study/earlier").reason(), std::strerror(ENOTEMPTY));
    // Emptied from the inside out: the file, then P1, then the folder that held it.
    ASSERT_TRUE(files.remove("study/earlier/P1/fi.txt").ok());
    ASSERT_TRUE(files.removeFolder("study/earlier/P1").ok());
    ASSERT_TRUE(files.removeFolder("study/earlier").ok());
    EXPECT_TRUE(files.removeFolder("study/earlier").ok());  // nothing there
    EXPECT_FALSE(files.exists("study/earlier"));
    EXPECT_EQ(files.removeFolder("study/plates/P1/fi.txt").reason(), std::strerror(ENOTDIR));
}

}  // namespace
}  // namespace luminex
