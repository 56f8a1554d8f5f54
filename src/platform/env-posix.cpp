// The platform interface on POSIX systems (Linux, macOS, Emscripten's file
// system). Only the Linux-only extras sit behind __linux__.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/env.h"
#include "platform/temporary_name.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace luminex {

namespace {

SystemStatus failureOf(int error) { return SystemStatus::failure(std::strerror(error)); }

SystemStatus openForReading(const std::string& name, FileHandle& file) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failureOf(errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd);
        return failureOf(error);
    }
    file = fd;
    return {};
}

std::uint64_t sizeHint(FileHandle file) {
    struct stat status {};
    if (::fstat(static_cast<int>(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

SystemStatus readSome(FileHandle file, char* into, std::size_t room, std::size_t& count) {
    // Some systems refuse single reads above 2 GiB.
    room = std::min(room, std::size_t{1} << 30);
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(file), into, room);
        if (got >= 0) {
            count = static_cast<std::size_t>(got);
            return {};
        }
        if (errno != EINTR) {
            return failureOf(errno);
        }
    }
}

SystemStatus checkOutputName(const std::string& folder, const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return SystemStatus::failure("the name holds \"/\", which would lead out of the folder");
    }
    if (name.find('\0') != std::string::npos) {
        return SystemStatus::failure("the name holds a NUL byte, which would cut it short");
    }
    struct stat status {};
    if (::lstat(pathInFolder(folder, name).c_str(), &status) != 0) {
        return errno == ENOENT ? SystemStatus() : failureOf(errno);
    }
    return S_ISDIR(status.st_mode) ? failureOf(EISDIR) : SystemStatus();
}

SystemStatus createTemporary(const std::string& folder, FileHandle& file, std::string& path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = pathInFolder(folder, nextTemporaryName(kLetters, static_cast<unsigned>(::getpid())));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file = fd;
            path = std::move(candidate);
            return {};
        }
        if (errno != EEXIST) {
            return failureOf(errno);
        }
    }
    return failureOf(EEXIST);
}

SystemStatus writeAll(int fd, const char* bytes, std::size_t count) {
    while (count != 0) {
        const ssize_t written = ::write(fd, bytes, std::min(count, std::size_t{1} << 30));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failureOf(errno);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return {};
}

SystemStatus writeFile(FileHandle file, const char* bytes, std::size_t count) {
    return writeAll(static_cast<int>(file), bytes, count);
}

SystemStatus closeFile(FileHandle file) {
    return ::close(static_cast<int>(file)) == 0 ? SystemStatus() : failureOf(errno);
}

SystemStatus replaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? SystemStatus() : failureOf(errno);
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

SystemStatus listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* const listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return failureOf(errno);
    }
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
        errno = 0;
    }
    const int readError = errno;
    ::closedir(listing);
    return readError == 0 ? SystemStatus() : failureOf(readError);
}

const FileSystem kSystemFileSystem = {
    openForReading, sizeHint,   readSome,    checkOutputName, createTemporary, writeFile,
    closeFile,      replaceFile, removeFile, exists,          listFolder,
};

// Standard streams found closed at start: they are reopened on /dev/null so
// that no output file can receive their descriptor, and writes to them fail.
bool closedAtStart[3] = {false, false, false};

int descriptorOf(StandardStream stream) { return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO; }

}  // namespace

const FileSystem& systemFileSystem() { return kSystemFileSystem; }

std::string pathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

char* allocateLarge(std::size_t bytes) {
#ifdef __linux__
    // The lines of a study-sized file are visited in scattered order; with
    // huge pages each visit no longer also misses the address translation
    // cache. Only advice: without huge pages the block keeps small ones.
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes >= 4 * kHugePage) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* block = std::aligned_alloc(kHugePage, rounded);
        if (block != nullptr) {
            ::madvise(block, rounded, MADV_HUGEPAGE);
        }
        return static_cast<char*>(block);
    }
#endif
    return static_cast<char*>(std::malloc(bytes));
}

void releaseLarge(char* block, std::size_t /*bytes*/) { std::free(block); }

void prepareProcess() {
    // A file size limit (ulimit -f) then makes write() fail with EFBIG, which
    // is reported like a full disk, instead of killing the process mid-file.
    ::signal(SIGXFSZ, SIG_IGN);
    // A reader of standard output that goes away must not stop the run
    // halfway through its files: the failed write is reported at the end.
    ::signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closedAtStart[fd] = true;
            // open() returns the lowest free descriptor, which is this one.
            ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        }
    }
}

std::vector<std::string> processArguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv, argv + argc);
}

SystemStatus writeStandardStream(StandardStream stream, const char* bytes, std::size_t count) {
    const int fd = descriptorOf(stream);
    if (closedAtStart[fd]) {
        return failureOf(EBADF);
    }
    return writeAll(fd, bytes, count);
}

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

}  // namespace luminex
