#include "fuzz_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace luminex::fuzzing {

namespace {

int privateFolder = -1;
int startFolder = -1;
std::string privateFolderName;

void removePrivateFolder() { ::rmdir(privateFolderName.c_str()); }

void enter(int folder) {
    if (::fchdir(folder) != 0) {
        std::perror("fuzz: fchdir");
        std::abort();
    }
}

}  // namespace

void makePrivateFolder(const char* prefix) {
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    privateFolderName = folder;
    std::atexit(removePrivateFolder);
    privateFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (privateFolder < 0 || startFolder < 0) {
        std::perror("fuzz: open folder");
        std::abort();
    }
}

void enterPrivateFolder() { enter(privateFolder); }

void leavePrivateFolder() { enter(startFolder); }

}  // namespace luminex::fuzzing
