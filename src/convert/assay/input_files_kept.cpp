#include "convert/assay/input_files_kept.h"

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
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

InputKeepingFileSystem::InputKeepingFileSystem(const FileSystem& target, std::vector<RunInput> inputs)
    : FileSystemWrapper(target) {
    for (RunInput& input : inputs) {
        auto [folder, name] = folderAndName(input.path);
        inputs_.push_back({std::move(input), std::move(folder), fileNameKey(name)});
    }
}

Status InputKeepingFileSystem::checkOutputName(const std::string& folder, const std::string& name) const {
    const std::string output = pathInFolder(folder, name);
    const std::string nameKey = fileNameKey(name);
    // Nothing under the output's name is no input: one look instead of two
    // per input (a system call each, and many times dearer in the page).
    const bool outputStands = target().exists(output);
    for (const auto& [input, inputFolder, inputNameKey] : inputs_) {
        if (outputStands && target().sameFile(input.path, output)) {
            return Status::failure("it is " + input.role + " \"" + input.path +
                                   "\" of this run, which is left as it was");
        }
        if (inputNameKey == nameKey && target().sameFile(inputFolder, folder.empty() ? "." : folder)) {
            return Status::failure(
                "its name and that of " + input.role + " \"" + input.path +
                "\" of this run, in the same folder, differ only in case or Unicode form, which makes them one "
                "file on Windows, a Mac or an exFAT stick; the input is left as it was");
        }
    }
    return target().checkOutputName(folder, name);
}

}  // namespace luminex
