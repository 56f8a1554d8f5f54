#include "fuzz_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace luminex::fuzzing {

namespace {

std::string privateFolderName;

void removePrivateFolder() { ::rmdir(privateFolderName.c_str()); }

// Every run syncs its files to the disk before it replaces them; in memory
// (tmpfs) a sync costs nothing, so a fuzzer makes its runs there when it can.
std::filesystem::path folderForRuns() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK | X_OK) == 0) {
        return memory;
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

const std::string& makePrivateFolder(const char* prefix) {
    std::string folder = (folderForRuns() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    privateFolderName = folder;
    std::atexit(removePrivateFolder);
    return privateFolderName;
}

}  // namespace luminex::fuzzing
