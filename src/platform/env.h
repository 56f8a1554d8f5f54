#ifndef LUMINEX_PREP_PLATFORM_ENV_H
#define LUMINEX_PREP_PLATFORM_ENV_H

// Everything that differs between operating systems, behind one interface:
// files, large blocks of memory, and the process's own command line and
// standard streams. env-posix.cpp and env-win32.cpp implement it; the build
// compiles exactly one of them (system_file_system.cpp builds the system's
// file system over it). Every other source is plain standard C++.
//
// Names are UTF-8 everywhere (Windows converts them to UTF-16 at its API), and
// files are read and written as raw bytes: no text-mode translation ever
// touches a file's contents.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/status.h"

namespace luminex {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// The file operations of a run, as an object with virtual operations (in
// the manner of leveldb's Env), so that a test can hand a run a file system
// of its own, with its own state, without any test branch in the production
// path. Every operation reports failure by its return value and never
// throws. The operations are const because the system's own file system has
// no state a run could change; a wrapper that keeps state (a fault
// injector, a recorder) keeps it mutable and says what may run at once.
//
// What may run at once: the system's file system may be used by several
// threads at once on different files. The temporary files it creates are
// recorded in one process-wide table (see prepareProcess()), which any
// number of threads may change at once (under a short lock of their own)
// and a signal handler may read at any moment without a lock; it has no
// fixed size.
class FileSystem {
public:
    FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
    virtual ~FileSystem();

    // Opens an existing file for reading. A directory is refused here with
    // its own reason, as if it could not be opened.
    virtual Status openForReading(const std::string& name, FileHandle& file) const = 0;
    // The size of a regular file, for sizing the buffer; 0 when unknown
    // (pipes, devices, empty files).
    virtual std::uint64_t sizeHint(FileHandle file) const = 0;
    // Reads up to `room` bytes into `into`; `count` 0 means the end of the
    // file. Interrupted reads are retried.
    virtual Status read(FileHandle file, char* into, std::size_t room, std::size_t& count) const = 0;
    // The first `size` bytes of the open regular file `file` mapped into
    // memory (see mapLarge), in place of reading them; null when this file
    // system does not map, and the caller reads the file. The base class
    // never maps: a file system held in memory, or a test's wrapper that
    // changes what reads deliver, is read.
    virtual char* map(FileHandle file, std::size_t size, std::size_t capacity) const;

    // Why no output file can be made under `name` in `folder`: a name the
    // system forbids (with the character or rule), a name too long, or a
    // directory in the way. Success when the name can receive a file; what
    // is there now (a file, a link, a FIFO) is left alone until replace().
    // `folder` empty means the current directory.
    virtual Status checkOutputName(const std::string& folder, const std::string& name) const = 0;
    // Creates a new, empty file in `folder`, exclusively (never an existing
    // file), with the permissions a newly created file normally gets, that
    // is to become the output file `forName` in the same folder (a fault
    // injector tells outputs apart by it; the system ignores it). `path`
    // receives its path, for replace() and remove(). Its name is
    // recognisable as a temporary file of this process (see
    // temporary_name.h), and it is recorded so that a signal that ends the
    // process removes it, until replace() or remove() is called with `path`.
    virtual Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                                   std::string& path) const = 0;
    // Writes all `count` bytes, or fails (a full disk, a file size limit).
    virtual Status write(FileHandle file, const char* bytes, std::size_t count) const = 0;
    // Gives the open file `file` the permission bits of the file `like`, and
    // its owner and group where the process may set them (an owner it may
    // not set is left as it is, silently). Success, and nothing changed,
    // when nothing stands under `like`. Fails only when the permission bits
    // cannot be set. Systems without such bits (Windows) do nothing.
    virtual Status keepPermissions(FileHandle file, const std::string& like) const = 0;
    // Makes the bytes written to the open file `file` durable: on the disk,
    // not only in the system's cache, when it returns (fdatasync on Linux,
    // fsync on other POSIX systems, FlushFileBuffers on Windows). Called
    // before a file is renamed onto its name, so that after a power cut a
    // name never holds a file whose bytes were lost. A file system held in
    // memory does nothing.
    virtual Status sync(FileHandle file) const = 0;
    // Makes the entries of `folder` (empty: the current directory) durable:
    // the names created, renamed and removed in it so far are on the disk
    // when it returns (fsync of the folder on POSIX). A file system that
    // cannot sync a folder at all (EINVAL) counts as done. On Windows
    // replace() writes each move through itself, so this does nothing.
    virtual Status syncFolder(const std::string& folder) const = 0;
    // Closes `file`; a failure means its bytes may not all have arrived.
    // The handle is released either way.
    virtual Status close(FileHandle file) const = 0;
    // Puts the closed file `from` in place of `to` in one step: afterwards
    // `to` is either the whole new file or what it was before. A link or a
    // FIFO under `to` is replaced itself, never followed.
    virtual Status replace(const std::string& from, const std::string& to) const = 0;
    // Removes the file `path`; the failure says why it is still there.
    virtual Status remove(const std::string& path) const = 0;
    // True when anything (file, folder, link) stands under `path`.
    virtual bool exists(const std::string& path) const = 0;
    // The names of the entries of `folder` (empty: the current directory),
    // without "." and "..", in no particular order. `names` is cleared first.
    virtual Status listFolder(const std::string& folder, std::vector<std::string>& names) const = 0;
    // True when `first` and `second` name the same file (device and inode on
    // POSIX, volume and file index on Windows), whatever their spelling,
    // case or links. False when either does not exist.
    virtual bool sameFile(const std::string& first, const std::string& second) const = 0;
    // False only when the system says for certain that no process with this
    // id is running (a process it may not signal still counts as running).
    virtual bool processMayBeRunning(std::uint64_t processId) const = 0;
    // Makes the folder `path` (its parent must exist); success when a folder
    // stands there already. A file system without folders (the page's, in
    // memory) refuses, saying so.
    virtual Status createFolder(const std::string& path) const;
    // Removes the empty folder `path` (on Windows also a link to a folder,
    // which remove() cannot remove there; never what it leads to); success
    // when nothing stands there. A folder that holds anything stays, and the
    // failure says why. A file system without folders refuses, saying so.
    virtual Status removeFolder(const std::string& path) const;
    // True when different files may be written, synced and closed on
    // several threads at once, as the system's may; a file system that
    // keeps state of its own (a test's, the page's) says false and is used
    // from one thread.
    virtual bool takesThreads() const { return false; }
};

// A file system that hands every operation to another one, so that a test
// overrides only what it needs. REQUIRES: `target` outlives the wrapper.
class FileSystemWrapper : public FileSystem {
public:
    explicit FileSystemWrapper(const FileSystem& target) : target_(target) {}

    const FileSystem& target() const { return target_; }

    Status openForReading(const std::string& name, FileHandle& file) const override {
        return target_.openForReading(name, file);
    }
    std::uint64_t sizeHint(FileHandle file) const override { return target_.sizeHint(file); }
    Status read(FileHandle file, char* into, std::size_t room, std::size_t& count) const override {
        return target_.read(file, into, room, count);
    }
    Status checkOutputName(const std::string& folder, const std::string& name) const override {
        return target_.checkOutputName(folder, name);
    }
    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override {
        return target_.createTemporary(folder, forName, file, path);
    }
    Status write(FileHandle file, const char* bytes, std::size_t count) const override {
        return target_.write(file, bytes, count);
    }
    Status keepPermissions(FileHandle file, const std::string& like) const override {
        return target_.keepPermissions(file, like);
    }
    Status sync(FileHandle file) const override { return target_.sync(file); }
    Status syncFolder(const std::string& folder) const override { return target_.syncFolder(folder); }
    Status close(FileHandle file) const override { return target_.close(file); }
    Status replace(const std::string& from, const std::string& to) const override { return target_.replace(from, to); }
    Status remove(const std::string& path) const override { return target_.remove(path); }
    bool exists(const std::string& path) const override { return target_.exists(path); }
    Status listFolder(const std::string& folder, std::vector<std::string>& names) const override {
        return target_.listFolder(folder, names);
    }
    bool sameFile(const std::string& first, const std::string& second) const override {
        return target_.sameFile(first, second);
    }
    bool processMayBeRunning(std::uint64_t processId) const override { return target_.processMayBeRunning(processId); }
    Status createFolder(const std::string& path) const override { return target_.createFolder(path); }
    Status removeFolder(const std::string& path) const override { return target_.removeFolder(path); }

private:
    const FileSystem& target_;
};

// The operating system's own file operations. Lives as long as the process.
const FileSystem& systemFileSystem();

// This process's id, as temporary names carry it.
std::uint64_t currentProcessId();

// `name` inside `folder` (empty: the current directory), joined with the
// system's separator.
std::string pathInFolder(const std::string& folder, const std::string& name);

// Uninitialised storage for whole files, possibly backed by huge pages.
// Returns null when memory is exhausted. REQUIRES: bytes > 0.
char* allocateLarge(std::size_t bytes);
// REQUIRES: `block` came from allocateLarge(bytes) with the same `bytes`.
void releaseLarge(char* block, std::size_t bytes);

// The first `size` bytes of the open regular file `file` as a block of
// `capacity` bytes (capacity > size), copy on write: the block may be
// written without changing the file, and the bytes after `size` read as
// zero. Mapping the system's cached pages spares a whole file's worth of
// fresh memory being zeroed and then copied into. Null where the system
// does not map (Windows, the page, systems other than Linux), on a file
// system not known to be local (a network share's read error would end the
// process rather than be reported), or when the mapping fails: the caller
// then reads the file. The file must not be cut short while the block lives:
// on POSIX touching a lost page then ends the process (SIGBUS).
// REQUIRES: size > 0.
char* mapLarge(FileHandle file, std::size_t size, std::size_t capacity);
// REQUIRES: `block` came from mapLarge(..., capacity) with the same
// `capacity`.
void releaseMapped(char* block, std::size_t capacity);

// A temporary file of no name, open for reading and writing, that the
// system removes once it is closed or the process ends; null when none can
// be made. Unlike std::tmpfile(), which on Windows makes its file in the
// drive's root, where a user without administrator rights cannot write,
// it is made in the user's temporary folder there.
std::FILE* openScratchFile();

// Gets the process ready for a run, once, before anything else: a file size
// limit becomes a write error instead of a signal that kills the process;
// standard streams that were closed at start stay reserved, so that no
// output file can take their place, and report every write to them as
// failed; the console is switched to UTF-8 where it has a code page; and
// SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break and closing
// the console) first remove every temporary file the system's file system
// created and has not yet replaced or removed, then end the process as the
// signal would have (the default action, raised again). A signal that
// comes while a replacement is under way (see beginReplacement()) does so
// only once the last replacement under way has ended. Without this call a
// signal leaves the temporary files behind, to be recognised by a later
// run, and cuts a replacement short, to be mended by a later run.
//
// What may run at once: it changes process-wide state (signal dispositions,
// descriptors 0-2); call it from the main thread before any other thread or
// run starts. Calling it again is harmless.
void prepareProcess();

// A replacement of a set of files (moving the earlier files aside, the new
// ones in, and back again on a failure) is a window that a handled signal
// must not cut short, so that the signal ends the run only with the whole
// set in place or every earlier file back under its name. The signal is
// deferred, not blocked: a blocked signal is blocked for one thread only,
// and another thread (or, on Windows, the console's own thread) would take
// it; and undoing the renames from inside the handler would race with the
// thread doing them. So the handler only notes the signal when a
// replacement is under way, and the last replacement to end acts on it
// (POSIX), or the handler's thread waits until none is under way (Windows).
//
// beginReplacement() returns true when the caller may start: then it must
// call endReplacement() when its files are settled, and no sooner. False
// when a handled signal is already ending the process: the caller must not
// move any file (and need not call endReplacement()). endReplacement() may
// end the process, as the signal would have, when a signal came meanwhile
// and no other replacement is under way; it returns otherwise.
//
// The system's file system brackets its own creation of each temporary
// file the same way, so that no thread makes one after a signal's handler
// has removed the others.
//
// What may run at once: any number of threads, each with its own
// replacements; the state is two atomic words.
bool beginReplacement();
void endReplacement();

// The process's command line as UTF-8 strings, argument 0 first. On POSIX
// these are `argv` itself; on Windows the UTF-16 command line is converted,
// since `argv` there holds lossy code-page text.
std::vector<std::string> processArguments(int argc, char* argv[]);

enum class StandardStream { Output, Error };

// Writes `count` bytes to standard output or standard error. On a Windows
// console or file, "\n" becomes "\r\n" as text there expects.
Status writeStandardStream(StandardStream stream, const char* bytes, std::size_t count);

// True when the stream is an interactive terminal.
bool isTerminal(StandardStream stream);

}  // namespace luminex

#endif
