/*
 * Scans option letters one per call, keeping its place in optind and characterPosition between
 * calls. A position of 1 means a new argument is due; a larger one means letters of a group are
 * still pending. Paths that use up an argument advance optind and set the position back to 1.
 */
#include "cli/getopt.h"

#include <cstring>

namespace luminex {

int optind = 1;
int opterr = 1;
int optopt = 0;
char* optarg = nullptr;

namespace {

// Position of the next option character inside argv[optind]; 1 is just after
// the minus sign. Grouped options such as -hv advance it within one argument.
int characterPosition = 1;

void diagnose(std::ostream& diagnostics, const char* programName, const char* text, char option) {
    if (opterr != 0) {
        diagnostics << programName << text << option << '\n';
    }
}

}  // namespace

bool atArgumentStart() { return characterPosition == 1; }

void resetOptionScanner() {
    optind = 1;
    opterr = 1;
    optopt = 0;
    optarg = nullptr;
    characterPosition = 1;
}

int getopt(int argc, char* const argv[], const char* optionString, std::ostream& diagnostics) {
    if (characterPosition == 1) {
        // A lone "-" counts as an operand and, like any operand, ends the scan without being
        // consumed.
        if (optind >= argc || argv[optind][0] != '-' || argv[optind][1] == '\0') {
            return -1;
        }
        if (std::strcmp(argv[optind], "--") == 0) {
            // "--" is consumed, so optind then points at the first operand.
            ++optind;
            return -1;
        }
    }

    char* const argument = argv[optind];
    const char option = argument[characterPosition];
    optopt = static_cast<unsigned char>(option);

    // A colon is only a marker in the option string, so strchr must not be allowed to find it as
    // an option.
    const char* known = option == ':' ? nullptr : std::strchr(optionString, option);
    if (known == nullptr) {
        diagnose(diagnostics, argv[0], ": illegal option -- ", option);
        // Only the bad letter is skipped; the rest of its group is scanned by later calls.
        ++characterPosition;
        if (argument[characterPosition] == '\0') {
            ++optind;
            characterPosition = 1;
        }
        return '?';
    }

    if (known[1] == ':') {
        // Whatever follows the letter is its value: "-ffi.txt" gives "fi.txt". Otherwise the next
        // argument is taken, even if it begins with a minus sign.
        if (argument[characterPosition + 1] != '\0') {
            optarg = argument + characterPosition + 1;
            ++optind;
        } else {
            ++optind;
            if (optind >= argc) {
                diagnose(diagnostics, argv[0], ": option requires an argument -- ", option);
                characterPosition = 1;
                return '?';
            }
            optarg = argv[optind];
            ++optind;
        }
        characterPosition = 1;
        return static_cast<unsigned char>(option);
    }

    // For "-hv" the first call moves the position from 1 to 2; the second reaches the end and
    // steps to the next argument.
    ++characterPosition;
    if (argument[characterPosition] == '\0') {
        characterPosition = 1;
        ++optind;
    }
    optarg = nullptr;
    return static_cast<unsigned char>(option);
}

}  // namespace luminex
