#ifndef LUMINEX_PREP_IO_WINDOWS_NAME_RULES_H
#define LUMINEX_PREP_IO_WINDOWS_NAME_RULES_H

#include <string>

#include "platform/env.h"

namespace luminex {

// A file system that refuses, on top of `target`'s own checks, every
// output name a Windows folder cannot hold (see windowsNameRefusal): the
// Windows build checks its names so, and so does any build whose files end
// up on a Windows PC. REQUIRES: `target` outlives the object.
class WindowsNameRules : public FileSystemWrapper {
public:
    explicit WindowsNameRules(const FileSystem& target) : FileSystemWrapper(target) {}

    Status checkOutputName(const std::string& folder, const std::string& name) const override;
};

// The file system the programs' entries use: the operating system's, under
// the Windows name rules on Windows. Lives as long as the process.
const FileSystem& programFileSystem();

}  // namespace luminex

#endif
