// Every kind of entry that can stand under an output name is replaced, never
// followed; new files get the usual permissions, and a replacement keeps the
// permission bits and owner of the file it replaces.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/output/plate_fixture.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(Plate, EntriesUnderAnOutputNameAreReplacedNeverFollowed) {
    fs::create_directory("archive");
    writeFile("archive/kept.txt", kEarlier);
    writeFile("elsewhere.txt", kEarlier);
    // A symbolic link, a hard link into an archive, and a FIFO, which an
    // open() for writing would block on until a reader came.
    fs::create_symlink("elsewhere.txt", "A_calibration.txt");
    fs::create_hard_link("archive/kept.txt", "A_target.txt");
    ASSERT_EQ(::mkfifo("B_calibration.txt", 0644), 0);
    fs::create_symlink("missing/nowhere.txt", "B_target.txt");

    const ProgramRun run = runProgram({});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* name : {"A_calibration.txt", "A_target.txt", "B_calibration.txt", "B_target.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
        EXPECT_EQ(fs::hard_link_count(name), 1u);
    }
    EXPECT_EQ(readFile("A_target.txt"), "ID\tName\tA\tMeasure1\tMeasure2\tMeasure3\r\nX1\tUnk1\tDonor 1\t20\r\n");
    EXPECT_EQ(readFile("elsewhere.txt"), kEarlier);
    EXPECT_EQ(readFile("archive/kept.txt"), kEarlier);
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(Plate, NewFilesGetTheUsualPermissions) {
    const ::mode_t previous = ::umask(022);
    const ProgramRun run = runProgram({});
    ::umask(previous);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(fs::status("A_target.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(Plate, AReplacementKeepsThePermissionsOfTheFileItReplaces) {
    writeFile("A_target.txt", kEarlier);
    ASSERT_EQ(::chmod("A_target.txt", 0600), 0);
    writeFile("B_target.txt", kEarlier);
    ASSERT_EQ(::chmod("B_target.txt", 0640), 0);
    const ::mode_t previous = ::umask(022);
    const ProgramRun run = runProgram({});
    ::umask(previous);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile("A_target.txt"), kEarlier);
    struct stat a {};
    struct stat b {};
    struct stat fresh {};
    ASSERT_EQ(::stat("A_target.txt", &a), 0);
    ASSERT_EQ(::stat("B_target.txt", &b), 0);
    ASSERT_EQ(::stat("A_calibration.txt", &fresh), 0);
    EXPECT_EQ(a.st_mode & 07777, 0600u);
    EXPECT_EQ(b.st_mode & 07777, 0640u);
    EXPECT_EQ(fresh.st_mode & 07777, 0644u);
    EXPECT_EQ(a.st_uid, ::getuid());
}

TEST_F(Plate, AReplacementKeepsTheOwnerWhereTheRunMaySetIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged run may give a file to another owner";
    }
    writeFile("A_target.txt", kEarlier);
    ASSERT_EQ(::chown("A_target.txt", 4321, 4321), 0);
    const ProgramRun run = runProgram({});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat replaced {};
    ASSERT_EQ(::stat("A_target.txt", &replaced), 0);
    EXPECT_NE(readFile("A_target.txt"), kEarlier);
    EXPECT_EQ(replaced.st_uid, 4321u);
    EXPECT_EQ(replaced.st_gid, 4321u);
}

}  // namespace
}  // namespace luminex::testing
