// A set of files replaced together, interrupted at each of its steps: by a
// real signal, which the run must answer with the whole earlier set or the
// whole new one, and by a kill that no handler sees, after which the next
// run puts a consistent set back and says what it did. Each replacement
// runs in a child process of its own, so that the signal or the kill ends
// the child and not the test.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "io/output_file_set.h"
#include "io/removed_entry.h"
#include "io/stale_temporaries.h"
#include "support/step_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

// The folder of a plate's tables: table.txt and side.txt hold an earlier
// import's, old.txt a side table this import has no block for, and
// companion.txt is new.
const std::map<std::string, std::string> kEarlierSet = {
    {"old.txt", "earlier old\n"}, {"side.txt", "earlier side\n"}, {"table.txt", "earlier table\n"}};
const std::map<std::string, std::string> kNewSet = {
    {"companion.txt", "new companion\n"}, {"side.txt", "new side\n"}, {"table.txt", "new table\n"}};

std::map<std::string, std::string> filesOf(const TempDir& folder) {
    std::map<std::string, std::string> found;
    for (const std::string& name : entriesOf(folder.path())) {
        found[name] = readFile(folder / name);
    }
    return found;
}

// In a child process: replaces the earlier set with the new one through
// `files`, armed just before the commit, and ends with status 0 when the
// commit returns. Returns the child's wait status.
int replaceInChild(const TempDir& folder, StepFileSystem& files) {
    const pid_t child = ::fork();
    if (child == 0) {
        prepareProcess();
        OutputFileSet set(files);
        for (const char* name : {"table.txt", "side.txt", "companion.txt"}) {
            OutputFile* file = nullptr;
            if (!set.open(folder.path().string(), name, file).ok()) {
                ::_exit(3);
            }
            file->append(kNewSet.at(name));
        }
        set.removeWith(folder.path().string(), "old.txt");
        files.arm();
        const bool committed = set.commit().ok();
        // The count of steps, for the loop over them.
        ::_exit(committed ? std::min(files.steps(), 200) : 201);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

void writeEarlierSet(const TempDir& folder) {
    for (const auto& [name, bytes] : kEarlierSet) {
        writeFile(folder / name, bytes);
    }
}

struct SignalCase {
    const char* name;
    int signalNumber;
};

class SignalDuringReplacement : public ::testing::TestWithParam<SignalCase> {};

// A signal before the first name is touched ends the run with the earlier
// set; one after ends it once the new set is whole. Never a mixture, never
// an earlier file left aside, never a temporary file or journal left.
TEST_P(SignalDuringReplacement, AtEveryStepLeavesTheWholeEarlierSetOrTheWholeNewOne) {
    int steps = 0;
    {
        TempDir folder;
        writeEarlierSet(folder);
        StepFileSystem counting(0, true, [] {});
        const int status = replaceInChild(folder, counting);
        ASSERT_TRUE(WIFEXITED(status));
        steps = WEXITSTATUS(status);
        ASSERT_GT(steps, 10);
        ASSERT_LT(steps, 200);
        ASSERT_EQ(filesOf(folder), kNewSet);
    }
    const int signalNumber = GetParam().signalNumber;
    bool sawEarlier = false;
    bool sawNew = false;
    for (int step = 1; step <= steps; ++step) {
        TempDir folder;
        writeEarlierSet(folder);
        StepFileSystem signalling(step, true, [signalNumber] { ::kill(::getpid(), signalNumber); });
        const int status = replaceInChild(folder, signalling);
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber) << "step " << step;
        const std::map<std::string, std::string> left = filesOf(folder);
        EXPECT_TRUE(left == kEarlierSet || left == kNewSet) << "step " << step << ": " << left.size() << " files";
        sawEarlier = sawEarlier || left == kEarlierSet;
        sawNew = sawNew || left == kNewSet;
    }
    EXPECT_TRUE(sawEarlier);
    EXPECT_TRUE(sawNew);
}

INSTANTIATE_TEST_SUITE_P(TerminalAndSystemSignals, SignalDuringReplacement,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// What the next run finds after a kill that no handler sees, right after
// the k-th rename or removal of the replacement (1: the journal is in
// place; 2-4: the earlier files go aside; 5-7: the new ones take their
// names; 8: the journal says the new set is whole; 9-11: the copies go;
// 12: the journal goes).
struct KillCase {
    int step;
    bool newSet;
    const char* said;
};

const char* const kNothingMoved =
    "a run that ended as it began to replace its files had moved none of them: each is as it was";
const char* const kFinished =
    "a run that ended while replacing its files had put every new one in place: removed the copies of the earlier "
    "files it kept";

TEST(KillDuringReplacement, AfterEveryRenameTheNextRunPutsAConsistentSetBackAndSaysWhich) {
    const KillCase cases[] = {
        {1, false, kNothingMoved},
        {2, false, "mended the files a run left half replaced when it ended: put back the earlier table.txt"},
        {3, false,
         "mended the files a run left half replaced when it ended: put back the earlier table.txt and side.txt"},
        {4, false,
         "mended the files a run left half replaced when it ended: put back the earlier table.txt, side.txt and "
         "old.txt"},
        {5, false,
         "mended the files a run left half replaced when it ended: put back the earlier table.txt, side.txt and "
         "old.txt"},
        {6, false,
         "mended the files a run left half replaced when it ended: put back the earlier table.txt, side.txt and "
         "old.txt"},
        {7, false,
         "mended the files a run left half replaced when it ended: put back the earlier table.txt, side.txt and "
         "old.txt; removed the new companion.txt, which had no earlier file"},
        {8, true, kFinished},
        {9, true, kFinished},
        {10, true, kFinished},
        {11, true, kFinished},
        {12, true, ""},
    };
    for (const KillCase& c : cases) {
        TempDir folder;
        writeEarlierSet(folder);
        int moves = 0;
        // Only renames and removals count here: the kill comes after the
        // c.step-th of them.
        class Killing : public FileSystemWrapper {
        public:
            Killing(int step, int& moves) : FileSystemWrapper(systemFileSystem()), step_(step), moves_(moves) {}
            Status replace(const std::string& from, const std::string& to) const override {
                return counted(target().replace(from, to));
            }
            Status remove(const std::string& path) const override { return counted(target().remove(path)); }
            Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                                   std::string& path) const override {
                armed_ = armed_ || forName == "replacing";
                return target().createTemporary(folder, forName, file, path);
            }

        private:
            Status counted(Status status) const {
                if (armed_ && ++moves_ == step_) {
                    ::kill(::getpid(), SIGKILL);
                }
                return status;
            }
            int step_;
            int& moves_;
            mutable bool armed_ = false;
        };
        const pid_t child = ::fork();
        if (child == 0) {
            prepareProcess();
            const Killing files(c.step, moves);
            OutputFileSet set(files);
            for (const char* name : {"table.txt", "side.txt", "companion.txt"}) {
                OutputFile* file = nullptr;
                if (!set.open(folder.path().string(), name, file).ok()) {
                    ::_exit(3);
                }
                file->append(kNewSet.at(name));
            }
            set.removeWith(folder.path().string(), "old.txt");
            ::_exit(set.commit().ok() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << c.step;
        ASSERT_EQ(WTERMSIG(status), SIGKILL) << "step " << c.step;
        const StaleTemporaries found = removeStaleTemporaries(systemFileSystem(), folder.path().string());
        EXPECT_EQ(found.empty() ? std::string() : describeStaleTemporaries(found), c.said) << "step " << c.step;
        EXPECT_EQ(filesOf(folder), c.newSet ? kNewSet : kEarlierSet) << "step " << c.step;
        // Mended once: the run after that finds nothing to do.
        EXPECT_TRUE(removeStaleTemporaries(systemFileSystem(), folder.path().string()).empty()) << "step " << c.step;
    }
}

// Every file under `folder`, by its path from there, with its bytes.
std::map<std::string, std::string> treeOf(const TempDir& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (!entry.is_directory()) {
            found[entry.path().lexically_relative(folder.path()).generic_string()] = readFile(entry.path());
        }
    }
    return found;
}

// A folder that takes its name with a set (as a study's plates do), killed
// after each rename or removal of the replacement: the next run puts the
// earlier folder and file back, or finishes the new ones, folder and all,
// and names the folder it put back; nothing staged or kept aside stays.
TEST(KillDuringReplacement, AFolderInTheSetIsPutBackWholeOrFinished) {
    const std::map<std::string, std::string> earlier = {
        {"plates/a/one.txt", "earlier one\n"}, {"plates/b.txt", "earlier b\n"}, {"table.txt", "earlier table\n"}};
    const std::map<std::string, std::string> later = {{"plates/a/one.txt", "new one\n"}, {"table.txt", "new table\n"}};
    bool sawEarlier = false;
    bool sawNew = false;
    bool sawFolderBack = false;
    for (int step = 1;; ++step) {
        TempDir folder;
        for (const auto& [name, bytes] : earlier) {
            std::filesystem::create_directories((folder / name).parent_path());
            writeFile(folder / name, bytes);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            prepareProcess();
            const std::string path = folder.path().string();
            std::string staged;
            if (!createTemporaryFolder(systemFileSystem(), path, staged).ok() ||
                !systemFileSystem().createFolder(pathInFolder(staged, "a")).ok()) {
                ::_exit(3);
            }
            writeFile(std::filesystem::path(staged) / "a" / "one.txt", "new one\n");
            StepFileSystem killing(step, false, [] { ::kill(::getpid(), SIGKILL); });
            OutputFileSet set(killing);
            OutputFile* table = nullptr;
            if (!set.open(path, "table.txt", table).ok()) {
                ::_exit(3);
            }
            table->append("new table\n");
            set.adopt(path, "plates", std::filesystem::path(staged).filename().string());
            killing.arm();
            ::_exit(set.commit().ok() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(treeOf(folder), later);
            break;
        }
        ASSERT_EQ(WTERMSIG(status), SIGKILL) << "step " << step;
        const StaleTemporaries found = removeStaleTemporaries(systemFileSystem(), folder.path().string());
        const std::map<std::string, std::string> left = treeOf(folder);
        EXPECT_TRUE(left == earlier || left == later) << "step " << step << ": " << left.size() << " files";
        const std::string said = found.empty() ? std::string() : describeStaleTemporaries(found);
        if (said.find("put back the earlier table.txt and plates") != std::string::npos) {
            sawFolderBack = true;
        }
        sawEarlier = sawEarlier || left == earlier;
        sawNew = sawNew || left == later;
        EXPECT_TRUE(removeStaleTemporaries(systemFileSystem(), folder.path().string()).empty()) << "step " << step;
    }
    EXPECT_TRUE(sawEarlier);
    EXPECT_TRUE(sawNew);
    EXPECT_TRUE(sawFolderBack);
}

// A set of a thousand files, each closed as soon as it is written, needs
// one descriptor at a time: it is whole under a limit of 64 open files.
// (Without the syncs, which only take time here.)
TEST(ThousandFiles, ASetOfAThousandFilesIsReplacedWholeWithFewDescriptors) {
    class Unsynced : public FileSystemWrapper {
    public:
        Unsynced() : FileSystemWrapper(systemFileSystem()) {}
        Status sync(FileHandle /*file*/) const override { return {}; }
        Status syncFolder(const std::string& /*folder*/) const override { return {}; }
    };
    TempDir folder;
    for (int at = 0; at < 1000; at += 3) {
        writeFile(folder / ("p" + std::to_string(at) + ".svg"), "earlier\n");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit few = {64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) {
            ::_exit(3);
        }
        const Unsynced files;
        OutputFileSet set(files);
        for (int at = 0; at < 1000; ++at) {
            OutputFile* file = nullptr;
            if (!set.open(folder.path().string(), "p" + std::to_string(at) + ".svg", file).ok()) {
                ::_exit(4);
            }
            file->append("new " + std::to_string(at) + "\n");
            if (!set.finish(*file).ok()) {
                ::_exit(5);
            }
        }
        ::_exit(set.commit().ok() ? 0 : 6);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::map<std::string, std::string> left = filesOf(folder);
    ASSERT_EQ(left.size(), 1000u);
    for (int at = 0; at < 1000; ++at) {
        EXPECT_EQ(left.at("p" + std::to_string(at) + ".svg"), "new " + std::to_string(at) + "\n");
    }
}

// Several threads replacing sets at once, each in a folder of its own, when
// a signal comes at some moment: the signal waits for every set under way,
// so each folder holds one whole round's set and nothing else.
TEST(SignalDuringReplacement, WithSetsOnSeveralThreadsLeavesEachFolderWhole) {
    constexpr int kThreads = 4;
    const char* const names[] = {"a.txt", "b.txt", "c.txt"};
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<TempDir> folders(kThreads);
        for (const TempDir& folder : folders) {
            for (const char* name : names) {
                writeFile(folder / name, "round 0\n");
            }
        }
        const pid_t child = ::fork();
        if (child == 0) {
            prepareProcess();
            std::vector<std::thread> threads;
            for (const TempDir& folder : folders) {
                threads.emplace_back([&folder, &names] {
                    for (int round = 1;; ++round) {
                        OutputFileSet set(systemFileSystem());
                        for (const char* name : names) {
                            OutputFile* file = nullptr;
                            if (set.open(folder.path().string(), name, file).ok()) {
                                file->append("round " + std::to_string(round) + "\n");
                            }
                        }
                        set.commit();
                    }
                });
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * trial));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        for (const TempDir& folder : folders) {
            const std::map<std::string, std::string> left = filesOf(folder);
            ASSERT_EQ(left.size(), 3u) << "trial " << trial << ": "
                                       << ::testing::PrintToString(entriesOf(folder.path()));
            EXPECT_EQ(left.at("a.txt"), left.at("b.txt")) << "trial " << trial;
            EXPECT_EQ(left.at("a.txt"), left.at("c.txt")) << "trial " << trial;
        }
    }
}

}  // namespace
}  // namespace luminex::testing
