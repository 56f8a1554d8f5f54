// The platform interface on POSIX systems (Linux, macOS, Emscripten's file
// system). Only the Linux-only extras sit behind __linux__.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/env.h"
#include "platform/signal_safe_state.h"
#include "platform/system_calls.h"
#include "platform/temporary_name.h"

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace luminex {

namespace {

Status failureOf(int error) { return Status::failure(std::strerror(error)); }

}  // namespace

namespace system_calls {

Status openForReading(const std::string& name, FileHandle& file) {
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

Status readSome(FileHandle file, char* into, std::size_t room, std::size_t& count) {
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

Status checkOutputName(const std::string& folder, const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return Status::failure("the name holds \"/\", which would lead out of the folder");
    }
    if (name.find('\0') != std::string::npos) {
        return Status::failure("the name holds a NUL byte, which would cut it short");
    }
    struct stat status {};
    if (::lstat(pathInFolder(folder, name).c_str(), &status) != 0) {
        return errno == ENOENT ? Status() : failureOf(errno);
    }
    return S_ISDIR(status.st_mode) ? failureOf(EISDIR) : Status();
}

}  // namespace system_calls

namespace {

// The temporary files this process created and has not yet replaced or
// removed, for the signal handler to remove (it only calls unlink(), which
// is async-signal-safe), and the replacements under way, which defer it.
TemporaryRegistry<char> temporaries;
ReplacementWindow replacements;

void rememberTemporary(const std::string& path) { temporaries.remember(path); }
void forgetTemporary(const std::string& path) { temporaries.forget(path); }

// Removes the temporary files and ends the process by `signalNumber`, as
// its default action does. From the handler the signal is blocked until
// the handler returns, and then ends the process; from anywhere else it
// ends it at once.
void removeTemporariesAndEnd(int signalNumber) {
    temporaries.takeEach([](const char* path) { ::unlink(path); });
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

extern "C" void onEndingSignal(int signalNumber) {
    const int savedErrno = errno;
    if (replacements.noteSignal(signalNumber)) {
        removeTemporariesAndEnd(signalNumber);
    }
    errno = savedErrno;
}

void removeTemporariesOnSignals() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;  // a signal ignored from the start (nohup) stays ignored
        }
        struct sigaction action {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&action.sa_mask, other);
        }
        ::sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace

namespace system_calls {

Status createTemporaryFile(const std::string& folder, FileHandle& file, std::string& path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = pathInFolder(folder, nextTemporaryName(kLetters, currentProcessId()));
        // Remembered before it exists, so that no signal finds it made but
        // unknown; a name taken by another file holds this process's id,
        // so it can only be the leftover of an ended run of the same id.
        rememberTemporary(candidate);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file = fd;
            path = std::move(candidate);
            return {};
        }
        const int error = errno;
        forgetTemporary(candidate);
        if (error != EEXIST) {
            return failureOf(error);
        }
    }
    return failureOf(EEXIST);
}

}  // namespace system_calls

namespace {

Status writeAll(int fd, const char* bytes, std::size_t count) {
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

}  // namespace

namespace system_calls {

Status writeFile(FileHandle file, const char* bytes, std::size_t count) {
    return writeAll(static_cast<int>(file), bytes, count);
}

Status syncFile(FileHandle file) {
    const int fd = static_cast<int>(file);
    for (;;) {
#ifdef __linux__
        // The data and what is needed to read it back (its size), without
        // waiting for times nobody reads after a power cut.
        const int synced = ::fdatasync(fd);
#else
        const int synced = ::fsync(fd);
#endif
        if (synced == 0) {
            return {};
        }
        if (errno != EINTR) {
            return failureOf(errno);
        }
    }
}

Status syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return failureOf(errno);
    }
    int synced = 0;
    do {
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    // EINVAL: a file system that has no way to sync a folder.
    const int error = synced == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error == 0 ? Status() : failureOf(error);
}

Status closeFile(FileHandle file) { return ::close(static_cast<int>(file)) == 0 ? Status() : failureOf(errno); }

Status keepPermissions(FileHandle file, const std::string& like) {
    struct stat earlier {};
    if (::lstat(like.c_str(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) {
        return {};  // nothing, or a link, FIFO or device: the new file keeps its own
    }
    const int fd = static_cast<int>(file);
    // The owner first: changing it clears the set-ID bits, which are not
    // carried over anyway. An owner or group the process may not give is
    // left as created.
    if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid);
    }
    return ::fchmod(fd, earlier.st_mode & 0777) == 0 ? Status() : failureOf(errno);
}

Status replaceFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return failureOf(errno);
    }
    forgetTemporary(from);
    return {};
}

Status removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return failureOf(errno);
    }
    forgetTemporary(path);
    return {};
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

Status listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr) {
        return failureOf(errno);
    }
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            names.emplace_back(name);
        }
    }
    const int error = errno;
    ::closedir(entries);
    return error == 0 ? Status() : failureOf(error);
}

bool sameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

bool processMayBeRunning(std::uint64_t processId) {
    const auto pid = static_cast<pid_t>(processId);
    if (processId == 0 || pid <= 0 || static_cast<std::uint64_t>(pid) != processId) {
        return false;  // no process has such an id
    }
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

Status createFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) {
        return {};
    }
    const int error = errno;
    struct stat status;
    if (error == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return {};
    }
    return failureOf(error);
}

Status removeFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT ? Status() : failureOf(errno);
}

}  // namespace system_calls

namespace {

// Standard streams found closed at start: they are reopened on /dev/null so
// that no output file can receive their descriptor, and writes to them fail.
bool closedAtStart[3] = {false, false, false};

int descriptorOf(StandardStream stream) { return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO; }

}  // namespace

std::uint64_t currentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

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

#ifndef __EMSCRIPTEN__
namespace {

std::size_t pageRounded(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Whether the file lies on a local file system whose mapped pages can be
// trusted to arrive: a read error on a mapped page ends the process, where
// read() reports it, so a network share (NFS, SMB) or a file system not
// known here is read. Only Linux tells; other systems read.
bool mappable(FileHandle file) {
#ifdef __linux__
    struct statfs facts {};
    if (::fstatfs(static_cast<int>(file), &facts) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(facts.f_type)) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // XFS
        case 0x9123683EUL:  // Btrfs
        case 0x01021994UL:  // tmpfs
        case 0x794C7630UL:  // overlayfs (containers)
        case 0xF2F52010UL:  // F2FS
            return true;
        default:
            return false;
    }
#else
    (void)file;
    return false;
#endif
}

}  // namespace
#endif

char* mapLarge(FileHandle file, std::size_t size, std::size_t capacity) {
#ifdef __EMSCRIPTEN__
    // The page's files live in its own memory: mapping would copy them.
    (void)file;
    (void)size;
    (void)capacity;
    return nullptr;
#else
    if (!mappable(file)) {
        return nullptr;
    }
    // Room for the whole capacity first (zero pages, made only where
    // touched), then the file's pages over its start: pages wholly past
    // the file's end must not be the file's, which would end the process
    // when touched.
    const std::size_t length = pageRounded(capacity);
    void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        return nullptr;
    }
    void* placed = ::mmap(block, std::min(pageRounded(size), length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED,
                          static_cast<int>(file), 0);
    if (placed == MAP_FAILED) {
        ::munmap(block, length);
        return nullptr;
    }
    return static_cast<char*>(block);
#endif
}

void releaseMapped(char* block, std::size_t capacity) {
#ifdef __EMSCRIPTEN__
    (void)block;
    (void)capacity;
#else
    ::munmap(block, pageRounded(capacity));
#endif
}

std::FILE* openScratchFile() { return std::tmpfile(); }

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
    removeTemporariesOnSignals();
}

bool beginReplacement() {
    int ended = 0;
    const bool begun = replacements.begin(ended);
    if (ended != 0) {
        removeTemporariesAndEnd(ended);
    }
    return begun;
}

void endReplacement() {
    const int ended = replacements.end();
    if (ended != 0) {
        removeTemporariesAndEnd(ended);
    }
}

std::vector<std::string> processArguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv, argv + argc);
}

Status writeStandardStream(StandardStream stream, const char* bytes, std::size_t count) {
    const int fd = descriptorOf(stream);
    if (closedAtStart[fd]) {
        return failureOf(EBADF);
    }
    return writeAll(fd, bytes, count);
}

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

}  // namespace luminex
