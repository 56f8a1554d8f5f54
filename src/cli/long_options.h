#ifndef LUMINEX_PREP_CLI_LONG_OPTIONS_H
#define LUMINEX_PREP_CLI_LONG_OPTIONS_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/console.h"

namespace luminex {

// One option of a program that takes GNU-style options. A second entry
// with the same long name gives it another short name.
struct LongOption {
    const char* longName;
    char shortName;  // 0: none
    bool takesValue;
};

// A table of options: `count` entries from `first`, which must outlive every
// scan that is given the table.
struct OptionTable {
    const LongOption* first;
    std::size_t count;

    const LongOption* begin() const { return first; }
    const LongOption* end() const { return first + count; }
    bool holds(const LongOption& option) const { return &option >= first && &option < first + count; }
};

template <std::size_t Count>
constexpr OptionTable optionTable(const LongOption (&options)[Count]) {
    return {options, Count};
}

enum class OptionOutcome { Continue, Help, Version, Error };

// What every program's option scanner shares: a usage error said on
// standard error with the way to the program's help. REQUIRES: `console`
// outlives the scanner.
class UsageErrors {
public:
    UsageErrors(Console& console, std::string programName) : console_(console), programName_(std::move(programName)) {}

    OptionOutcome usageError(const std::string& text) {
        console_.err << programName_ << ": " << text << '\n'
                     << "Try '" << programName_ << " --help' for more information.\n";
        return OptionOutcome::Error;
    }

private:
    Console& console_;
    std::string programName_;
};

// A program's scanner over the settings it fills: its apply() sets
// `settings_` from one option. REQUIRES: `settings` and `console` outlive
// the scanner.
template <typename Settings>
class SettingsScanner : public UsageErrors {
public:
    SettingsScanner(Settings& settings, Console& console, std::string programName)
        : UsageErrors(console, std::move(programName)), settings_(settings) {}

protected:
    Settings& settings_;
};

// Scans `arguments` (argument 0 the program's name) GNU-style: long options
// as --name=value or --name value, short ones grouped or with their value
// attached, operands anywhere, "--" ending the options. The options named
// "help" and "version" end the scan with Help and Version, as in every
// program; each other option goes to `scanner.apply(option, value)` (value
// empty for an option without one), each malformed one to
// `scanner.usageError(text)`; the scan stops at the first outcome other than
// Continue and returns it. Operands are appended to `operands`. A name is
// looked for in `tables` in their order: a program that also takes another
// program's options passes that program's table rather than a copy of it.
template <typename Scanner>
OptionOutcome scanLongOptions(const std::vector<std::string>& arguments, std::initializer_list<OptionTable> tables,
                              Scanner& scanner, std::vector<std::string>& operands) {
    const auto apply = [&](const LongOption& option, const std::string& value) {
        const std::string_view name = option.longName;
        return name == "help"      ? OptionOutcome::Help
               : name == "version" ? OptionOutcome::Version
                                   : scanner.apply(option, value);
    };
    const auto findLong = [&](const std::string& name) -> const LongOption* {
        for (const OptionTable& table : tables) {
            for (const LongOption& option : table) {
                if (name == option.longName) {
                    return &option;
                }
            }
        }
        return nullptr;
    };
    const auto findShort = [&](char name) -> const LongOption* {
        for (const OptionTable& table : tables) {
            for (const LongOption& option : table) {
                if (option.shortName != 0 && option.shortName == name) {
                    return &option;
                }
            }
        }
        return nullptr;
    };
    OptionOutcome outcome = OptionOutcome::Continue;
    bool optionsEnded = false;
    for (std::size_t at = 1; at < arguments.size() && outcome == OptionOutcome::Continue; ++at) {
        const std::string& argument = arguments[at];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument[1] == '-') {
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const LongOption* option = findLong(name);
            if (option == nullptr) {
                outcome = scanner.usageError("unrecognized option '--" + name + "'");
            } else if (!option->takesValue) {
                outcome = equals == std::string::npos ? apply(*option, "")
                                                      : scanner.usageError("option '--" + name + "' takes no value");
            } else if (equals != std::string::npos) {
                outcome = apply(*option, argument.substr(equals + 1));
            } else if (at + 1 < arguments.size()) {
                outcome = apply(*option, arguments[++at]);
            } else {
                outcome = scanner.usageError("option '--" + name + "' needs a value");
            }
        } else {
            for (std::size_t letter = 1; letter < argument.size() && outcome == OptionOutcome::Continue; ++letter) {
                const LongOption* option = findShort(argument[letter]);
                if (option == nullptr) {
                    outcome = scanner.usageError(std::string("unrecognized option '-") + argument[letter] + "'");
                } else if (!option->takesValue) {
                    outcome = apply(*option, "");
                } else if (letter + 1 < argument.size()) {
                    outcome = apply(*option, argument.substr(letter + 1));
                    break;
                } else if (at + 1 < arguments.size()) {
                    outcome = apply(*option, arguments[++at]);
                } else {
                    outcome = scanner.usageError(std::string("option '-") + argument[letter] + "' needs a value");
                }
            }
        }
    }
    return outcome;
}

// What a program does with its options once scanned: go on, or end with
// the status given (after its help or version text, or a usage error).
struct ProgramStart {
    bool goOn;
    int exitStatus;  // when !goOn
};

// scanLongOptions, with --help and --version answered by the program's own
// texts on console.out (`printHelp(out, programName)`, `printVersion(out)`)
// and status `done`, and a usage error ending in status `usage`.
template <typename Scanner, typename PrintHelp, typename PrintVersion>
ProgramStart scanProgramOptions(const std::vector<std::string>& arguments, std::initializer_list<OptionTable> tables,
                                Scanner& scanner, std::vector<std::string>& operands, Console& console,
                                const std::string& programName, PrintHelp printHelp, PrintVersion printVersion,
                                int done, int usage) {
    switch (scanLongOptions(arguments, tables, scanner, operands)) {
        case OptionOutcome::Help:
            printHelp(console.out, programName);
            return {false, done};
        case OptionOutcome::Version:
            printVersion(console.out);
            return {false, done};
        case OptionOutcome::Error:
            return {false, usage};
        case OptionOutcome::Continue:
            break;
    }
    return {true, 0};
}

}  // namespace luminex

#endif
