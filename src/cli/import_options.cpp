#include "cli/import_options.h"

#include <cstring>

#include "project_version.h"

namespace luminex {

namespace {

struct OptionSpec {
    const char* longName;
    char shortName;  // 0: none
    bool takesValue;
};

const OptionSpec kOptions[] = {
    {"statistic", 's', true}, {"roles", 'r', true},    {"concentrations", 'c', true}, {"output-dir", 'o', true},
    {"fi", 0, true},          {"conc", 0, true},       {"separator", 0, true},        {"force", 'f', false},
    {"help", 'h', false},     {"version", 'V', false},
};

const OptionSpec* findLong(const std::string& name) {
    for (const OptionSpec& option : kOptions) {
        if (name == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

const OptionSpec* findShort(char name) {
    for (const OptionSpec& option : kOptions) {
        if (option.shortName != 0 && option.shortName == name) {
            return &option;
        }
    }
    return nullptr;
}

enum class Outcome { Continue, Help, Version, Error };

class Scanner {
public:
    Scanner(ImportSettings& settings, Console& console, std::string programName)
        : settings_(settings), console_(console), programName_(std::move(programName)) {}

    Outcome usageError(const std::string& text) {
        console_.err << programName_ << ": " << text << '\n'
                     << "Try '" << programName_ << " --help' for more information.\n";
        return Outcome::Error;
    }

    Outcome apply(const OptionSpec& option, const std::string& value) {
        const std::string name = option.longName;
        if (name == "help") {
            return Outcome::Help;
        }
        if (name == "version") {
            return Outcome::Version;
        }
        if (name == "force") {
            settings_.force = true;
        } else if (value.empty() && name != "output-dir") {
            return usageError("option '--" + name + "' needs a value that is not empty");
        } else if (name == "statistic") {
            settings_.statistic = value;
        } else if (name == "roles") {
            settings_.rolesFile = value;
        } else if (name == "concentrations") {
            settings_.concentrationsFile = value;
        } else if (name == "output-dir") {
            settings_.outputFolder = value;
        } else if (name == "fi") {
            settings_.fiFileName = value;
        } else if (name == "conc") {
            settings_.concFileName = value;
        } else if (name == "separator") {
            if (value == "," || value == ";") {
                settings_.separator = value[0];
            } else if (value == "tab" || value == "\t") {
                settings_.separator = '\t';
            } else {
                return usageError("option '--separator' takes ',', ';' or 'tab', not '" + value + "'");
            }
        }
        return Outcome::Continue;
    }

    ImportSettings& settings_;
    Console& console_;
    std::string programName_;
};

}  // namespace

ImportOptionScan scanImportOptions(const std::vector<std::string>& arguments, ImportSettings& settings,
                                   Console& console) {
    const std::string programName = arguments.empty() ? "luminex-prep-import" : arguments[0];
    Scanner scanner(settings, console, programName);
    std::vector<std::string> operands;
    Outcome outcome = Outcome::Continue;
    bool optionsEnded = false;
    for (std::size_t at = 1; at < arguments.size() && outcome == Outcome::Continue; ++at) {
        const std::string& argument = arguments[at];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument[1] == '-') {
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const OptionSpec* option = findLong(name);
            if (option == nullptr) {
                outcome = scanner.usageError("unrecognized option '--" + name + "'");
            } else if (!option->takesValue) {
                outcome = equals == std::string::npos ? scanner.apply(*option, "")
                                                      : scanner.usageError("option '--" + name + "' takes no value");
            } else if (equals != std::string::npos) {
                outcome = scanner.apply(*option, argument.substr(equals + 1));
            } else if (at + 1 < arguments.size()) {
                outcome = scanner.apply(*option, arguments[++at]);
            } else {
                outcome = scanner.usageError("option '--" + name + "' needs a value");
            }
        } else {
            for (std::size_t letter = 1; letter < argument.size() && outcome == Outcome::Continue; ++letter) {
                const OptionSpec* option = findShort(argument[letter]);
                if (option == nullptr) {
                    outcome = scanner.usageError(std::string("unrecognized option '-") + argument[letter] + "'");
                } else if (!option->takesValue) {
                    outcome = scanner.apply(*option, "");
                } else if (letter + 1 < argument.size()) {
                    outcome = scanner.apply(*option, argument.substr(letter + 1));
                    break;
                } else if (at + 1 < arguments.size()) {
                    outcome = scanner.apply(*option, arguments[++at]);
                } else {
                    outcome = scanner.usageError(std::string("option '-") + argument[letter] + "' needs a value");
                }
            }
        }
    }
    switch (outcome) {
        case Outcome::Help:
            printImportHelp(console.out, programName);
            return {false, kImportDone};
        case Outcome::Version:
            printImportVersion(console.out);
            return {false, kImportDone};
        case Outcome::Error:
            return {false, kImportUsage};
        case Outcome::Continue:
            break;
    }
    if (operands.empty()) {
        scanner.usageError("no export file given: name the CSV file the instrument's software exported");
        return {false, kImportUsage};
    }
    if (operands.size() > 1) {
        scanner.usageError("one export file at a time; \"" + operands[1] + "\" is one too many");
        return {false, kImportUsage};
    }
    settings.exportFile = operands[0];
    return {true, kImportDone};
}

void printImportHelp(std::ostream& out, const std::string& programName) {
    out << "Usage: " << programName << " [OPTION]... EXPORT.csv\n"
        << "Write the two tables that luminex-prep reads, fi.txt and exp_conc.txt, from the\n"
        << "CSV file that the instrument's software (xPONENT, or INTELLIFLEX in its\n"
        << "xPONENT-compatible format) exported.\n"
        << "\n"
        << "  -s, --statistic=NAME       the per-well block to take (default: Median).\n"
        << "                             \"Net MFI\" has the background subtracted already:\n"
        << "                             do not subtract it again when fitting curves\n"
        << "  -r, --roles=FILE           sample names with their IDs, one per line,\n"
        << "                             separated by a tab, for standards and controls\n"
        << "                             named otherwise than Standard<n> and Control<n>\n"
        << "  -c, --concentrations=FILE  the standards' expected concentrations: a\n"
        << "                             tab-separated table, a header naming the\n"
        << "                             analytes, then one row per standard ID\n"
        << "  -o, --output-dir=DIR       write the tables into DIR (default: here)\n"
        << "      --fi=NAME              name of the FI table (default: fi.txt)\n"
        << "      --conc=NAME            name of the concentration table\n"
        << "                             (default: exp_conc.txt)\n"
        << "      --separator=CHAR       the export's fields are separated by CHAR\n"
        << "                             (',', ';' or 'tab'), whatever its first line says\n"
        << "  -f, --force                replace tables that are already there\n"
        << "  -h, --help                 show this help and exit\n"
        << "  -V, --version              show the version and exit\n"
        << "\n"
        << "Sample IDs: Standard<n> becomes S<n>, Control<n> C<n>, Background<n> B,\n"
        << "Unknown<n> X<n>; any other name is a target sample, X<k>.\n"
        << "\n"
        << "Exit status: 0 written; 1 a usage error; 2 written, but a warning needs a\n"
        << "person; 255 refused, nothing written.\n";
}

void printImportVersion(std::ostream& out) {
    out << "luminex-prep-import " << kProjectVersion << "\n"
        << "Reads Luminex instrument exports for luminex-prep.\n"
        << "By the luminex-prep developers; report bugs to the luminex-prep issue tracker.\n";
}

}  // namespace luminex
