#ifndef LUMINEX_PREP_PLATFORM_SYSTEM_CALLS_H
#define LUMINEX_PREP_PLATFORM_SYSTEM_CALLS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

// What each system's source (env-posix.cpp, env-win32.cpp) gives the
// system's file system, which system_file_system.cpp builds from them once
// for every system. Each is the FileSystem operation of the same name (see
// env.h for the contracts); this header is the platform's own, included by
// nothing outside it.
namespace luminex::system_calls {

SystemStatus openForReading(const std::string& name, FileHandle& file);
std::uint64_t sizeHint(FileHandle file);
SystemStatus readSome(FileHandle file, char* into, std::size_t room, std::size_t& count);
SystemStatus checkOutputName(const std::string& folder, const std::string& name);
// A new temporary file in `folder`, recorded for removal on an ending
// signal before it exists. The caller holds the replacement window.
SystemStatus createTemporaryFile(const std::string& folder, FileHandle& file, std::string& path);
SystemStatus writeFile(FileHandle file, const char* bytes, std::size_t count);
SystemStatus keepPermissions(FileHandle file, const std::string& like);
SystemStatus syncFile(FileHandle file);
SystemStatus syncFolder(const std::string& folder);
SystemStatus closeFile(FileHandle file);
SystemStatus replaceFile(const std::string& from, const std::string& to);
SystemStatus removeFile(const std::string& path);
bool exists(const std::string& path);
SystemStatus listFolder(const std::string& folder, std::vector<std::string>& names);
bool sameFile(const std::string& first, const std::string& second);
bool processMayBeRunning(std::uint64_t processId);
SystemStatus createFolder(const std::string& path);

}  // namespace luminex::system_calls

#endif
