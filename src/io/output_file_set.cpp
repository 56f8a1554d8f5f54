/*
 * Commits several files in two phases. commit() first finishes them all, and a failure there
 * abandons the set with no name touched. It then goes file by file, moving an earlier file aside
 * and putting the new one in place, and notes each success in `placed`. If a step fails, the files
 * not yet placed are discarded and `placed` is undone; otherwise the backups are removed. What
 * could not be cleaned up goes into the result, which explainOutputSetCommit() puts into words.
 */
#include "io/output_file_set.h"

#include <cassert>

#include "platform/temporary_name.h"

namespace luminex {

namespace {

// The folder part of `path`, as pathInFolder() joined it.
std::string folderOf(const std::string& path) {
    // Keeps the separator: "out/a.txt" gives "out/", and a bare "a.txt" gives an empty folder.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Moves the file under `path` aside to a fresh backup name in its folder;
// `backup` receives that name.
SystemStatus moveAside(const FileSystem& files, const std::string& path, std::string& backup) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        backup = pathInFolder(folderOf(path), nextTemporaryName(kLetters, currentProcessId()) + ".earlier");
        // replace() takes over an existing target, so a taken backup name must be skipped or that
        // file would be lost.
        if (!files.exists(backup)) {
            return files.replace(path, backup);
        }
    }
    return SystemStatus::failure("no free name to keep the earlier file under");
}

}  // namespace

std::string explainOutputSetCommit(const OutputSetCommit& result) {
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (!result.ok()) {
        add("not written: " + result.status.reason());
        if (result.newFiles.empty() && result.earlierFilesKeptAs.empty()) {
            add("no file was replaced: each is as it was before");
        }
        for (const std::string& path : result.newFiles) {
            add(path + " holds the new file");
        }
        for (const auto& [path, copy] : result.earlierFilesKeptAs) {
            add("the earlier " + path + " is kept as " + copy);
        }
    }
    for (const std::string& copy : result.backupsLeft) {
        add("the copy of an earlier file " + copy + " could not be removed");
    }
    for (const std::string& left : result.temporariesLeft) {
        add(left);
    }
    return text;
}

OutputFileSet::OutputFileSet(const FileSystem& files) : fileSystem_(files) {}

OutputFileSet::~OutputFileSet() {
    if (!finished_) {
        abandon();
    }
}

SystemStatus OutputFileSet::open(const std::string& folder, const std::string& name, OutputFile*& file) {
    assert(!finished_);
    // Held by pointer so that the address given out in `file` stays valid when files_ grows.
    auto opened = std::make_unique<OutputFile>(fileSystem_);
    const SystemStatus status = opened->open(folder, name);
    if (status.ok()) {
        files_.push_back(std::move(opened));
        file = files_.back().get();
    }
    return status;
}

std::vector<std::string> OutputFileSet::abandon() {
    finished_ = true;
    std::vector<std::string> left;
    for (const std::unique_ptr<OutputFile>& file : files_) {
        // When the second of three files fails to finish, the first is finished and gets
        // discarded, the second has already tried to remove its own temporary file and is skipped,
        // and the third is still open and gets abandoned.
        const SystemStatus removed = file->isOpen()       ? file->abandon()
                                     : file->isFinished() ? file->discard()
                                                          : SystemStatus();
        if (!removed.ok()) {
            left.push_back(removed.reason());
        }
    }
    return left;
}

OutputSetCommit OutputFileSet::commit() {
    assert(!finished_);
    OutputSetCommit result;
    for (const std::unique_ptr<OutputFile>& file : files_) {
        result.status = file->finish();
        if (!result.status.ok()) {
            result.failedPath = file->path();
            result.temporariesLeft = abandon();
            return result;
        }
    }
    finished_ = true;

    // What each name held before, once the new files start to go in place.
    struct Placed {
        std::string path;
        std::string backup;  // empty: the name held nothing
    };
    std::vector<Placed> placed;
    for (const std::unique_ptr<OutputFile>& file : files_) {
        const std::string& path = file->path();
        std::string backup;
        if (fileSystem_.exists(path)) {
            result.status = moveAside(fileSystem_, path, backup);
            if (!result.status.ok()) {
                result.failedPath = path;
                break;
            }
        }
        result.status = file->putInPlace();
        if (!result.status.ok()) {
            result.failedPath = path;
            // This file is not in `placed`, so the undo below would miss it; an earlier file that
            // was moved aside has to go back here.
            if (!backup.empty() && !fileSystem_.replace(backup, path).ok()) {
                result.earlierFilesKeptAs.emplace_back(path, backup);
            }
            break;
        }
        placed.push_back({path, std::move(backup)});
    }

    if (result.status.ok()) {
        for (const Placed& file : placed) {
            if (!file.backup.empty() && !fileSystem_.remove(file.backup).ok()) {
                result.backupsLeft.push_back(file.backup);
            }
        }
        return result;
    }
    // Undo in reverse order, so each name gets back what it held.
    for (const std::unique_ptr<OutputFile>& file : files_) {
        // putInPlace() clears the flag even when it fails, so this picks out just the files whose
        // turn never came or whose earlier file could not be moved aside.
        if (file->isFinished()) {
            const SystemStatus removed = file->discard();
            if (!removed.ok()) {
                result.temporariesLeft.push_back(removed.reason());
            }
        }
    }
    // If a had an earlier file, b had none and c failed, b is removed first and then a's backup is
    // moved back over the new a.
    for (auto undo = placed.rbegin(); undo != placed.rend(); ++undo) {
        if (undo->backup.empty()) {
            if (!fileSystem_.remove(undo->path).ok()) {
                result.newFiles.push_back(undo->path);
            }
        } else if (!fileSystem_.replace(undo->backup, undo->path).ok()) {
            // The new file still stands under the name and the earlier one under its backup, so
            // both are reported.
            result.newFiles.push_back(undo->path);
            result.earlierFilesKeptAs.emplace_back(undo->path, undo->backup);
        }
    }
    return result;
}

}  // namespace luminex
