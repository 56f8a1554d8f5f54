/*
 * Turns one fuzz input into a whole conversion: a three-byte prefix chooses the command line and
 * the bytes after it become the two input files. Both files are written before luminexPrepMain
 * runs, and the settings name them by their paths in the folder. The folder is emptied once the
 * status is known, so the next input doesn't meet this one's files.
 */
#include "fuzz/fuzz_input.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/convert_program.h"
#include "input_files.h"

namespace luminex::fuzzing {

namespace {

std::vector<std::string> commandLineFor(std::uint8_t selector, std::string_view optionBytes, const std::string& fi,
                                        const std::string& expConc) {
    // The remainder gives every byte value a command line: 6 gives 2, the case built from the
    // option bytes. An input of one or two bytes has no option bytes, so that case then passes a
    // lone "-".
    switch (selector % 4) {
        case 1:
            return {"luminex-prep", "-f", fi, "-e" + expConc, "-b", "6"};
        case 2:
            return {"luminex-prep", "-" + std::string(optionBytes), fi};
        case 3:
            return {"luminex-prep", "--", "-v"};
        default:
            return {"luminex-prep"};
    }
}

}  // namespace

int runFuzzInput(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kPrefix = 3;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view files = size >= kPrefix ? input.substr(kPrefix) : std::string_view();
    // Without a separator the split is npos, so fi.txt takes all the file bytes and exp_conc.txt
    // is written empty.
    const std::size_t split = files.find(kFileSeparator);
    const std::string_view fi = files.substr(0, split);
    const std::string_view expConc = split == std::string_view::npos
                                         ? std::string_view()
                                         : files.substr(split + std::string_view(kFileSeparator).size());
    writeInputFile(folder, "fi.txt", fi);
    writeInputFile(folder, "exp_conc.txt", expConc);

    RunSettings settings;
    settings.fiFileName = inputPath(folder, "fi.txt");
    settings.expConcFileName = inputPath(folder, "exp_conc.txt");
    settings.outputFolder = folder;
    const std::vector<std::string> arguments =
        commandLineFor(size > 0 ? data[0] : 0, size >= kPrefix ? input.substr(1, 2) : std::string_view(),
                       settings.fiFileName, settings.expConcFileName);
    // A stream without a buffer drops whatever is written to it.
    std::ostream discarded(nullptr);
    Console console{discarded, discarded};
    const int status = luminexPrepMain(arguments, settings, console);
    removeEverythingIn(folder);
    return status;
}

}  // namespace luminex::fuzzing
