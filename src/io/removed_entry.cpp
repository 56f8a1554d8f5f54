#include "io/removed_entry.h"

#include <vector>

#include "platform/temporary_name.h"

namespace luminex {

Status removeEntry(const FileSystem& files, const std::string& path) {
    // A file or a link goes with remove(); a folder (or, on Windows, a link
    // to one) refuses it and is only then listed, so that no link is ever
    // followed.
    Status removed = files.remove(path);
    if (removed.ok() || !files.exists(path)) {
        return {};
    }
    if (files.removeFolder(path).ok()) {
        return {};
    }
    std::vector<std::string> names;
    if (!files.listFolder(path, names).ok()) {
        return removed;
    }
    for (const std::string& name : names) {
        const Status inside = removeEntry(files, pathInFolder(path, name));
        if (!inside.ok()) {
            return inside;
        }
    }
    return files.removeFolder(path);
}

Status createTemporaryFolder(const FileSystem& files, const std::string& folder, std::string& path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = pathInFolder(folder, nextTemporaryName(kLetters, currentProcessId()));
        // A name of this process that is taken can only be an ended run's
        // leftover of the same id; another is drawn.
        if (files.exists(candidate)) {
            continue;
        }
        const Status made = files.createFolder(candidate);
        if (made.ok()) {
            path = candidate;
        }
        return made;
    }
    return Status::failure("no free name for a temporary folder");
}

}  // namespace luminex
