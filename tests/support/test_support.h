#ifndef LUMINEX_PREP_TESTS_SUPPORT_TEST_SUPPORT_H
#define LUMINEX_PREP_TESTS_SUPPORT_TEST_SUPPORT_H

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "convert/assay/merged_table.h"
#include "platform/env.h"
#include "report/console.h"
#include "report/reporter.h"
#include "tables/table.h"

namespace luminex::testing {

// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Makes `directory` the current directory until the object goes.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& directory);
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory();

private:
    std::filesystem::path previous_;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);
// Names of the entries directly in `directory`, sorted.
std::vector<std::string> entriesOf(const std::filesystem::path& directory);

// A console that keeps what was printed, and a reporter on it named
// "luminex-prep".
struct CapturedConsole {
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    Reporter report{console, "luminex-prep"};
};

// The whole program run in-process in the current directory, argument 0
// being "luminex-prep".
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};
ProgramRun runProgram(const std::vector<std::string>& arguments, const FileSystem& files = systemFileSystem());

// A table whose rows are the given lines, read from a file named "test"
// as the reader reads a table. REQUIRES: no line is blank.
Table tableOf(const std::vector<std::string>& lines);

// `text` as a test name: letters and digits kept, everything else "_".
std::string testNameOf(std::string_view text);

// The fields of `row` as strings, for readable comparisons.
std::vector<std::string> fieldsOf(const Row& row);

// Cell `column` of merged row `row` as the writers write it: the wells'
// cells joined by tabs.
std::string mergedCell(const MergedTable& table, std::size_t row, std::size_t column);

}  // namespace luminex::testing

#endif
