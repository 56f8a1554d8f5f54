#ifndef LUMINEX_PREP_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H
#define LUMINEX_PREP_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H

#include <map>
#include <string>
#include <vector>

#include "platform/env.h"

namespace luminex::testing {

// The file operations a fault can be set on.
enum class FileOperation {
    OpenForReading,
    CreateTemporary,
    Write,
    KeepPermissions,
    Sync,
    SyncFolder,
    Close,
    Replace,
    Remove
};

// Another file system (the system's own by default) in which chosen
// operations on chosen files fail, each with a reason of the test's
// choosing. A file is chosen by its name, without the folder: an output's
// own name for its temporary file's create, write, permissions, sync, close
// and remove; the destination's name for a replace; the folder's path for a
// folder's sync; the name itself for opening an input and for removing any
// other file. A failed close still
// closes; any other failed operation does nothing.
//
// What may run at once: one thread uses an object; its faults and counts
// are its own, so tests may hold several.
class FaultFileSystem : public FileSystemWrapper {
public:
    explicit FaultFileSystem(const FileSystem& target = systemFileSystem()) : FileSystemWrapper(target) {}

    static constexpr int kEveryCall = -1;

    // From now on `operation` fails with `reason` on every file whose name
    // matches `pattern` ("*" stands for any run of characters, so "*"
    // alone chooses every file). `skip` matching calls succeed first; then
    // `times` matching calls fail (kEveryCall: all of them).
    void failOn(FileOperation operation, std::string pattern, std::string reason, int skip = 0, int times = kEveryCall);
    // How many calls the faults made fail so far.
    int failures() const { return failures_; }

    Status openForReading(const std::string& name, FileHandle& file) const override;
    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override;
    Status write(FileHandle file, const char* bytes, std::size_t count) const override;
    Status keepPermissions(FileHandle file, const std::string& like) const override;
    Status sync(FileHandle file) const override;
    Status syncFolder(const std::string& folder) const override;
    Status close(FileHandle file) const override;
    Status replace(const std::string& from, const std::string& to) const override;
    Status remove(const std::string& path) const override;

private:
    struct Fault {
        FileOperation operation;
        std::string pattern;
        std::string reason;
        int skip;
    };

    // The failure for `operation` on the file named `name`, or success.
    Status faultFor(FileOperation operation, const std::string& name) const;
    // The output name a temporary path or handle was created for; the
    // path's own file name otherwise.
    std::string nameOfPath(const std::string& path) const;
    std::string nameOfHandle(FileHandle file) const;

    std::vector<Fault> faults_;
    mutable std::map<FileHandle, std::string> outputOfHandle_;
    mutable std::map<std::string, std::string> outputOfTemporary_;
    mutable std::vector<int> skipsLeft_;
    mutable std::vector<int> failuresLeft_;
    mutable int failures_ = 0;
};

// True when `name` matches `pattern`, in which "*" stands for any run of
// characters (none included).
bool matchesPattern(const std::string& name, const std::string& pattern);

}  // namespace luminex::testing

#endif
