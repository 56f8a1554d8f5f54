/*
 * Turns one fuzz input into three files and a command line, runs the importer on them in-process,
 * then empties the folder and passes the status on. The bytes after the first are cut at the two
 * separators, in a fixed order, into export, roles and concentrations. All three files are written
 * whatever the options byte holds; its bits decide only which of the side files the command line
 * names.
 */
#include "fuzz/import_fuzz_input.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/import_program.h"
#include "input_files.h"

namespace luminex::fuzzing {

namespace {

// The part of `rest` before `separator`; `rest` keeps what follows it, or
// nothing when there is no separator.
std::string_view takeUntil(std::string_view& rest, std::string_view separator) {
    const std::size_t at = rest.find(separator);
    const std::string_view part = rest.substr(0, at);
    // The test for npos is needed because adding to it wraps round: with a 17-character separator
    // the sum is 16, so the rest would restart inside the part just taken, or substr would throw.
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + separator.size());
    return part;
}

}  // namespace

int runImportFuzzInput(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t options = size > 0 ? data[0] : 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // On an empty view substr(1) would throw, so an input of no bytes keeps its empty view and
    // runs with options 0.
    rest = size > 0 ? rest.substr(1) : rest;
    const std::string_view exported = takeUntil(rest, kRolesSeparator);
    const std::string_view roles = takeUntil(rest, kConcentrationsSeparator);
    const std::string_view concentrations = rest;
    writeInputFile(folder, "export.csv", exported);
    writeInputFile(folder, "roles.txt", roles);
    writeInputFile(folder, "concentrations.txt", concentrations);

    std::vector<std::string> arguments{"luminex-prep-import", "-o", folder, inputPath(folder, "export.csv")};
    // The bits are independent: 5, which is 1 + 4, adds the statistic and the roles file and
    // nothing else.
    if ((options & 1) != 0) {
        arguments.insert(arguments.end(), {"--statistic", "Net MFI"});
    }
    if ((options & 2) != 0) {
        arguments.emplace_back("--separator=;");
    }
    if ((options & 4) != 0) {
        arguments.insert(arguments.end(), {"-r", inputPath(folder, "roles.txt")});
    }
    if ((options & 8) != 0) {
        arguments.insert(arguments.end(), {"-c", inputPath(folder, "concentrations.txt")});
    }
    if ((options & 16) != 0) {
        arguments.emplace_back("--force");
    }
    std::ostream discarded(nullptr);
    Console console{discarded, discarded};
    const int status = luminexPrepImportMain(arguments, console);
    removeEverythingIn(folder);
    return status;
}

}  // namespace luminex::fuzzing
