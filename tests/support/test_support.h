#ifndef LUMINEX_PREP_TESTS_SUPPORT_TEST_SUPPORT_H
#define LUMINEX_PREP_TESTS_SUPPORT_TEST_SUPPORT_H

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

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
// Names of the regular files and folders directly in `directory`, sorted.
std::vector<std::string> entriesOf(const std::filesystem::path& directory);

// A table whose rows are the given lines, split at tabs as the reader
// splits them (no trimming).
Table tableOf(const std::vector<std::string>& lines);

// The fields of `row` as strings, for readable comparisons.
std::vector<std::string> fieldsOf(const Row& row);

}  // namespace luminex::testing

#endif
