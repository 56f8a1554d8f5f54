/*
 * Puts the Windows file name rules ahead of another file system's own name check, and picks the
 * file system the programs use.
 */
#include "io/windows_name_rules.h"

#include "names/windows_file_names.h"

namespace luminex {

Status WindowsNameRules::checkOutputName(const std::string& folder, const std::string& name) const {
    // The target is asked only about names that pass.
    if (const auto refusal = windowsNameRefusal(name)) {
        return Status::failure(*refusal);
    }
    return target().checkOutputName(folder, name);
}

const FileSystem& programFileSystem() {
#ifdef _WIN32
    // Built once, at the first call.
    static const WindowsNameRules files(systemFileSystem());
    return files;
#else
    return systemFileSystem();
#endif
}

}  // namespace luminex
