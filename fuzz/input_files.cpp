#include "input_files.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <system_error>

namespace luminex::fuzzing {

void writeInputFile(const char* name, std::string_view bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void removeEverythingHere() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace luminex::fuzzing
