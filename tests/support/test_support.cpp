/*
 * Gives tests their surroundings and their readable values: scratch folders, whole-file reads and
 * writes, an in-process run of the program, and tables built from lines of text. The two directory
 * classes undo their work in their destructors, so a test that leaves early still cleans up.
 * Helpers that cannot do their work throw, which ends the test there rather than letting it go on
 * with wrong data.
 */
#include "support/test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>

#include "cli/convert_program.h"
#include "tables/table_parser.h"

namespace luminex::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("luminex-prep-test-" + std::to_string(random()));
        // False means the name was already taken; another number is then tried, so a directory
        // that exists is never adopted and later deleted.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away the folder's permissions, which would stop the removal. Errors go
    // to `ignored` because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

WorkingDirectory::WorkingDirectory(const fs::path& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    // Declared after a TempDir, this object is destroyed first, so the process has left the folder
    // before it is removed.
    fs::current_path(previous_, ignored);
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> entriesOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order, so comparisons need the sort.
    std::sort(names.begin(), names.end());
    return names;
}

ProgramRun runProgram(const std::vector<std::string>& arguments, const FileSystem& files) {
    std::vector<std::string> commandLine{"luminex-prep"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    const int status = luminexPrepMain(commandLine, console, files);
    return {status, out.str(), err.str()};
}

Table tableOf(const std::vector<std::string>& lines) {
    auto bytes = std::make_shared<ByteBuffer>();
    bytes->append("preamble\n\n");
    for (const std::string& line : lines) {
        bytes->append(line);
        bytes->append('\n');
    }
    Table first;
    Table second;
    parseTables("test", bytes, first, second);
    // Fewer rows than lines means some line was not taken as a row; throwing keeps a test from
    // running on a shorter table.
    if (first.rows() != lines.size()) {
        throw std::logic_error("tableOf: a blank line cannot be a row");
    }
    return first;
}

std::string testNameOf(std::string_view text) {
    std::string name;
    for (const char c : text) {
        // Plain ASCII ranges do not depend on the locale. Different texts can give one name:
        // "1-2s" and "1_2s" both become "1_2s".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += plain ? c : '_';
    }
    return name.empty() ? "none" : name;
}

std::vector<std::string> fieldsOf(const Row& row) {
    std::vector<std::string> fields;
    row.forEachField([&](std::string_view field) { fields.emplace_back(field); });
    return fields;
}

std::string mergedCell(const MergedTable& table, std::size_t row, std::size_t column) {
    std::string joined;
    bool first = true;
    table.forEachWell(row, [&](RowIndex well) {
        // A flag, not joined.empty(), decides on the tab, since the first cell may be empty: ""
        // and "5" must give a tab and then "5".
        joined += first ? "" : "\t";
        joined += table.wells()[well].field(column);
        first = false;
    });
    return joined;
}

}  // namespace luminex::testing
