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

Status openForReading(const std::string& name, FileHandle& file);
std::uint64_t sizeHint(FileHandle file);
Status readSome(FileHandle file, char* into, std::size_t room, std::size_t& count);
Status checkOutputName(const std::string& folder, const std::string& name);
// A new temporary file in `folder`, recorded for removal on an ending
// signal before it exists. The caller holds the replacement window.
Status createTemporaryFile(const std::string& folder, FileHandle& file, std::string& path);
Status writeFile(FileHandle file, const char* bytes, std::size_t count);
Status keepPermissions(FileHandle file, const std::string& like);
Status syncFile(FileHandle file);
Status syncFolder(const std::string& folder);
Status closeFile(FileHandle file);
Status replaceFile(const std::string& from, const std::string& to);
Status removeFile(const std::string& path);
bool exists(const std::string& path);
Status listFolder(const std::string& folder, std::vector<std::string>& names);
bool sameFile(const std::string& first, const std::string& second);
bool processMayBeRunning(std::uint64_t processId);
Status createFolder(const std::string& path);
Status removeFolder(const std::string& path);

}  // namespace luminex::system_calls

#endif
