#ifndef LUMINEX_PREP_IO_MEMORY_FILE_SYSTEM_H
#define LUMINEX_PREP_IO_MEMORY_FILE_SYSTEM_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"

namespace luminex {

// A file system held in memory: one folder (the current directory, named ""
// or ".") of files. The web page runs the programs through it, since every
// call into the browser's own in-memory file system crosses into
// JavaScript, and a run makes thousands. It answers as the POSIX system
// does, with the same reasons for the same failures, so that a run says
// the same words either way.
//
// Paths name a file of the folder by its name, or "./name"; a path into any
// other folder names nothing. There are no links, permissions or other
// processes.
//
// What may run at once: nothing; one run at a time (the handles' table and
// the files change on reads as well as writes).
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem() = default;

    // Puts `bytes` under the file name `name`, replacing any file there.
    void put(const std::string& name, std::string bytes);
    // The bytes of the file `path`, or null when there is none. The pointer
    // lives until the file is next changed, replaced or removed.
    const std::string* bytesOf(const std::string& path) const;
    // Removes every file and closes every handle.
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

private:
    struct OpenFile {
        std::shared_ptr<std::string> bytes;
        std::size_t readFrom = 0;
    };

    mutable std::map<std::string, std::shared_ptr<std::string>> files_;
    mutable std::map<FileHandle, OpenFile> open_;
    mutable FileHandle nextHandle_ = 3;
};

}  // namespace luminex

#endif
