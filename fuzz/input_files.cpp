/*
 * Builds, fills and clears the files of one fuzz run, each path being made by inputPath from the
 * caller's folder.
 */
#include "input_files.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <system_error>

namespace luminex::fuzzing {

std::string inputPath(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

void writeInputFile(const std::string& folder, const char* name, std::string_view bytes) {
    // Binary mode keeps line ends as the fuzz bytes have them, and truncation drops what a longer
    // earlier file held.
    std::ofstream file(inputPath(folder, name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void removeEverythingIn(const std::string& folder) {
    std::error_code ignored;
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace luminex::fuzzing
