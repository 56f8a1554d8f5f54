/*
 * Creates a uniquely named temporary folder, keeps its path for the life of the process and
 * registers an exit handler that removes it.
 */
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

}  // namespace

const std::string& makePrivateFolder(const char* prefix) {
    // mkdtemp overwrites the six X's in place, so it needs this writable copy.
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    privateFolderName = folder;
    std::atexit(removePrivateFolder);
    return privateFolderName;
}

}  // namespace luminex::fuzzing
