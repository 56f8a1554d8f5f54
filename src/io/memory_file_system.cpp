#include "io/memory_file_system.h"

#include <errno.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/temporary_name.h"

namespace luminex {

namespace {

Status failureOf(int error) { return Status::failure(std::strerror(error)); }

enum class Place { Folder, File, Elsewhere };

// What `path` names: the folder, a file of it (`name` receives its name),
// or something in another folder.
Place placeOf(const std::string& path, std::string& name) {
    std::size_t at = 0;
    while (path.compare(at, 2, "./") == 0) {
        at += 2;
    }
    name = path.substr(at);
    if (name.empty() || name == ".") {
        return Place::Folder;
    }
    return name.find('/') == std::string::npos ? Place::File : Place::Elsewhere;
}

}  // namespace

void MemoryFileSystem::put(const std::string& name, std::string bytes) {
    files_[name] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFileSystem::bytesOf(const std::string& path) const {
    std::string name;
    if (placeOf(path, name) != Place::File) {
        return nullptr;
    }
    const auto found = files_.find(name);
    return found == files_.end() ? nullptr : found->second.get();
}

void MemoryFileSystem::clear() {
    files_.clear();
    open_.clear();
}

Status MemoryFileSystem::openForReading(const std::string& path, FileHandle& file) const {
    std::string name;
    const Place place = placeOf(path, name);
    if (place == Place::Folder) {
        return failureOf(EISDIR);
    }
    const auto found = place == Place::File ? files_.find(name) : files_.end();
    if (found == files_.end()) {
        return failureOf(ENOENT);
    }
    file = nextHandle_++;
    open_[file] = {found->second, 0};
    return {};
}

std::uint64_t MemoryFileSystem::sizeHint(FileHandle file) const {
    const auto found = open_.find(file);
    return found == open_.end() ? 0 : found->second.bytes->size();
}

Status MemoryFileSystem::read(FileHandle file, char* into, std::size_t room, std::size_t& count) const {
    const auto found = open_.find(file);
    if (found == open_.end()) {
        return failureOf(EBADF);
    }
    OpenFile& open = found->second;
    count = std::min(room, open.bytes->size() - std::min(open.readFrom, open.bytes->size()));
    std::memcpy(into, open.bytes->data() + open.readFrom, count);
    open.readFrom += count;
    return {};
}

Status MemoryFileSystem::checkOutputName(const std::string& folder, const std::string& name) const {
    // The POSIX system's words.
    if (name.find('/') != std::string::npos) {
        return Status::failure("the name holds \"/\", which would lead out of the folder");
    }
    if (name.find('\0') != std::string::npos) {
        return Status::failure("the name holds a NUL byte, which would cut it short");
    }
    std::string fileName;
    return placeOf(pathInFolder(folder, name), fileName) == Place::Folder ? failureOf(EISDIR) : Status();
}

Status MemoryFileSystem::createTemporary(const std::string& folder, const std::string& /*forName*/, FileHandle& file,
                                         std::string& path) const {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name;
    if (placeOf(folder, name) != Place::Folder) {
        return failureOf(ENOENT);
    }
    for (;;) {
        std::string candidate = pathInFolder(folder, nextTemporaryName(kLetters, currentProcessId()));
        if (exists(candidate)) {
            continue;
        }
        placeOf(candidate, name);
        auto bytes = std::make_shared<std::string>();
        files_[name] = bytes;
        file = nextHandle_++;
        open_[file] = {std::move(bytes), 0};
        path = std::move(candidate);
        return {};
    }
}

Status MemoryFileSystem::write(FileHandle file, const char* bytes, std::size_t count) const {
    const auto found = open_.find(file);
    if (found == open_.end()) {
        return failureOf(EBADF);
    }
    found->second.bytes->append(bytes, count);
    return {};
}

Status MemoryFileSystem::keepPermissions(FileHandle /*file*/, const std::string& /*like*/) const { return {}; }

Status MemoryFileSystem::close(FileHandle file) const { return open_.erase(file) == 1 ? Status() : failureOf(EBADF); }

Status MemoryFileSystem::replace(const std::string& from, const std::string& to) const {
    std::string fromName;
    std::string toName;
    const Place fromPlace = placeOf(from, fromName);
    const Place toPlace = placeOf(to, toName);
    const auto found = fromPlace == Place::File ? files_.find(fromName) : files_.end();
    if (found == files_.end()) {
        return failureOf(fromPlace == Place::Folder ? EBUSY : ENOENT);
    }
    if (toPlace != Place::File) {
        return failureOf(toPlace == Place::Folder ? EISDIR : ENOENT);
    }
    if (fromName != toName) {
        files_[toName] = std::move(found->second);
        files_.erase(fromName);
    }
    return {};
}

Status MemoryFileSystem::remove(const std::string& path) const {
    std::string name;
    const Place place = placeOf(path, name);
    if (place == Place::Folder) {
        return failureOf(EISDIR);
    }
    if (place == Place::File) {
        files_.erase(name);
    }
    return {};
}

bool MemoryFileSystem::exists(const std::string& path) const {
    std::string name;
    const Place place = placeOf(path, name);
    return place == Place::Folder || (place == Place::File && files_.count(name) == 1);
}

Status MemoryFileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) const {
    names.clear();
    std::string name;
    if (placeOf(folder, name) != Place::Folder) {
        return failureOf(ENOENT);
    }
    for (const auto& entry : files_) {
        names.push_back(entry.first);
    }
    return {};
}

bool MemoryFileSystem::sameFile(const std::string& first, const std::string& second) const {
    std::string firstName;
    std::string secondName;
    const Place firstPlace = placeOf(first, firstName);
    const Place secondPlace = placeOf(second, secondName);
    return exists(first) && exists(second) && firstPlace == secondPlace &&
           (firstPlace == Place::Folder || firstName == secondName);
}

bool MemoryFileSystem::processMayBeRunning(std::uint64_t processId) const { return processId == currentProcessId(); }

}  // namespace luminex
