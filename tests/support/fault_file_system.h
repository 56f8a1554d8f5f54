#ifndef LUMINEX_PREP_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H
#define LUMINEX_PREP_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H

#include <string>

#include "platform/env.h"

namespace luminex::testing {

// The output operations a run makes, each of which can be made to fail.
enum class FileOperation { CreateTemporary, Write, Close, Replace };

// The system's own file operations, except that the `nth` call (counting
// from 1) of `operation` made from now on fails with `reason`, as SQLite's
// test file system fails its Nth operation. A failed close still closes.
// The returned table stays valid, and keeps this setting, until the next
// call; tests run one at a time.
const FileSystem& failingFileSystem(FileOperation operation, int nth, std::string reason);

}  // namespace luminex::testing

#endif
