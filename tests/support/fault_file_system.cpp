#include "support/fault_file_system.h"

namespace luminex::testing {

namespace {

struct Fault {
    FileOperation operation = FileOperation::Write;
    int callsLeft = 0;  // the failing call when it reaches 1; 0: no fault
    std::string reason;
};

Fault fault;

bool failsNow(FileOperation operation) {
    if (fault.operation != operation || fault.callsLeft == 0) {
        return false;
    }
    return --fault.callsLeft == 0;
}

SystemStatus createTemporary(const std::string& folder, FileHandle& file, std::string& path) {
    return failsNow(FileOperation::CreateTemporary) ? SystemStatus::failure(fault.reason)
                                                    : systemFileSystem().createTemporary(folder, file, path);
}

SystemStatus write(FileHandle file, const char* bytes, std::size_t count) {
    return failsNow(FileOperation::Write) ? SystemStatus::failure(fault.reason)
                                          : systemFileSystem().write(file, bytes, count);
}

SystemStatus close(FileHandle file) {
    const SystemStatus closed = systemFileSystem().close(file);
    return failsNow(FileOperation::Close) ? SystemStatus::failure(fault.reason) : closed;
}

SystemStatus replace(const std::string& from, const std::string& to) {
    return failsNow(FileOperation::Replace) ? SystemStatus::failure(fault.reason)
                                            : systemFileSystem().replace(from, to);
}

}  // namespace

const FileSystem& failingFileSystem(FileOperation operation, int nth, std::string reason) {
    fault = Fault{operation, nth, std::move(reason)};
    static FileSystem files = [] {
        FileSystem wrapped = systemFileSystem();
        wrapped.createTemporary = createTemporary;
        wrapped.write = write;
        wrapped.close = close;
        wrapped.replace = replace;
        return wrapped;
    }();
    return files;
}

}  // namespace luminex::testing
