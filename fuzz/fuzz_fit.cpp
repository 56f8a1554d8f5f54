// libFuzzer entry: every input is a whole fit in a private folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fit_fuzz_input.h"
#include "fuzz_folder.h"
#include "report/exit_status.h"

namespace {

const std::string* folder = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = &luminex::fuzzing::makePrivateFolder("luminex-prep-fit-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int status = luminex::fuzzing::runFitFuzzInput(*folder, data, size);
    // The fit only ever ends with one of its documented statuses.
    if (!luminex::isDocumentedExitCode(status)) {
        std::fprintf(stderr, "unexpected exit status %d\n", status);
        std::abort();
    }
    return 0;
}
