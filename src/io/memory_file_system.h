#ifndef LUMINEX_PREP_IO_MEMORY_FILE_SYSTEM_H
#define LUMINEX_PREP_IO_MEMORY_FILE_SYSTEM_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"

namespace luminex {

// A file system held in memory: the current directory (named "" or ".")
// and the folders made in it with createFolder(), holding files. The web
// page runs the programs through it, since every call into the browser's
// own in-memory file system crosses into JavaScript, and a run makes
// thousands. It answers as the POSIX system does, with the same reasons for
// the same failures, so that a run says the same words either way.
//
// Paths are relative, their parts separated by "/" (or "\\" on Windows,
// as pathInFolder() joins them there; "." parts and empty ones are
// skipped, ".." goes up one folder): "name", "./name",
// "study/plates/P1/fi.txt". A path into a folder that was not made, and an
// absolute path, name nothing. A folder is renamed with all it holds, as
// rename() renames one, and removed when empty. There are no links,
// permissions or other processes.
//
// What may run at once: nothing; one run at a time (the handles' table and
// the files change on reads as well as writes).
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem() = default;

    // Puts `bytes` under the file path `name`, replacing any file there,
    // and makes the folders it names that are not there yet.
    // REQUIRES: `name` is a relative path naming a file under the current
    // folder, and no folder stands under it.
    void put(const std::string& name, std::string bytes);
    // The bytes of the file `path`, or null when there is none. The pointer
    // lives until the file is next changed, replaced or removed.
    const std::string* bytesOf(const std::string& path) const;
    // Removes every file and folder and closes every handle.
    void clear();

    Status openForReading(const std::string& name, FileHandle& file) const override;
    std::uint64_t sizeHint(FileHandle file) const override;
    Status read(FileHandle file, char* into, std::size_t room, std::size_t& count) const override;
    Status checkOutputName(const std::string& folder, const std::string& name) const override;
    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override;
    Status write(FileHandle file, const char* bytes, std::size_t count) const override;
    Status keepPermissions(FileHandle file, const std::string& like) const override;
    // Nothing to make durable: the page's files live as long as the page.
    Status sync(FileHandle /*file*/) const override { return {}; }
    Status syncFolder(const std::string& /*folder*/) const override { return {}; }
    Status close(FileHandle file) const override;
    Status replace(const std::string& from, const std::string& to) const override;
    Status remove(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    Status listFolder(const std::string& folder, std::vector<std::string>& names) const override;
    bool sameFile(const std::string& first, const std::string& second) const override;
    bool processMayBeRunning(std::uint64_t processId) const override;
    Status createFolder(const std::string& path) const override;
    Status removeFolder(const std::string& path) const override;

private:
    enum class Place { Folder, File, Elsewhere };
    // What `path` names: a folder, a file of a folder (`key` receives the
    // path as the tables hold it either way), or nothing that can be.
    Place placeOf(const std::string& path, std::string& key) const;
    // True when a file or folder stands in the folder `key`.
    bool holdsAnything(const std::string& key) const;
    // replace() of the folder `fromKey` with all it holds.
    Status replaceFolder(const std::string& fromKey, Place toPlace, const std::string& toKey) const;

    struct OpenFile {
        std::shared_ptr<std::string> bytes;
        std::size_t readFrom = 0;
    };

    mutable std::map<std::string, std::shared_ptr<std::string>> files_;
    mutable std::map<FileHandle, OpenFile> open_;
    mutable std::set<std::string> folders_;  // the folders made, by key; the current one is ""
    mutable FileHandle nextHandle_ = 3;
};

}  // namespace luminex

#endif
