/*
 * Puts chosen failures in front of another file system. An operation first works out the name a
 * test would know the file by, then asks faultFor whether this call must fail, and otherwise
 * passes on to the target. Creating a temporary file records its output's name under both handle
 * and path, so that later calls, which carry only one of these, still match the test's pattern.
 * Closing drops the handle's entry; a successful replace or remove drops the path's.
 */
#include "support/fault_file_system.h"

namespace luminex::testing {

namespace {

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool matchesPattern(const std::string& name, const std::string& pattern) {
    // Greedy matching with one backtrack point, as shells match "*".
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        // The star is tested before equality, so a "*" that is really in the name cannot use up
        // the pattern's star as a plain character.
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            // Lets the last star take one more character and tries the rest again. With "*.txt"
            // and "a.b.txt" the star takes "", "a", "a." and then "a.b", after which ".txt"
            // matches.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain: "a" matches "a**"
    // but not "ab".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

void FaultFileSystem::failOn(FileOperation operation, std::string pattern, std::string reason, int skip, int times) {
    // The three vectors are parallel: one index means the same fault in each, so they must grow
    // together.
    faults_.push_back({operation, std::move(pattern), std::move(reason), skip});
    skipsLeft_.push_back(skip);
    failuresLeft_.push_back(times);
}

Status FaultFileSystem::faultFor(FileOperation operation, const std::string& name) const {
    for (std::size_t index = 0; index < faults_.size(); ++index) {
        const Fault& fault = faults_[index];
        if (fault.operation != operation || !matchesPattern(name, fault.pattern)) {
            continue;
        }
        // A skipped call still goes on to later faults, which may fail it. With skip 1 and times
        // 2, the first matching call passes this fault, the next two fail, and later ones pass
        // again.
        if (skipsLeft_[index] > 0) {
            --skipsLeft_[index];
            continue;
        }
        if (failuresLeft_[index] == 0) {
            continue;
        }
        // kEveryCall is negative and is never counted down, so it cannot reach the 0 that means
        // used up.
        if (failuresLeft_[index] > 0) {
            --failuresLeft_[index];
        }
        ++failures_;
        return Status::failure(fault.reason);
    }
    return {};
}

std::string FaultFileSystem::nameOfPath(const std::string& path) const {
    const auto found = outputOfTemporary_.find(path);
    return found != outputOfTemporary_.end() ? found->second : fileNameOf(path);
}

std::string FaultFileSystem::nameOfHandle(FileHandle file) const {
    const auto found = outputOfHandle_.find(file);
    // A handle not made by createTemporary has an empty name, which "*" still matches.
    return found != outputOfHandle_.end() ? found->second : std::string();
}

Status FaultFileSystem::openForReading(const std::string& name, FileHandle& file) const {
    const Status fault = faultFor(FileOperation::OpenForReading, fileNameOf(name));
    return fault.ok() ? target().openForReading(name, file) : fault;
}

Status FaultFileSystem::createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                                        std::string& path) const {
    const Status fault = faultFor(FileOperation::CreateTemporary, forName);
    if (!fault.ok()) {
        return fault;
    }
    const Status created = target().createTemporary(folder, forName, file, path);
    // Recorded only on success, when the target has given a handle and a path to record.
    if (created.ok()) {
        outputOfHandle_[file] = forName;
        outputOfTemporary_[path] = forName;
    }
    return created;
}

Status FaultFileSystem::write(FileHandle file, const char* bytes, std::size_t count) const {
    const Status fault = faultFor(FileOperation::Write, nameOfHandle(file));
    return fault.ok() ? target().write(file, bytes, count) : fault;
}

Status FaultFileSystem::keepPermissions(FileHandle file, const std::string& like) const {
    const Status fault = faultFor(FileOperation::KeepPermissions, nameOfHandle(file));
    return fault.ok() ? target().keepPermissions(file, like) : fault;
}

Status FaultFileSystem::sync(FileHandle file) const {
    const Status fault = faultFor(FileOperation::Sync, nameOfHandle(file));
    return fault.ok() ? target().sync(file) : fault;
}

Status FaultFileSystem::syncFolder(const std::string& folder) const {
    // Matched on the whole path; a star also runs across slashes, so "*out" matches "a/out".
    const Status fault = faultFor(FileOperation::SyncFolder, folder);
    return fault.ok() ? target().syncFolder(folder) : fault;
}

Status FaultFileSystem::close(FileHandle file) const {
    // Copied before the entry is erased, because faultFor needs the name after the target has
    // closed the file.
    const std::string name = nameOfHandle(file);
    outputOfHandle_.erase(file);
    const Status closed = target().close(file);
    const Status fault = faultFor(FileOperation::Close, name);
    return fault.ok() ? closed : fault;
}

Status FaultFileSystem::replace(const std::string& from, const std::string& to) const {
    const Status fault = faultFor(FileOperation::Replace, fileNameOf(to));
    if (!fault.ok()) {
        return fault;
    }
    const Status replaced = target().replace(from, to);
    if (replaced.ok()) {
        // Dropped only once the move succeeded: after a failed replace, removing the temporary
        // file is still matched by its output's name.
        outputOfTemporary_.erase(from);
    }
    return replaced;
}

Status FaultFileSystem::remove(const std::string& path) const {
    const Status fault = faultFor(FileOperation::Remove, nameOfPath(path));
    if (!fault.ok()) {
        return fault;
    }
    const Status removed = target().remove(path);
    if (removed.ok()) {
        outputOfTemporary_.erase(path);
    }
    return removed;
}

}  // namespace luminex::testing
