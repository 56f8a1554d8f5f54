// The platform interface on Windows. Names arrive as UTF-8 and go to the
// wide (UTF-16) API, so that an analyte "IFN-γ" names the file "IFN-γ_…"
// whatever the PC's code page; files are opened as raw bytes (no text mode,
// which would turn every "\r\n" into "\r\r\n" and stop reading at 0x1A).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// After windows.h, which they build on.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/env.h"
#include "platform/signal_safe_state.h"
#include "platform/system_calls.h"
#include "platform/temporary_name.h"

namespace luminex {

namespace {

// UTF-8 to UTF-16; false for bytes that are not UTF-8, which no Windows
// name can hold.
bool toWide(const std::string& text, std::wstring& wide) {
    wide.clear();
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here, as a
    // success with an empty result.
    if (text.empty()) {
        return true;
    }
    // With no output buffer this call only measures. The length is passed explicitly, so no
    // terminating NUL is counted: "IFN-γ" is 6 bytes and yields 5 units. MB_ERR_INVALID_CHARS
    // makes malformed bytes fail instead of turning into replacement characters.
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(),
                          length);
    return true;
}

// Takes an explicit length, so the text need not end in a NUL. It measures first and then fills;
// an empty or failed conversion gives an empty string.
std::string toUtf8(const wchar_t* wide, int length) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    if (bytes > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), bytes, nullptr, nullptr);
    }
    return text;
}

Status failureOf(DWORD error) {
    wchar_t* message = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string reason = length > 0 ? toUtf8(message, static_cast<int>(length)) : "error " + std::to_string(error);
    ::LocalFree(message);
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return Status::failure(reason);
}

Status lastFailure() { return failureOf(::GetLastError()); }

Status notUtf8() { return Status::failure("the name is not valid UTF-8, so Windows cannot hold it"); }

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

namespace system_calls {

Status openForReading(const std::string& name, FileHandle& file) {
    std::wstring wide;
    if (!toWide(name, wide)) {
        return notUtf8();
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Status::failure(std::strerror(EISDIR));
    }
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return lastFailure();
    }
    file = reinterpret_cast<FileHandle>(handle);
    return {};
}

std::uint64_t sizeHint(FileHandle file) {
    LARGE_INTEGER size;
    // The type is tested first because only a disk file has a size that is known in advance; pipes
    // and consoles get 0.
    if (::GetFileType(handleOf(file)) != FILE_TYPE_DISK || !::GetFileSizeEx(handleOf(file), &size) ||
        size.QuadPart < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

Status readSome(FileHandle file, char* into, std::size_t room, std::size_t& count) {
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(std::min(room, std::size_t{1} << 30));
    if (!::ReadFile(handleOf(file), into, asked, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        // A pipe whose writer has finished ends like a file.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
            count = 0;
            return {};
        }
        return failureOf(error);
    }
    count = got;
    return {};
}

Status checkOutputName(const std::string& folder, const std::string& name) {
    // A separator or a NUL would put the file elsewhere or cut its name
    // short, whatever name rules a caller adds (see io/windows_name_rules).
    if (name.find_first_of("/\\") != std::string::npos) {
        return Status::failure("the name holds \"/\" or \"\\\", which would lead out of the folder");
    }
    if (name.find('\0') != std::string::npos) {
        return Status::failure("the name holds a NUL byte, which would cut it short");
    }
    std::wstring wide;
    if (!toWide(pathInFolder(folder, name), wide)) {
        return notUtf8();
    }
    std::wstring wideName;
    toWide(name, wideName);
    if (wideName.size() > 255) {
        return Status::failure("File name too long");
    }
    wchar_t full[MAX_PATH];
    const DWORD fullLength = ::GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    if (fullLength == 0 || fullLength >= MAX_PATH) {
        return Status::failure("the path is longer than the 259 characters Windows allows");
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Status::failure(std::strerror(EISDIR));
    }
    return {};
}

}  // namespace system_calls

namespace {

// The temporary files this process created and has not yet replaced or
// removed, as wide paths, for the console control handler (which runs on a
// thread of its own) to remove, and the replacements under way, which it
// waits for.
TemporaryRegistry<wchar_t> temporaries;
ReplacementWindow replacements;

void rememberTemporary(const std::wstring& path) { temporaries.remember(path); }
void forgetTemporary(const std::wstring& path) { temporaries.forget(path); }

BOOL WINAPI removeTemporariesAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    // This thread may wait: the replacements under way end on their own
    // threads, and no new one starts once the event is noted. Closing the
    // console grants a few seconds before the system ends the process.
    replacements.noteSignal(static_cast<int>(event) + 1);
    while (replacements.underWay()) {
        ::Sleep(1);
    }
    temporaries.takeEach([](const wchar_t* path) { ::DeleteFileW(path); });
    return FALSE;  // the next handler, the system's own, ends the process
}

}  // namespace

namespace system_calls {

Status createTemporaryFile(const std::string& folder, FileHandle& file, std::string& path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = pathInFolder(folder, nextTemporaryName(kLetters, currentProcessId()));
        std::wstring wide;
        if (!toWide(candidate, wide)) {
            return notUtf8();
        }
        // Remembered before it exists, so that no Ctrl-C finds it made but
        // unknown; a name taken by another file holds this process's id,
        // so it can only be the leftover of an ended run of the same id.
        rememberTemporary(wide);
        const HANDLE handle =
            ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file = reinterpret_cast<FileHandle>(handle);
            path = std::move(candidate);
            return {};
        }
        const DWORD error = ::GetLastError();
        forgetTemporary(wide);
        if (error != ERROR_FILE_EXISTS) {
            return failureOf(error);
        }
    }
    return failureOf(ERROR_FILE_EXISTS);
}

Status writeFile(FileHandle file, const char* bytes, std::size_t count) {
    while (count != 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min(count, std::size_t{1} << 30));
        if (!::WriteFile(handleOf(file), bytes, chunk, &written, nullptr)) {
            return lastFailure();
        }
        bytes += written;
        count -= written;
    }
    return {};
}

Status syncFile(FileHandle file) { return ::FlushFileBuffers(handleOf(file)) ? Status() : lastFailure(); }

Status closeFile(FileHandle file) { return ::CloseHandle(handleOf(file)) ? Status() : lastFailure(); }

Status replaceFile(const std::string& from, const std::string& to) {
    std::wstring wideFrom;
    std::wstring wideTo;
    if (!toWide(from, wideFrom) || !toWide(to, wideTo)) {
        return notUtf8();
    }
    // Written through: the move is on the disk when the call returns, since
    // Windows has no way to sync a folder's entries afterwards.
    if (!::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // A folder (a set's staged one) moves onto a free name only, and
        // the system may refuse the flag that replaces for it.
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(wideFrom.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            !::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return failureOf(error);
        }
    }
    forgetTemporary(wideFrom);
    return {};
}

Status removeFile(const std::string& path) {
    std::wstring wide;
    if (!toWide(path, wide)) {
        return notUtf8();
    }
    if (!::DeleteFileW(wide.c_str())) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            return failureOf(error);
        }
    }
    forgetTemporary(wide);
    return {};
}

bool exists(const std::string& path) {
    std::wstring wide;
    return toWide(path, wide) && ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Status listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    std::wstring pattern;
    if (!toWide(pathInFolder(folder.empty() ? "." : folder, "*"), pattern)) {
        return notUtf8();
    }
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? Status() : lastFailure();
    }
    do {
        const std::string name = toUtf8(entry.cFileName, static_cast<int>(std::wcslen(entry.cFileName)));
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? Status() : failureOf(error);
}

}  // namespace system_calls

namespace {

// The volume and file index of `path`, which tell a file apart from every
// other whatever its name's spelling; false when it cannot be opened.
bool identityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
    std::wstring wide;
    if (!toWide(path, wide)) {
        return false;
    }
    // Access 0 asks only for metadata, so contents that may not be read are no obstacle.
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, and links are followed, so a link and
    // its target have the same identity.
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = ::GetFileInformationByHandle(handle, &identity) != 0;
    ::CloseHandle(handle);
    return known;
}

}  // namespace

namespace system_calls {

bool sameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION one;
    BY_HANDLE_FILE_INFORMATION other;
    return identityOf(first, one) && identityOf(second, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

bool processMayBeRunning(std::uint64_t processId) {
    // Windows ids have 32 bits. Without the upper bound the cast below would cut 4294967297 down
    // to 1 and ask about an unrelated process.
    if (processId == 0 || processId > 0xFFFFFFFFu) {
        return false;
    }
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) {
        // Any other error, such as a denied access, leaves open that the process exists, so the
        // answer is true.
        return ::GetLastError() != ERROR_INVALID_PARAMETER;  // that error: no such process
    }
    DWORD exitCode = 0;
    // An ended process can still be opened while someone holds a handle to it, so its exit code
    // decides. If the code cannot be read, the process counts as running.
    const bool running = !::GetExitCodeProcess(process, &exitCode) || exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

// Windows files carry access lists, not permission bits; a replacement
// gets the folder's inherited list, as any new file there does.
Status keepPermissions(FileHandle /*file*/, const std::string& /*like*/) { return {}; }

// replaceFile() writes each move through.
Status syncFolder(const std::string& /*folder*/) { return {}; }

Status createFolder(const std::string& path) {
    std::wstring wide;
    if (!toWide(path, wide)) {
        return notUtf8();
    }
    if (::CreateDirectoryW(wide.c_str(), nullptr)) {
        return {};
    }
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {};
    }
    return failureOf(error);
}

// A link to a folder (a junction or a symbolic link) is removed itself.
Status removeFolder(const std::string& path) {
    std::wstring wide;
    if (!toWide(path, wide)) {
        return notUtf8();
    }
    if (::RemoveDirectoryW(wide.c_str())) {
        return {};
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Status() : failureOf(error);
}

}  // namespace system_calls

namespace {

int descriptorOf(StandardStream stream) { return stream == StandardStream::Output ? 1 : 2; }

}  // namespace

std::uint64_t currentProcessId() { return ::GetCurrentProcessId(); }

std::string pathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    const char last = folder.back();
    // A trailing colon gets no separator, because "C:" with "a" has to give "C:a", in the drive's
    // current directory, while "C:\a" would lie in its root. Otherwise "out" gives "out\a" and
    // "out/" gives "out/a".
    return last == '/' || last == '\\' || last == ':' ? folder + name : folder + "\\" + name;
}

// Plain heap memory, so releaseLarge needs only the pointer and ignores the size.
char* allocateLarge(std::size_t bytes) { return static_cast<char*>(std::malloc(bytes)); }

void releaseLarge(char* block, std::size_t /*bytes*/) { std::free(block); }

// A copy-on-write view cannot be followed by writable zero bytes in one
// block without the newest system calls: files are read.
char* mapLarge(FileHandle /*file*/, std::size_t /*size*/, std::size_t /*capacity*/) { return nullptr; }

void releaseMapped(char* /*block*/, std::size_t /*capacity*/) {}

std::FILE* openScratchFile() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    wchar_t path[MAX_PATH];
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"lxp", 0, path) == 0) {
        return nullptr;
    }
    // The name GetTempFileNameW made is opened again to be deleted on its
    // last close, so that neither an end nor a crash leaves it behind.
    const HANDLE handle = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ::DeleteFileW(path);
        return nullptr;
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(descriptor, "w+b");
    if (file == nullptr) {
        ::_close(descriptor);
    }
    return file;
}

void prepareProcess() {
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, so it serves as a test and the mode is not
    // used. With both streams redirected, the code page stays as it is.
    if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
        ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode)) {
        ::SetConsoleOutputCP(CP_UTF8);
    }
    // Windows adds a handler again at each registration, so the flag keeps repeated calls down to
    // one entry; after a failure the next call tries again.
    static bool handlerInstalled = false;
    if (!handlerInstalled) {
        handlerInstalled = ::SetConsoleCtrlHandler(removeTemporariesAndEnd, TRUE) != 0;
    }
}

bool beginReplacement() {
    int ended = 0;  // the handler's thread ends the process, not this one
    return replacements.begin(ended);
}

void endReplacement() { replacements.end(); }

std::vector<std::string> processArguments(int argc, char* argv[]) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // If the command line cannot be split, the arguments given to main are the fallback; otherwise
    // argc and argv are ignored.
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int index = 0; index < count; ++index) {
        arguments.push_back(toUtf8(wide[index], static_cast<int>(std::wcslen(wide[index]))));
    }
    ::LocalFree(wide);
    return arguments;
}

Status writeStandardStream(StandardStream stream, const char* bytes, std::size_t count) {
    // The C runtime's descriptors 1 and 2 are in text mode, so each "\n"
    // reaches a console, pipe or file as "\r\n".
    const int fd = descriptorOf(stream);
    while (count != 0) {
        const int written = ::_write(fd, bytes, static_cast<unsigned>(std::min(count, std::size_t{1} << 20)));
        if (written < 0) {
            return Status::failure(std::strerror(errno));
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return {};
}

bool isTerminal(StandardStream stream) { return ::_isatty(descriptorOf(stream)) != 0; }

}  // namespace luminex
