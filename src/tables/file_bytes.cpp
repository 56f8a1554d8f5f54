#include "tables/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace luminex {

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileReadStatus readFileBytes(const std::string& fileName, ByteBuffer& bytes) {
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return FileReadStatus::CannotOpen;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
        return FileReadStatus::CannotOpen;
    }

    // Regular files announce their size, so one allocation usually holds
    // them; pipes and special files grow the buffer as they deliver.
    std::size_t expected = S_ISREG(status.st_mode) && status.st_size > 0
                               ? static_cast<std::size_t>(status.st_size)
                               : 0;
    bytes.resize(0);
    bytes.reserve(expected + 1);
    for (;;) {
        // Grow only when the buffer is full: a file of the announced size
        // then fits in its first allocation, and the last read, which
        // returns 0, uses the one spare byte, instead of copying the whole
        // file into a larger buffer just to learn that it has ended.
        if (bytes.size() == bytes.capacity()) {
            bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + kReadBlock));
        }
        const std::size_t room = std::min(bytes.capacity() - bytes.size(), std::size_t{1} << 30);
        const ssize_t count = ::read(file.get(), bytes.data() + bytes.size(), room);
        if (count == 0) {
            return FileReadStatus::Complete;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileReadStatus::ReadFailed;
        }
        bytes.resize(bytes.size() + static_cast<std::size_t>(count));
    }
}

}  // namespace luminex
