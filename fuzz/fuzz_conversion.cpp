// libFuzzer entry: every input is a whole conversion run in a private folder.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    luminex::fuzzing::makePrivateFolder("luminex-prep-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    luminex::fuzzing::enterPrivateFolder();
    const int status = luminex::fuzzing::runFuzzInput(data, size);
    luminex::fuzzing::leavePrivateFolder();
    // The run only ever ends with one of its documented statuses.
    if (status != 0 && status != 1 && status != 2 && status != -1) {
        std::fprintf(stderr, "unexpected exit status %d\n", status);
        std::abort();
    }
    return 0;
}
