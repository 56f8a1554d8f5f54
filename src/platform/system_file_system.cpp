// The system's file system, one class for every system over the calls of
// that system's source (see system_calls.h).
#include "platform/env.h"
#include "platform/system_calls.h"

namespace luminex {

namespace {

// Creating a temporary file is a window a signal waits for, as a
// replacement is (see beginReplacement()): otherwise a thread that was
// making one while another thread took the signal could make it after the
// recorded ones were removed, and leave it behind.
Status createTemporary(const std::string& folder, FileHandle& file, std::string& path) {
    // On false nothing has been created, `file` and `path` are as the caller passed them, and the
    // window was never entered, so this return must not call endReplacement().
    if (!beginReplacement()) {
        return Status::failure("a signal is ending the run");
    }
    // The result is kept rather than returned directly, because the window has to be closed after
    // a failed creation as well as a successful one; a window left open would put off a signal's
    // ending for good.
    const Status created = system_calls::createTemporaryFile(folder, file, path);
    // This call may not return: when a signal came during the creation and no other window is
    // open, the process ends here. The new file's path was recorded before the file existed, so it
    // is removed with the others.
    endReplacement();
    return created;
}

// Holds no data of its own: each operation goes straight to the platform's call, apart from
// createTemporary(), which adds the signal window around it.
class SystemFileSystem final : public FileSystem {
public:
    bool takesThreads() const override { return true; }
    Status openForReading(const std::string& name, FileHandle& file) const override {
        return system_calls::openForReading(name, file);
    }
    std::uint64_t sizeHint(FileHandle file) const override { return system_calls::sizeHint(file); }
    Status read(FileHandle file, char* into, std::size_t room, std::size_t& count) const override {
        return system_calls::readSome(file, into, room, count);
    }
    // Null from mapLarge() is passed on as it is and sends the caller to read(). FileSystemWrapper
    // does not forward map(), so a wrapped system file system is read even where this one would
    // map.
    char* map(FileHandle file, std::size_t size, std::size_t capacity) const override {
        return mapLarge(file, size, capacity);
    }
    Status checkOutputName(const std::string& folder, const std::string& name) const override {
        return system_calls::checkOutputName(folder, name);
    }
    Status createTemporary(const std::string& folder, const std::string& /*forName*/, FileHandle& file,
                           std::string& path) const override {
        // The qualification is needed: inside the class the plain name finds this four-argument
        // member, which hides the three-argument function above.
        return luminex::createTemporary(folder, file, path);
    }
    Status write(FileHandle file, const char* bytes, std::size_t count) const override {
        return system_calls::writeFile(file, bytes, count);
    }
    Status keepPermissions(FileHandle file, const std::string& like) const override {
        return system_calls::keepPermissions(file, like);
    }
    Status sync(FileHandle file) const override { return system_calls::syncFile(file); }
    Status syncFolder(const std::string& folder) const override { return system_calls::syncFolder(folder); }
    Status close(FileHandle file) const override { return system_calls::closeFile(file); }
    Status replace(const std::string& from, const std::string& to) const override {
        return system_calls::replaceFile(from, to);
    }
    Status remove(const std::string& path) const override { return system_calls::removeFile(path); }
    bool exists(const std::string& path) const override { return system_calls::exists(path); }
    Status listFolder(const std::string& folder, std::vector<std::string>& names) const override {
        return system_calls::listFolder(folder, names);
    }
    bool sameFile(const std::string& first, const std::string& second) const override {
        return system_calls::sameFile(first, second);
    }
    bool processMayBeRunning(std::uint64_t processId) const override {
        return system_calls::processMayBeRunning(processId);
    }
    Status createFolder(const std::string& path) const override { return system_calls::createFolder(path); }
    Status removeFolder(const std::string& path) const override { return system_calls::removeFolder(path); }
};

}  // namespace

FileSystem::~FileSystem() = default;

// Null here means "read the file instead", not an error, so a derived class that cannot map needs
// no override.
char* FileSystem::map(FileHandle /*file*/, std::size_t /*size*/, std::size_t /*capacity*/) const { return nullptr; }

// Refusing, rather than reporting success, keeps a caller from going on as if the folder were
// there.
Status FileSystem::createFolder(const std::string& /*path*/) const {
    return Status::failure("this file system holds no folders");
}

Status FileSystem::removeFolder(const std::string& /*path*/) const {
    return Status::failure("this file system holds no folders");
}

const FileSystem& systemFileSystem() {
    // Built on the first call, which the language makes safe when several threads arrive at once,
    // and so also usable while other static objects are being initialised.
    static const SystemFileSystem files;
    return files;
}

}  // namespace luminex
