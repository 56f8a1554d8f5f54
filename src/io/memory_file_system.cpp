/*
 * Keeps a tree of files as flat tables keyed by normalized path. Methods that take a path turn it
 * into a key and a Place through placeOf(), then look the key up in files_ and folders_;
 * Place::File says only that a file could stand there, so callers still search files_. Opening or
 * creating a file adds an entry to open_ that shares the file's bytes, and reads and writes find
 * them through the handle from then on. Failures are errno values put into words by failureOf().
 */
#include "io/memory_file_system.h"

#include <errno.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/temporary_name.h"

namespace luminex {

namespace {

Status failureOf(int error) { return Status::failure(std::strerror(error)); }

#ifdef _WIN32
// The separators pathInFolder() and the programs' paths use on Windows.
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// `path` as the tables key it: its parts joined by "/", without "." and
// empty parts, ".." taking the part before it away. False for an absolute
// path and for one that leads above the current folder.
bool keyOf(const std::string& path, std::string& key) {
    // The parts are taken from left to right, with `key` holding the path so far: "a/./b/../c"
    // gives "a", "a/b", "a" again and then "a/c". This works on the text alone, so a part that
    // ".." takes away need not exist as a folder.
    key.clear();
    if (!path.empty() && std::strchr(kSeparators, path[0]) != nullptr) {
        return false;
    }
    std::size_t at = 0;
    // `at` may equal the size, so the text after the last separator counts as a part even when it
    // is empty. With no separator left, `at` becomes size() + 1 and the loop ends. An empty path
    // gives one empty part and so the key "", the current folder.
    while (at <= path.size()) {
        std::size_t end = path.find_first_of(kSeparators, at);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (key.empty()) {
                return false;
            }
            // Drops the last part with its separator: "a/b" becomes "a", and "a", which has no
            // slash, becomes "".
            const std::size_t slash = key.rfind('/');
            key.erase(slash == std::string::npos ? 0 : slash);
            continue;
        }
        // The "/" goes only between parts, so a key has none at its start or end. parentOf() and
        // the prefix tests in replaceFolder() rely on this.
        key += key.empty() ? part : "/" + part;
    }
    return true;
}

// The folder part of a key: "" for a name in the current folder.
std::string parentOf(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

}  // namespace

MemoryFileSystem::Place MemoryFileSystem::placeOf(const std::string& path, std::string& key) const {
    if (!keyOf(path, key)) {
        return Place::Elsewhere;
    }
    // The current folder has the key "" and is not held in folders_, so it needs its own test.
    if (key.empty() || folders_.count(key) == 1) {
        return Place::Folder;
    }
    const std::string parent = parentOf(key);
    // File means that the folder around the name stands, not that the file does. With only "study"
    // made, "study/x" is File whether or not it exists, and "study/P1/x" is Elsewhere.
    return parent.empty() || folders_.count(parent) == 1 ? Place::File : Place::Elsewhere;
}

void MemoryFileSystem::put(const std::string& name, std::string bytes) {
    std::string key;
    keyOf(name, key);
    // Walks upwards: for "a/b/c.txt" it adds "a/b", then "a", and stops at "". A folder in the
    // table thus has its own parent there too, which placeOf() and holdsAnything() need.
    for (std::string folder = parentOf(key); !folder.empty(); folder = parentOf(folder)) {
        folders_.insert(folder);
    }
    // A new string takes the name instead of the old one being overwritten, so a handle opened on
    // the earlier file goes on reading the earlier bytes.
    files_[key] = std::make_shared<std::string>(std::move(bytes));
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
    folders_.clear();
    // nextHandle_ is not set back, so a handle from before fails with EBADF instead of reaching a
    // file opened later.
    open_.clear();
}

Status MemoryFileSystem::openForReading(const std::string& path, FileHandle& file) const {
    std::string name;
    const Place place = placeOf(path, name);
    if (place == Place::Folder) {
        return failureOf(EISDIR);
    }
    // A path that leads nowhere and a file that is absent both end at files_.end(), and so share
    // the ENOENT below.
    const auto found = place == Place::File ? files_.find(name) : files_.end();
    if (found == files_.end()) {
        return failureOf(ENOENT);
    }
    file = nextHandle_++;
    // The entry shares ownership of the bytes, so the handle still works after the name is
    // removed, renamed or given to another file. Each handle has its own read position, starting
    // at 0.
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
    // The inner min keeps the unsigned subtraction from wrapping. With 10 bytes, readFrom 8 and
    // room 4, count is 2; the next read gives 0 with success, which is how the end of the file
    // shows.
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
    // A folder that does not exist passes here; createTemporary() is what refuses it, with ENOENT.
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
        // A folder under the candidate name counts as taken just as a file does, and another name
        // is drawn.
        if (exists(candidate)) {
            continue;
        }
        placeOf(candidate, name);
        auto bytes = std::make_shared<std::string>();
        // The empty file stands in the table at once, so exists() sees it before anything is
        // written to it.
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
    // Writing adds to the end, wherever the handle's read position is. Other handles on the same
    // file see the new bytes, since they share the string.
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
    // The current folder has an empty key and cannot be moved: it passes this test, is not found
    // as a file, and ends in EBUSY below.
    if (fromPlace == Place::Folder && !fromName.empty()) {
        return replaceFolder(fromName, toPlace, toName);
    }
    const auto found = fromPlace == Place::File ? files_.find(fromName) : files_.end();
    if (found == files_.end()) {
        return failureOf(fromPlace == Place::Folder ? EBUSY : ENOENT);
    }
    if (toPlace != Place::File) {
        return failureOf(toPlace == Place::Folder ? EISDIR : ENOENT);
    }
    // Without this test, renaming a file to its own name, even in another spelling, would erase
    // it.
    if (fromName != toName) {
        files_[toName] = std::move(found->second);
        files_.erase(fromName);
    }
    return {};
}

bool MemoryFileSystem::holdsAnything(const std::string& key) const {
    // Looking at direct children is enough, since a deeper entry has its folders in folders_ as
    // well.
    const auto inside = [&key](const std::string& entry) { return parentOf(entry) == key; };
    return std::any_of(files_.begin(), files_.end(), [&](const auto& entry) { return inside(entry.first); }) ||
           std::any_of(folders_.begin(), folders_.end(), inside);
}

Status MemoryFileSystem::replaceFolder(const std::string& fromKey, Place toPlace, const std::string& toKey) const {
    // As rename() does: onto nothing or an empty folder, never into itself.
    if (toPlace == Place::Elsewhere) {
        return failureOf(ENOENT);
    }
    if (toPlace == Place::File && files_.count(toKey) == 1) {
        return failureOf(ENOTDIR);
    }
    if (toPlace == Place::Folder && (toKey.empty() || holdsAnything(toKey))) {
        return failureOf(ENOTEMPTY);
    }
    if (toKey == fromKey) {
        return {};
    }
    // The "/" matters: "plates" may become "plates2", but not "plates/old", which would put the
    // folder inside itself.
    if (toKey.compare(0, fromKey.size() + 1, fromKey + "/") == 0) {
        return failureOf(EINVAL);
    }
    // Swaps the front of the key: from "a/b" to "c", "a/b/x" becomes "c/x" and "a/b" itself
    // becomes "c".
    const auto moved = [&](const std::string& key) { return toKey + key.substr(fromKey.size()); };
    const auto under = [&](const std::string& key) {
        return key == fromKey || key.compare(0, fromKey.size() + 1, fromKey + "/") == 0;
    };
    std::map<std::string, std::shared_ptr<std::string>> files;
    // The keys of a map cannot be changed in place, so the table is built anew. Only the pointers
    // move, so open handles keep their bytes.
    for (auto& [key, bytes] : files_) {
        files[under(key) ? moved(key) : key] = std::move(bytes);
    }
    files_ = std::move(files);
    std::set<std::string> folders;
    for (const std::string& key : folders_) {
        // When the target is an empty folder, its key is in the set already and the moved folder's
        // key merges with it.
        folders.insert(under(key) ? moved(key) : key);
    }
    folders_ = std::move(folders);
    return {};
}

Status MemoryFileSystem::removeFolder(const std::string& path) const {
    std::string key;
    const Place place = placeOf(path, key);
    if (place == Place::File) {
        return files_.count(key) == 1 ? failureOf(ENOTDIR) : Status();
    }
    // A folder that is not there counts as removed, as an absent file does in remove().
    if (place == Place::Elsewhere) {
        return {};
    }
    if (key.empty()) {
        return failureOf(EBUSY);
    }
    if (holdsAnything(key)) {
        return failureOf(ENOTEMPTY);
    }
    folders_.erase(key);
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
    std::string key;
    if (placeOf(folder, key) != Place::Folder) {
        return failureOf(ENOENT);
    }
    const auto inFolder = [&](const std::string& entry) {
        if (parentOf(entry) == key) {
            // Gives the bare name: for the folder "study", "study/a.txt" becomes "a.txt". Files
            // come before folders, each group in key order.
            names.push_back(key.empty() ? entry : entry.substr(key.size() + 1));
        }
    };
    for (const auto& entry : files_) {
        inFolder(entry.first);
    }
    for (const std::string& entry : folders_) {
        inFolder(entry);
    }
    return {};
}

bool MemoryFileSystem::sameFile(const std::string& first, const std::string& second) const {
    std::string firstName;
    std::string secondName;
    const Place firstPlace = placeOf(first, firstName);
    const Place secondPlace = placeOf(second, secondName);
    // With no links, two paths name one file exactly when their keys agree, as "./x" and "a/../x"
    // do. Two spellings of a missing file are not the same file.
    return exists(first) && exists(second) && firstPlace == secondPlace && firstName == secondName;
}

bool MemoryFileSystem::processMayBeRunning(std::uint64_t processId) const { return processId == currentProcessId(); }

Status MemoryFileSystem::createFolder(const std::string& path) const {
    std::string key;
    const Place place = placeOf(path, key);
    if (place == Place::Folder) {
        return {};
    }
    if (place == Place::Elsewhere) {
        return failureOf(ENOENT);
    }
    if (files_.count(key) == 1) {
        return failureOf(EEXIST);
    }
    // Only the last folder of the path is made; unlike put(), this needs its parent to stand
    // already.
    folders_.insert(key);
    return {};
}

}  // namespace luminex
