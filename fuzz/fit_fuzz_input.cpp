#include "fuzz/fit_fuzz_input.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/fit_program.h"
#include "input_files.h"
#include "report/console.h"

namespace luminex::fuzzing {

namespace {

// The input files in the order of their parts.
constexpr const char* kParts[] = {"A_calibration.txt", "A_target.txt", "dilutions.txt", "given_curves.txt", "fi.txt",
                                  "counts.txt",        "controls.txt"};

// The next part of `rest`, which keeps what follows its separator.
std::string_view nextPart(std::string_view& rest) {
    const std::size_t at = rest.find(kFitPartSeparator);
    const std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view()
                                        : rest.substr(at + std::string_view(kFitPartSeparator).size());
    return part;
}

// Whether an extra argument leaves the fit's folder as it is: an option
// that names a folder or a file (-d, -o, --directory, --output-dir,
// --dilutions, --curves, --fi, --counts, --controls, or any prefix of
// them that getopt would take for one) is dropped, so that fuzzing reads
// and writes nothing outside the private folder.
bool staysInTheFolder(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') {
        return true;
    }
    if (argument[1] != '-') {
        return argument.find_first_of("do") == std::string_view::npos;
    }
    const std::string_view name = argument.substr(2, argument.find('=') - 2);
    if (name.empty()) {
        return true;
    }
    for (const std::string_view takesAPath :
         {"directory", "output-dir", "dilutions", "curves", "fi", "counts", "controls"}) {
        if (takesAPath.substr(0, name.size()) == name) {
            return false;
        }
    }
    return true;
}

}  // namespace

int runFitFuzzInput(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t options = size > 0 ? data[0] : 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    rest = size > 0 ? rest.substr(1) : rest;
    for (const char* name : kParts) {
        const std::string_view part = nextPart(rest);
        // An absent part is an absent file: the fit then meets a folder
        // without it, as it does without dilutions.txt.
        if (!part.empty()) {
            writeInputFile(folder, name, part);
        }
    }
    std::vector<std::string> extra;
    for (std::string_view lines = rest; !lines.empty();) {
        const std::size_t end = lines.find('\n');
        if (staysInTheFolder(lines.substr(0, end))) {
            extra.emplace_back(lines.substr(0, end));
        }
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }

    std::vector<std::string> arguments{"luminex-prep-fit"};
    if ((options & 64) != 0) {
        arguments.insert(arguments.end(), extra.begin(), extra.end());
    }
    arguments.insert(arguments.end(), {"-d", folder, "-o", folder});
    if ((options & 1) != 0) {
        arguments.emplace_back("--model=4pl");
    }
    if ((options & 2) != 0) {
        arguments.emplace_back("--weights=none");
    }
    if ((options & 4) != 0) {
        arguments.emplace_back("--dilutions=" + inputPath(folder, "dilutions.txt"));
    }
    if ((options & 8) != 0) {
        arguments.emplace_back("--curves=" + inputPath(folder, "given_curves.txt"));
    }
    if ((options & 32) != 0) {
        arguments.emplace_back("--qc-status=0");
    }
    if ((options & 128) != 0) {
        arguments.insert(arguments.end(),
                         {"--fi", inputPath(folder, "fi.txt"), "--counts", inputPath(folder, "counts.txt"),
                          "--controls", inputPath(folder, "controls.txt")});
    }
    if ((options & 64) == 0) {
        arguments.insert(arguments.end(), extra.begin(), extra.end());
    }
    if ((options & 16) != 0) {
        arguments.emplace_back("A");
    }
    std::ostream discarded(nullptr);
    Console console{discarded, discarded};
    const int status = luminexPrepFitMain(arguments, console);
    removeEverythingIn(folder);
    return status;
}

}  // namespace luminex::fuzzing
