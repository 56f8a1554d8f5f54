#ifndef LUMINEX_PREP_CONVERT_ASSAY_INPUT_FILES_KEPT_H
#define LUMINEX_PREP_CONVERT_ASSAY_INPUT_FILES_KEPT_H

#include <string>
#include <vector>

#include "platform/env.h"

namespace luminex {

// One input file of a run: its path as given, and how explanations call it.
struct RunInput {
    std::string path;
    std::string role;  // such as "the FI file"
};

// The file system of a run's writers, which must never replace one of the
// run's own input files (as `-f IL-6_target.txt` would, the analyte IL-6
// writing its target file over the FI file). checkOutputName() refuses an
// output name that is an input, saying which: the same file whatever the
// spelling or links, or, in the same folder, a name whose fileNameKey
// equals the input's, which is one file on Windows, a Mac or an exFAT
// stick. Everything else is the target's.
// REQUIRES: `target` outlives the wrapper. Safe to use from several threads
// at once when `target` is.
class InputKeepingFileSystem : public FileSystemWrapper {
public:
    InputKeepingFileSystem(const FileSystem& target, std::vector<RunInput> inputs);

    Status checkOutputName(const std::string& folder, const std::string& name) const override;

private:
    struct KeptInput {
        RunInput input;
        std::string folder;   // "." for the current directory
        std::string nameKey;  // fileNameKey of its last name
    };

    std::vector<KeptInput> inputs_;
};

}  // namespace luminex

#endif
