#include "support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <algorithm>

#include "tables/line_helpers.h"

namespace luminex::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "luminex-prep-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> entriesOf(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Table tableOf(const std::vector<std::string>& lines) {
    auto bytes = std::make_shared<ByteBuffer>();
    std::size_t total = 0;
    for (const std::string& line : lines) {
        total += line.size();
    }
    bytes->reserve(total + 1);
    std::vector<std::pair<std::size_t, std::size_t>> extents;
    for (const std::string& line : lines) {
        extents.emplace_back(bytes->size(), line.size());
        bytes->append(line.data(), line.size());
    }
    Table table;
    table.shareBytes(bytes);
    for (const auto& [offset, length] : extents) {
        const std::string_view text(bytes->data() + offset, length);
        table.append(Row(text.data(), text.size(), countFields(text, '\t')));
    }
    return table;
}

std::vector<std::string> fieldsOf(const Row& row) {
    std::vector<std::string> fields;
    row.forEachField([&](std::string_view field) { fields.emplace_back(field); });
    return fields;
}

}  // namespace luminex::testing
