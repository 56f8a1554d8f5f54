#include "cli/option_scan.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <new>

#include "cli/getopt.h"
#include "cli/help_texts.h"
#include "run/run.h"

namespace luminex {

namespace {

constexpr const char* kOptionString = "hf:e:b:v";

const char* programNameOf(int argc, char* argv[]) {
    return argc > 0 && argv[0] != nullptr ? argv[0] : "luminex-prep";
}

// atoi's reading of a number (leading blanks, a sign, digits, anything after
// ignored, no digits gives 0) without its undefined behaviour on overflow:
// out-of-range values saturate.
int integerValueOf(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace

OptionScanResult scanOptions(int argc, char* argv[], RunSettings& settings, Console& console) {
    const char* programName = programNameOf(argc, argv);
    resetOptionScanner();
    for (;;) {
        const int option = getopt(argc, argv, kOptionString, console.err);
        switch (option) {
            case -1:
                return {true, 0};
            case 'f':
                settings.fiFileName = optarg;
                break;
            case 'e':
                settings.expConcFileName = optarg;
                break;
            case 'b':
                settings.linesBeforeHeader = integerValueOf(optarg);
                break;
            case 'v':
                printVersion(console.out);
                return {false, 0};
            case '?':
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

int luminexPrepMain(int argc, char* argv[], Console& console) {
    int status = kRunRefusedInput;
    try {
        RunSettings settings;
        const OptionScanResult scan = scanOptions(argc, argv, settings, console);
        status = scan.exitStatus;
        if (scan.startRun) {
            status = runConversion(settings, programNameOf(argc, argv), console);
        }
    } catch (const std::bad_alloc&) {
        // A study too large for the machine: the run's tables are released
        // by now, so there is memory again to say what happened.
        console.out << "*******ERROR: out of memory, please check......." << '\n';
        status = kRunRefusedInput;
    }
    console.out.flush();
    console.err.flush();
    return status;
}

}  // namespace luminex
