#ifndef LUMINEX_PREP_PLATFORM_ENV_H
#define LUMINEX_PREP_PLATFORM_ENV_H

// Everything that differs between operating systems, behind one interface:
// files, large blocks of memory, and the process's own command line and
// standard streams. env-posix.cpp and env-win32.cpp implement it; the build
// compiles exactly one of them. Every other source is plain standard C++.
//
// Names are UTF-8 everywhere (Windows converts them to UTF-16 at its API), and
// files are read and written as raw bytes: no text-mode translation ever
// touches a file's contents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace luminex {

// The outcome of one system call: success, or the system's own reason for a
// failure, worded as strerror or FormatMessage word it.
class SystemStatus {
public:
    SystemStatus() = default;  // success
    static SystemStatus failure(std::string reason) { return SystemStatus(std::move(reason)); }

    bool ok() const { return !failed_; }
    // REQUIRES: !ok()
    const std::string& reason() const { return reason_; }

private:
    explicit SystemStatus(std::string reason) : failed_(true), reason_(std::move(reason)) {}

    bool failed_ = false;
    std::string reason_;
};

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// The file operations of a run, as a table of functions (in the manner of
// SQLite's VFS) rather than direct calls, so that a test can hand a run a
// table whose Nth operation fails without any test branch in the production
// path. Every function reports failure by its return value and never throws.
struct FileSystem {
    // Opens an existing file for reading. A directory is refused here with
    // its own reason, as if it could not be opened.
    SystemStatus (*openForReading)(const std::string& name, FileHandle& file);
    // The size of a regular file, for sizing the buffer; 0 when unknown
    // (pipes, devices, empty files).
    std::uint64_t (*sizeHint)(FileHandle file);
    // Reads up to `room` bytes into `into`; `count` 0 means the end of the
    // file. Interrupted reads are retried.
    SystemStatus (*read)(FileHandle file, char* into, std::size_t room, std::size_t& count);

    // Why no output file can be made under `name` in `folder`: a name the
    // system forbids (with the character or rule), a name too long, or a
    // directory in the way. Success when the name can receive a file; what
    // is there now (a file, a link, a FIFO) is left alone until replace().
    // `folder` empty means the current directory.
    SystemStatus (*checkOutputName)(const std::string& folder, const std::string& name);
    // Creates a new, empty file with a short name of its own in `folder`,
    // exclusively (never an existing file), with the permissions a newly
    // created file normally gets. `path` receives its path, for replace()
    // and remove().
    SystemStatus (*createTemporary)(const std::string& folder, FileHandle& file, std::string& path);
    // Writes all `count` bytes, or fails (a full disk, a file size limit).
    SystemStatus (*write)(FileHandle file, const char* bytes, std::size_t count);
    // Closes `file`; a failure means its bytes may not all have arrived.
    // The handle is released either way.
    SystemStatus (*close)(FileHandle file);
    // Puts the closed file `from` in place of `to` in one step: afterwards
    // `to` is either the whole new file or what it was before. A link or a
    // FIFO under `to` is replaced itself, never followed.
    SystemStatus (*replace)(const std::string& from, const std::string& to);
    // Removes the file `path`, if it can; only ever used to clean up.
    void (*remove)(const std::string& path);
    // True when anything (file, folder, link) stands under `path`.
    bool (*exists)(const std::string& path);
    // The names of the entries of `folder` (empty: the current directory),
    // "." and ".." left out, in the order the system gives them; a caller
    // that needs an order sorts them. Fails when the folder cannot be read.
    SystemStatus (*listFolder)(const std::string& folder, std::vector<std::string>& names);
};

// The operating system's own file operations. Lives as long as the process.
const FileSystem& systemFileSystem();

// `name` inside `folder` (empty: the current directory), joined with the
// system's separator.
std::string pathInFolder(const std::string& folder, const std::string& name);

// Uninitialised storage for whole files, possibly backed by huge pages.
// Returns null when memory is exhausted. REQUIRES: bytes > 0.
char* allocateLarge(std::size_t bytes);
// REQUIRES: `block` came from allocateLarge(bytes) with the same `bytes`.
void releaseLarge(char* block, std::size_t bytes);

// Gets the process ready for a run, once, before anything else: a file size
// limit becomes a write error instead of a signal that kills the process;
// standard streams that were closed at start stay reserved, so that no
// output file can take their place, and report every write to them as
// failed; the console is switched to UTF-8 where it has a code page.
void prepareProcess();

// The process's command line as UTF-8 strings, argument 0 first. On POSIX
// these are `argv` itself; on Windows the UTF-16 command line is converted,
// since `argv` there holds lossy code-page text.
std::vector<std::string> processArguments(int argc, char* argv[]);

enum class StandardStream { Output, Error };

// Writes `count` bytes to standard output or standard error. On a Windows
// console or file, "\n" becomes "\r\n" as text there expects.
SystemStatus writeStandardStream(StandardStream stream, const char* bytes, std::size_t count);

// True when the stream is an interactive terminal.
bool isTerminal(StandardStream stream);

}  // namespace luminex

#endif
