#include "fuzz/import_fuzz_input.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_program.h"

namespace luminex::fuzzing {

namespace {

void writeBytes(const char* name, std::string_view bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The part of `rest` before `separator`; `rest` keeps what follows it, or
// nothing when there is no separator.
std::string_view takeUntil(std::string_view& rest, std::string_view separator) {
    const std::size_t at = rest.find(separator);
    const std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + separator.size());
    return part;
}

void removeEverythingHere() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace

int runImportFuzzInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t options = size > 0 ? data[0] : 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    rest = size > 0 ? rest.substr(1) : rest;
    const std::string_view exported = takeUntil(rest, kRolesSeparator);
    const std::string_view roles = takeUntil(rest, kConcentrationsSeparator);
    const std::string_view concentrations = rest;
    writeBytes("export.csv", exported);
    writeBytes("roles.txt", roles);
    writeBytes("concentrations.txt", concentrations);

    std::vector<std::string> arguments{"luminex-prep-import", "export.csv"};
    if ((options & 1) != 0) {
        arguments.insert(arguments.end(), {"--statistic", "Net MFI"});
    }
    if ((options & 2) != 0) {
        arguments.emplace_back("--separator=;");
    }
    if ((options & 4) != 0) {
        arguments.insert(arguments.end(), {"-r", "roles.txt"});
    }
    if ((options & 8) != 0) {
        arguments.insert(arguments.end(), {"-c", "concentrations.txt"});
    }
    if ((options & 16) != 0) {
        arguments.emplace_back("--force");
    }
    std::ostream discarded(nullptr);
    Console console{discarded, discarded};
    const int status = luminexPrepImportMain(arguments, console);
    removeEverythingHere();
    return status;
}

}  // namespace luminex::fuzzing
