// Every seed of the fuzz corpora, and every input that once crashed a fuzzer
// (fuzz/regressions, fuzz/import-regressions, fuzz/fit-regressions), runs
// through the in-process conversion, import or fit in each build of the
// suite, the sanitizer build included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/fit_fuzz_input.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/import_fuzz_input.h"
#include "report/exit_status.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

template <typename Run>
void replay(std::initializer_list<const char*> subfolders, Run run) {
    TempDir folder;
    int replayed = 0;
    for (const char* subfolder : subfolders) {
        const fs::path inputs = fs::path(LUMINEX_PREP_FUZZ_FOLDER) / subfolder;
        if (!fs::exists(inputs)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(inputs)) {
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = readFile(entry.path());
            const int status =
                run(folder.path().string(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            EXPECT_TRUE(isDocumentedExitCode(status)) << status;
            EXPECT_TRUE(fs::is_empty(folder.path()));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

TEST(FuzzCorpus, EveryConversionInputEndsWithADocumentedStatus) {
    replay({"corpus", "regressions"}, fuzzing::runFuzzInput);
}

// An import that ends in 0 or 2 also wrote tables the converter reads, with
// no two sample names sharing an ID unwarned (runImportFuzzInput checks
// both); the workbook fuzzer's seeds are imports too, and the conversion
// corpus, taken as imports, is one more source of odd inputs for that.
TEST(FuzzCorpus, EveryImportInputEndsWithADocumentedStatus) {
    replay({"import-corpus", "import-regressions", "workbook-corpus", "corpus"}, fuzzing::runImportFuzzInput);
}

TEST(FuzzCorpus, EveryFitInputEndsWithADocumentedStatus) {
    replay({"fit-corpus", "fit-regressions"}, fuzzing::runFitFuzzInput);
}

}  // namespace
}  // namespace luminex::testing
