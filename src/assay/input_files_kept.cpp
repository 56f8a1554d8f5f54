/*
 * Wraps a file system so that a run can't choose an output name that would replace one of its own
 * inputs. Each output name is compared with every input, first as a path and then by its name key
 * within the same folder. The first clash is returned as a failure that names the input's role and
 * path; a name without a clash goes on to the wrapped file system's own check.
 */
#include "assay/input_files_kept.h"

#include <utility>

#include "names/file_name_key.h"

namespace luminex {

namespace {

// The folder part of `path` and its last name, split at the last "/" or
// "\"; the folder is "." when there is none.
std::pair<std::string, std::string> folderAndName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return {".", path};
    }
    // A slash at position 0 is kept as the folder, so "/fi.txt" gives "/" and "fi.txt" rather than
    // an empty folder, while "data/fi.txt" gives "data" and "fi.txt".
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

InputKeepingFileSystem::InputKeepingFileSystem(const FileSystem& target, std::vector<RunInput> inputs)
    : FileSystemWrapper(target), inputs_(std::move(inputs)) {}

SystemStatus InputKeepingFileSystem::checkOutputName(const std::string& folder, const std::string& name) const {
    const std::string output = pathInFolder(folder, name);
    for (const RunInput& input : inputs_) {
        if (target().sameFile(input.path, output)) {
            return SystemStatus::failure("it is " + input.role + " \"" + input.path +
                                         "\" of this run, which is left as it was");
        }
        const auto [inputFolder, inputName] = folderAndName(input.path);
        // Names are compared first, so the folders are looked up only when the keys match. An
        // empty output folder becomes ".", the same form folderAndName gives an input without a
        // folder.
        if (fileNameKey(inputName) == fileNameKey(name) &&
            target().sameFile(inputFolder, folder.empty() ? "." : folder)) {
            return SystemStatus::failure(
                "its name and that of " + input.role + " \"" + input.path +
                "\" of this run, in the same folder, differ only in case or Unicode form, which makes them one "
                "file on Windows, a Mac or an exFAT stick; the input is left as it was");
        }
    }
    return target().checkOutputName(folder, name);
}

}  // namespace luminex
