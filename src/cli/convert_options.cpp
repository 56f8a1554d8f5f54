/*
 * Turns the converter's command line into run settings, or into a printed text and an exit status.
 * Each turn of the loop first looks for a whole-word help or version request, then takes one
 * option letter from getopt and stores its value or ends the scan. Values stored before a later
 * argument ends the scan stay in the caller's settings.
 */
#include "cli/convert_options.h"

#include <cctype>
#include <cstring>

#include "cli/convert_help_texts.h"
#include "cli/getopt.h"
#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

// A colon marks the letter before it as taking a value: f, e and b do, h and v do not.
constexpr const char* kOptionString = "hf:e:b:v";

}  // namespace

OptionScanResult scanOptions(const std::vector<std::string>& arguments, RunSettings& settings, Console& console) {
    // The scanner keeps the POSIX interface, which takes mutable C strings.
    std::vector<std::string> storage = arguments;
    // These pointers lead into the strings of `storage`, which must therefore neither grow nor
    // change while the scan runs.
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());
    const char* programName = argc > 0 ? argv[0] : "luminex-prep";

    // An earlier scan may have stopped in the middle of a group such as -hv, and its position
    // would carry over into this one.
    resetOptionScanner();
    for (;;) {
        // "--help" and "--version" count where a whole option argument may
        // stand, as in every GNU tool; any other "--word" stays unknown.
        if (atArgumentStart() && optind < argc) {
            if (std::strcmp(argv[optind], "--help") == 0) {
                printUsage(console.out, programName);
                return {false, 0};
            }
            if (std::strcmp(argv[optind], "--version") == 0) {
                printVersion(console.out);
                return {false, 0};
            }
        }
        const int option = getopt(argc, argv.data(), kOptionString, console.err);
        switch (option) {
            case -1:
                // getopt also gives -1 at the first argument that is not an option, so anything
                // left from optind on is an operand, which this program does not take.
                if (optind < argc) {
                    // A file name given without -f or -e would otherwise be
                    // ignored, and whatever fi.txt lies here converted.
                    console.out << "Unexpected argument \"" << argv[optind] << "\"" << '\n';
                    Reporter(console, programName)
                        .explain("unexpected argument " + quoted(argv[optind]) +
                                 ": name the FI file with -f and the expected concentration file with -e");
                    printUsage(console.out, programName);
                    return {false, 1};
                }
                return {true, 0};
            case 'f':
                settings.fiFileName = optarg;
                break;
            case 'e':
                settings.expConcFileName = optarg;
                break;
            case 'b':
                settings.linesBeforeHeader = leadingInteger(optarg);
                break;
            case 'v':
                printVersion(console.out);
                return {false, 0};
            case 'h':
                printUsage(console.out, programName);
                // The short form ends with status 1, whereas --help above ends with 0.
                return {false, 1};
            case '?':
                // getopt keeps optopt as an unsigned byte, which isprint needs: a negative char
                // would be undefined behaviour.
                if (std::isprint(optopt) != 0) {
                    console.out << "Unknown option " << static_cast<char>(optopt) << '\n';
                } else {
                    console.out << "Unknown option character" << '\n';
                }
                printUsage(console.out, programName);
                return {false, 1};
            default:
                printUsage(console.out, programName);
                return {false, 1};
        }
    }
}

}  // namespace luminex
