/*
 * Forwards file creation and replacement to the wrapped file system and keeps notes on the way,
 * from which describeReplacedFiles() later builds its sentence. A replacement counts when it
 * succeeded and its source bears a temporary name.
 */
#include "io/recording_file_system.h"

#include <cstdint>
#include <new>
#include <string_view>

#include "platform/temporary_name.h"

namespace luminex {

Status RecordingFileSystem::createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                                            std::string& path) const {
    // Set before the call is forwarded, so a creation that fails counts as started too.
    startedWriting_ = true;
    return FileSystemWrapper::createTemporary(folder, forName, file, path);
}

Status RecordingFileSystem::replace(const std::string& from, const std::string& to) const {
    const Status replaced = FileSystemWrapper::replace(from, to);
    // Only the last part of the path is parsed: for "out/x" the slash is at 3, four characters go
    // and "x" stays; without a slash nothing is cut.
    std::string_view name(from);
    const std::size_t slash = name.find_last_of("/\\");
    name.remove_prefix(slash == std::string_view::npos ? 0 : slash + 1);
    std::uint64_t processId = 0;
    if (!replaced.ok() || !parseTemporaryName(name, processId)) {
        return replaced;  // an earlier file moved aside or back is no new file
    }
    try {
        // A path replaced twice is listed twice.
        replaced_.push_back(to);
    } catch (const std::bad_alloc&) {
        ++forgotten_;
    }
    return replaced;
}

std::string describeReplacedFiles(const RecordingFileSystem& record) {
    const std::vector<std::string>& replaced = record.replaced();
    if (replaced.empty() && record.forgotten() == 0) {
        return "no output file was replaced, so every one is as it was before";
    }
    std::string text = "this run had replaced ";
    for (std::size_t index = 0; index < replaced.size(); ++index) {
        text += index == 0 ? "" : ", ";
        text += replaced[index];
    }
    if (record.forgotten() != 0) {
        text += (replaced.empty() ? "" : " and ") + std::to_string(record.forgotten()) + " more files";
    }
    text += "; every other output file is as it was before";
    return text;
}

}  // namespace luminex
