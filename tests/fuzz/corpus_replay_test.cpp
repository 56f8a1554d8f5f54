// Every seed of the fuzz corpus, and every input that once crashed the
// fuzzer (fuzz/regressions), runs through the in-process conversion in each
// build of the suite, the sanitizer build included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryInputEndsWithADocumentedStatus) {
    TempDir folder;
    WorkingDirectory inFolder(folder.path());
    int replayed = 0;
    for (const char* subfolder : {"corpus", "regressions"}) {
        const fs::path inputs = fs::path(LUMINEX_PREP_FUZZ_FOLDER) / subfolder;
        if (!fs::exists(inputs)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(inputs)) {
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = readFile(entry.path());
            const int status = fuzzing::runFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            EXPECT_TRUE(status == 0 || status == 1 || status == 2 || status == -1) << status;
            EXPECT_TRUE(fs::is_empty(folder.path()));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace luminex::testing
