/*
 * Runs the import on one fuzz input and then checks its result by feeding the tables to the
 * converter. The input's first byte chooses the options and the rest is cut into an export, roles
 * and concentrations, which are written to the folder before the import starts. If the import ends
 * in 0 or 2, its fi.txt is searched for IDs shared between sample names, and the converter must
 * then accept both tables. A failed check replaces the import's status with kImportPropertyBroken.
 * Both programs work in the same folder, which is emptied last.
 */
#include "fuzz/import_fuzz_input.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/convert_program.h"
#include "cli/import_program.h"
#include "input_files.h"
#include "run/convert_settings.h"

namespace luminex::fuzzing {

namespace {

// The part of `rest` before `separator`; `rest` keeps what follows it, or
// nothing when there is no separator.
std::string_view takeUntil(std::string_view& rest, std::string_view separator) {
    // When the separator is missing, npos makes the first substr return all of the rest. For
    // "a\tb\tc" and a tab, the result is "a" and "b\tc" is kept for the next call.
    const std::size_t at = rest.find(separator);
    const std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + separator.size());
    return part;
}

std::string contentsOf(const std::string& path) {
    // Binary mode keeps CR bytes, which trimmed() removes later; a file that can't be opened reads
    // as empty and so yields no shared IDs.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A line as the converter sees it: without its trailing spaces, tabs and CR.
std::string_view trimmed(std::string_view line) {
    const std::size_t end = line.find_last_not_of(" \t\r");
    return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

// The IDs of table 1 of an FI file that more than one sample name has.
std::vector<std::string> sharedIds(const std::string& fi) {
    std::map<std::string, std::set<std::string>> namesById;
    std::string_view rest(fi);
    // Counts runs of blank lines, not single ones: rows are recorded only while it is 1, after the
    // first run, and the second run ends the loop. With lines "a", "", "", "h", "1\tx", "1\ty",
    // "", the two blanks count once, "h" is skipped as the header, and ID "1" gets the names x and
    // y.
    int separators = 0;
    bool inBlank = false;
    bool header = false;
    while (!rest.empty() && separators < 2) {
        const std::string_view line = trimmed(takeUntil(rest, "\n"));
        if (line.empty()) {
            separators += inBlank ? 0 : 1;
            inBlank = true;
            header = true;
            continue;
        }
        inBlank = false;
        if (separators == 1 && !header) {
            std::string_view fields = line;
            const std::string id(takeUntil(fields, "\t"));
            // A set keeps equal names once, so replicate wells of one sample don't make its ID
            // look shared.
            namesById[id].insert(std::string(takeUntil(fields, "\t")));
        }
        header = false;
    }
    std::vector<std::string> shared;
    for (const auto& [id, names] : namesById) {
        if (names.size() > 1) {
            shared.push_back(id);
        }
    }
    return shared;
}

// What joins the two programs: tables the import wrote (status 0 or 2) are
// tables the converter reads, and no two sample names in them share an ID
// unless a warning said so. Empty when that holds.
std::string brokenProperty(const std::string& folder, const std::string& importErrors) {
    for (const std::string& id : sharedIds(contentsOf(inputPath(folder, "fi.txt")))) {
        // The match relies on the exact wording of the import's warning: if that text changes,
        // this search must change with it, or a shared ID that was properly warned about counts as
        // broken.
        if (importErrors.find("both have the ID \"" + id + "\"") == std::string::npos) {
            return "two sample names share the ID \"" + id + "\" without a warning";
        }
    }
    std::ostream discarded(nullptr);
    // The converter's messages are kept, unlike its normal output, so that a refusal can be
    // reported with its reason.
    std::ostringstream errors;
    Console console{discarded, errors};
    RunSettings settings;
    settings.fiFileName = inputPath(folder, "fi.txt");
    settings.expConcFileName = inputPath(folder, "exp_conc.txt");
    settings.outputFolder = folder;
    const int converted = luminexPrepMain({"luminex-prep"}, settings, console);
    if (converted == 1 || converted == 255) {
        return "the converter refused the tables (status " + std::to_string(converted) + "): " + errors.str();
    }
    return {};
}

}  // namespace

int runImportFuzzInput(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t options = size > 0 ? data[0] : 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    rest = size > 0 ? rest.substr(1) : rest;
    // The order of the cuts matters: without kRolesSeparator the export takes everything, a later
    // kConcentrationsSeparator included, and both side files are empty.
    const std::string_view exported = takeUntil(rest, kRolesSeparator);
    const std::string_view roles = takeUntil(rest, kConcentrationsSeparator);
    const std::string_view concentrations = rest;
    writeInputFile(folder, "export.csv", exported);
    writeInputFile(folder, "roles.txt", roles);
    writeInputFile(folder, "concentrations.txt", concentrations);

    // The side files are written in any case, but the import is told of them only when their bit
    // is set. An options byte of 9 (8 + 1) gives "Net MFI" and the concentrations file, and leaves
    // roles.txt unnamed.
    std::vector<std::string> arguments{"luminex-prep-import", "-o", folder, inputPath(folder, "export.csv")};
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
    if ((options & 32) != 0) {
        arguments.emplace_back("--decimal-comma");
    }
    if ((options & 64) != 0) {
        arguments.emplace_back("--reporter=RP2");
    }
    // With bit 0 set as well, --statistic is passed twice, "Net MFI" first.
    if ((options & 128) != 0) {
        arguments.insert(arguments.end(), {"--statistic", "FI - Bkgd"});
    }
    std::ostream discarded(nullptr);
    std::ostringstream errors;
    Console console{discarded, errors};
    int status = luminexPrepImportMain(arguments, console);
    // This has to come before the folder is emptied, since the check reads the tables from it.
    if (status == 0 || status == 2) {
        const std::string broken = brokenProperty(folder, errors.str());
        if (!broken.empty()) {
            std::fprintf(stderr, "import ended in %d, but %s\n", status, broken.c_str());
            status = kImportPropertyBroken;
        }
    }
    removeEverythingIn(folder);
    return status;
}

}  // namespace luminex::fuzzing
