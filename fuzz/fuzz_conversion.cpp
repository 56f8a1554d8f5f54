// libFuzzer entry: every input is a whole conversion run in a private folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"

namespace {

int privateFolder = -1;
int startFolder = -1;
std::string privateFolderName;

// Each input's files are removed after its run, so the folder is empty when
// the fuzzer exits.
void removePrivateFolder() { ::rmdir(privateFolderName.c_str()); }

void enter(int folder) {
    if (::fchdir(folder) != 0) {
        std::perror("luminex-prep fuzz: fchdir");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (std::filesystem::temp_directory_path() / "luminex-prep-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("luminex-prep fuzz: mkdtemp");
        std::abort();
    }
    privateFolderName = folder;
    std::atexit(removePrivateFolder);
    privateFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (privateFolder < 0 || startFolder < 0) {
        std::perror("luminex-prep fuzz: open folder");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The run works in the current directory; libFuzzer's own paths (corpus,
    // artifacts) are relative to the folder it was started in.
    enter(privateFolder);
    const int status = luminex::fuzzing::runFuzzInput(data, size);
    enter(startFolder);
    // The run only ever ends with one of its documented statuses.
    if (status != 0 && status != 1 && status != 2 && status != -1) {
        std::fprintf(stderr, "unexpected exit status %d\n", status);
        std::abort();
    }
    return 0;
}
