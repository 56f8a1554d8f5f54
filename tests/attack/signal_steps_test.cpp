// Each program's own replacement of its files, interrupted by a real SIGTERM
// after every step that changes a file: the importer's tables, the fitter's
// results (its pictures and report among them) and the study's whole output
// (its tables and every plate's folder) are left as the whole earlier set or
// the whole new one, and the converter, which replaces its analytes' files
// one by one, leaves each file whole. No temporary file
// is left either way. Each run that takes the signal is a child process of
// its own, with the signal handlers the programs install.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/env.h"
#include "run/convert_run.h"
#include "run/convert_settings.h"
#include "run/fit_run.h"
#include "run/fit_settings.h"
#include "run/import_exit_codes.h"
#include "run/import_run.h"
#include "study/study_run.h"
#include "study/study_settings.h"
#include "support/step_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

const fs::path kExport = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports" / "flexmap3d_quan_native.csv";

// Every file under `folder` (by its path from there) but those named in
// `inputs`, with its bytes.
Files filesOf(const fs::path& folder, const std::vector<std::string>& inputs = {}) {
    Files found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        if (entry.is_regular_file() && std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
            found[name] = readFile(entry.path());
        }
    }
    return found;
}

// The importer writes the plate's tables into `folder` from the export,
// taking the Median block for the earlier run and the instrument's own
// (Net MFI) for the later one.
int importPlate(const FileSystem& files, const fs::path& folder, bool later) {
    ImportSettings settings;
    settings.exportFile = kExport.string();
    settings.outputFolder = folder.string();
    settings.force = true;
    settings.statistic = later ? "" : "Median";
    std::ostringstream text;
    Console console{text, text, nullptr};
    return runImport(settings, "luminex-prep-import", console, files);
}

int convertPlate(const FileSystem& files, const fs::path& folder) {
    RunSettings settings;
    settings.fiFileName = (folder / "fi.txt").string();
    settings.expConcFileName = (folder / "exp_conc.txt").string();
    settings.outputFolder = folder.string();
    std::ostringstream text;
    Console console{text, text, nullptr};
    return exitCode(runConversion(settings, "luminex-prep", console, files).status);
}

int fitPlate(const FileSystem& files, const fs::path& input, const fs::path& output) {
    FitSettings settings;
    settings.inputFolder = input.string();
    settings.outputFolder = output.string();
    settings.outputFolderGiven = true;
    std::ostringstream text;
    Console console{text, text, nullptr};
    return runFit(settings, "luminex-prep-fit", console, files);
}

// A study of the one export into work/study, its plates taking the Median
// block for the earlier run and the instrument's own for the later one.
int studyPlates(const FileSystem& files, const fs::path& work, bool later) {
    StudySettings settings;
    settings.exports = {kExport.string()};
    settings.outputFolder = (work / "study").string();
    settings.jobs = 1;
    settings.import.force = true;
    settings.import.statistic = later ? "" : "Median";
    std::ostringstream text;
    Console console{text, text, nullptr};
    return runStudy(settings, "luminex-prep-study", console, files);
}

// One program's replacement: `prepare` sets up the earlier outputs in a
// folder and the later run's inputs; `run` is the later run; `outputs` is
// the folder its files go to, `inputs` the names there that are not its.
struct Replacement {
    const char* name;
    std::function<void(const fs::path& work)> prepare;
    std::function<int(const FileSystem& files, const fs::path& work)> run;
    const char* outputs;
    std::vector<std::string> inputs;
    bool wholeSet;
};

const Replacement kReplacements[] = {
    {"Importer",
     [](const fs::path& work) { importPlate(systemFileSystem(), work, false); },
     [](const FileSystem& files, const fs::path& work) { return importPlate(files, work, true); },
     "",
     {},
     true},
    {"Converter",
     [](const fs::path& work) {
         importPlate(systemFileSystem(), work, false);
         convertPlate(systemFileSystem(), work);
         importPlate(systemFileSystem(), work, true);
     },
     [](const FileSystem& files, const fs::path& work) { return convertPlate(files, work); },
     "",
     {"fi.txt", "exp_conc.txt", "dilutions.txt", "counts.txt", "instrument_curves.txt", "plate.txt"},
     false},
    {"Fitter",
     [](const fs::path& work) {
         fs::create_directory(work / "in");
         fs::create_directory(work / "out");
         importPlate(systemFileSystem(), work / "in", false);
         convertPlate(systemFileSystem(), work / "in");
         fitPlate(systemFileSystem(), work / "in", work / "out");
         importPlate(systemFileSystem(), work / "in", true);
         convertPlate(systemFileSystem(), work / "in");
     },
     [](const FileSystem& files, const fs::path& work) { return fitPlate(files, work / "in", work / "out"); },
     "out",
     {},
     true},
    {"Study",
     [](const fs::path& work) { studyPlates(systemFileSystem(), work, false); },
     [](const FileSystem& files, const fs::path& work) { return studyPlates(files, work, true); },
     "study",
     {},
     true},
};

void PrintTo(const Replacement& replacement, std::ostream* out) { *out << replacement.name; }

class SignalAtEveryStep : public ::testing::TestWithParam<Replacement> {};

TEST_P(SignalAtEveryStep, LeavesTheEarlierOrTheNewFilesWholeAndNoTemporaryFile) {
    const Replacement& replacement = GetParam();
    // The earlier files, then the new ones, and the count of steps between.
    TempDir work;
    replacement.prepare(work.path());
    const fs::path outputs = work.path() / replacement.outputs;
    const Files earlier = filesOf(outputs, replacement.inputs);
    const TempDir untouched;
    fs::copy(work.path(), untouched.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    StepFileSystem counting(0, false, [] {});
    counting.arm();
    ASSERT_NE(replacement.run(counting, work.path()), 255);
    const Files later = filesOf(outputs, replacement.inputs);
    ASSERT_NE(earlier, later);
    ASSERT_GT(counting.steps(), 10);

    int wholeSets = 0;
    for (int step = 1; step <= counting.steps(); ++step) {
        // In the same folder each time: the report names it.
        const fs::path& folder = work.path();
        fs::remove_all(folder);
        fs::copy(untouched.path(), folder, fs::copy_options::recursive);
        const pid_t child = ::fork();
        if (child == 0) {
            prepareProcess();
            StepFileSystem signalling(step, false, [] { ::kill(::getpid(), SIGTERM); });
            signalling.arm();
            replacement.run(signalling, folder);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM) << "step " << step;
        const Files left = filesOf(folder / replacement.outputs, replacement.inputs);
        const bool wholeSet = left == earlier || left == later;
        wholeSets += wholeSet ? 1 : 0;
        if (replacement.wholeSet) {
            EXPECT_TRUE(wholeSet) << "step " << step << " of " << counting.steps() << ": " << left.size() << " files";
            continue;
        }
        for (const auto& [name, bytes] : left) {
            const auto before = earlier.find(name);
            const auto after = later.find(name);
            EXPECT_TRUE((before != earlier.end() && before->second == bytes) ||
                        (after != later.end() && after->second == bytes))
                << "step " << step << ": " << name << " is neither its earlier file nor its new one";
        }
    }
    // The signal came both before the set was touched and after it was in
    // place, at the least.
    EXPECT_GE(wholeSets, 2);
}

INSTANTIATE_TEST_SUITE_P(EachProgram, SignalAtEveryStep, ::testing::ValuesIn(kReplacements),
                         [](const ::testing::TestParamInfo<Replacement>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace luminex::testing
