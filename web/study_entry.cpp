// The study program for the web page. The page's worker puts the exports
// (with their layouts, and an earlier study's guide set) into the study's
// folder held in this module's memory, runs luminex-prep-study on them with
// its command line, and reads back every file the study wrote under
// study/, the folder it writes by default, as the same command run on a
// computer leaves them.
//
// The study's files are held to the Windows name rules, as the page's other
// runs are: they end up on the lab's Windows PCs.
//
// The entries export themselves (EMSCRIPTEN_KEEPALIVE), apart from the
// module's list of the other programs' entries.
//
// One study at a time: the folder is this module's own state, and the
// study's option scanner uses process-wide state.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/standard_console.h"
#include "cli/study_program.h"
#include "io/memory_file_system.h"
#include "io/windows_name_rules.h"
#include "platform/env.h"
#include "study/study_progress.h"

// Hands a step of the study to the module's onStudyProgress, when the worker
// gave one: kind 0 reading an export, 1 running a plate, 2 the tables; the
// 1-based number of `count`; the export's path or the plate's name (UTF-8).
// Called on the study's own thread, while it runs, so the page hears it at
// once.
EM_JS(void, studyProgressToPage, (int kind, double number, double count, const char* name), {
    if (Module['onStudyProgress'])
        Module['onStudyProgress'](kind, number, count, UTF8ToString(name));
});

namespace {

// The folder the study writes into when no --output-dir is given.
const char* const kStudyFolder = "study";

luminex::MemoryFileSystem& studyFiles() {
    static luminex::MemoryFileSystem files;
    return files;
}

const luminex::FileSystem& studyFileSystem() {
    static const luminex::WindowsNameRules files(studyFiles());
    return files;
}

// Every file under `folder`, depth first, each folder's entries in the
// order of their names (bytes).
void filesUnder(const std::string& folder, std::vector<std::string>& paths) {
    std::vector<std::string> names;
    if (!studyFiles().listFolder(folder, names).ok()) {
        return;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (studyFiles().bytesOf(path) != nullptr) {
            paths.push_back(path);
        } else {
            filesUnder(path, paths);
        }
    }
}

}  // namespace

// Puts `size` bytes at `bytes` into the study's folder as the file `path`
// (UTF-8, its folders "/"-separated and made as needed), replacing any
// file there. The bytes are copied.
extern "C" EMSCRIPTEN_KEEPALIVE void luminex_prep_study_put_file(const char* path, const char* bytes,
                                                                 std::size_t size) {
    studyFiles().put(path, std::string(bytes, size));
}

// Runs luminex-prep-study on `argc` arguments (argument 0 the program's
// name) as its command line would, one plate after another (the module has
// no threads), and returns its exit status (0, 1, 2 or 255). Each step is
// told as it begins to the module's onStudyProgress, if set.
extern "C" EMSCRIPTEN_KEEPALIVE int luminex_prep_study(int argc, char** argv) {
    static const bool prepared = [] {
        luminex::prepareProcess();
        return true;
    }();
    (void)prepared;
    std::vector<std::string> arguments(argv, argv + argc);
    // Given first, so that a --jobs the page were to pass would win, as the
    // last of an option given twice does.
    arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), "--jobs=1");
    int status = 0;
    {
        // The console flushes its last line when it goes, before the status
        // reaches the page.
        luminex::StandardConsole console;
        const luminex::StudyProgress progress = [](const luminex::StudyStep& step) {
            studyProgressToPage(static_cast<int>(step.kind), static_cast<double>(step.number),
                                static_cast<double>(step.count), step.name.c_str());
        };
        status = luminex::luminexPrepStudyMain(arguments, console.console(), studyFileSystem(), progress);
    }
    return status;
}

// Every file under study/ as "study/..." paths, each followed by a line
// feed (no name the lab's systems take holds one). Valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* luminex_prep_study_files() {
    static std::string text;
    std::vector<std::string> paths;
    filesUnder(kStudyFolder, paths);
    text.clear();
    for (const std::string& path : paths) {
        text += path;
        text += '\n';
    }
    return text.c_str();
}

// The size of the file `path`, or -1 when there is none; and where its
// bytes are, valid until the next run or put.
extern "C" EMSCRIPTEN_KEEPALIVE double luminex_prep_study_file_size(const char* path) {
    const std::string* bytes = studyFiles().bytesOf(path);
    return bytes == nullptr ? -1.0 : static_cast<double>(bytes->size());
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* luminex_prep_study_file_bytes(const char* path) {
    const std::string* bytes = studyFiles().bytesOf(path);
    return bytes == nullptr ? nullptr : bytes->data();
}
