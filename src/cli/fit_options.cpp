#include "cli/fit_options.h"

#include "fit/number_text.h"

#ifndef LUMINEX_PREP_VERSION
#error "the build defines LUMINEX_PREP_VERSION as the project's version"
#endif

namespace luminex {

namespace {

struct OptionSpec {
    const char* longName;
    char shortName;  // 0: none
    bool takesValue;
};

const OptionSpec kOptions[] = {
    {"directory", 'd', true}, {"output-dir", 'o', true}, {"model", 'm', true},
    {"weights", 'w', true},   {"recovery", 0, true},     {"dilutions", 0, true},
    {"curves", 0, true},      {"help", 'h', false},      {"version", 'V', false},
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

// "LOW:HIGH", two percentages with 0 <= LOW < 100 < HIGH.
bool parseRecovery(const std::string& text, RecoveryRange& range) {
    const std::size_t colon = text.find(':');
    double low = 0.0;
    double high = 0.0;
    if (colon == std::string::npos || !parseNumber(text.substr(0, colon), low) ||
        !parseNumber(text.substr(colon + 1), high) || !(low >= 0.0) || !(low < 100.0) || !(high > 100.0)) {
        return false;
    }
    range = {low, high};
    return true;
}

class Scanner {
public:
    Scanner(FitSettings& settings, Console& console, std::string programName)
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
        if (value.empty()) {
            return usageError("option '--" + name + "' needs a value that is not empty");
        }
        if (name == "directory") {
            settings_.inputFolder = value;
        } else if (name == "output-dir") {
            settings_.outputFolder = value;
            settings_.outputFolderGiven = true;
        } else if (name == "model") {
            if (value == "5pl" || value == "5PL") {
                settings_.choices.model = CurveModel::FiveParameter;
            } else if (value == "4pl" || value == "4PL") {
                settings_.choices.model = CurveModel::FourParameter;
            } else {
                return usageError("option '--model' takes '5pl' or '4pl', not '" + value + "'");
            }
        } else if (name == "weights") {
            if (value == "1/y2" || value == "1/y^2") {
                settings_.choices.weights = CurveWeights::InverseSquare;
            } else if (value == "none") {
                settings_.choices.weights = CurveWeights::None;
            } else {
                return usageError("option '--weights' takes '1/y2' or 'none', not '" + value + "'");
            }
        } else if (name == "recovery") {
            if (!parseRecovery(value, settings_.choices.recovery)) {
                return usageError(
                    "option '--recovery' takes LOW:HIGH in percent, LOW below 100 and HIGH above "
                    "(such as 80:120), not '" +
                    value + "'");
            }
        } else if (name == "dilutions") {
            settings_.dilutionsFile = value;
        } else if (name == "curves") {
            settings_.curvesFile = value;
            settings_.choices.useGivenCurves = true;
        }
        return Outcome::Continue;
    }

    FitSettings& settings_;
    Console& console_;
    std::string programName_;
};

}  // namespace

FitOptionScan scanFitOptions(const std::vector<std::string>& arguments, FitSettings& settings, Console& console) {
    const std::string programName = arguments.empty() ? "luminex-prep-fit" : arguments[0];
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
            printFitHelp(console.out, programName);
            return {false, kFitDone};
        case Outcome::Version:
            printFitVersion(console.out);
            return {false, kFitDone};
        case Outcome::Error:
            return {false, kFitUsage};
        case Outcome::Continue:
            break;
    }
    for (const std::string& operand : operands) {
        if (operand.empty()) {
            scanner.usageError("an analyte name is empty");
            return {false, kFitUsage};
        }
    }
    settings.analytes = operands;
    if (!settings.outputFolderGiven) {
        settings.outputFolder = settings.inputFolder;
    }
    return {true, kFitDone};
}

void printFitHelp(std::ostream& out, const std::string& programName) {
    out << "Usage: " << programName << " [OPTION]... [ANALYTE]...\n"
        << "Fit a standard curve to every <analyte>_calibration.txt that luminex-prep wrote,\n"
        << "and read the concentrations of the standards and of the targets in\n"
        << "<analyte>_target.txt off it. Writes curves.txt, concentrations.txt, one\n"
        << "<analyte>_curve.svg per analyte and report.html. ANALYTE names restrict the\n"
        << "fit to those analytes.\n"
        << "\n"
        << "  -d, --directory=DIR     read the per-analyte files from DIR (default: here)\n"
        << "  -o, --output-dir=DIR    write the results into DIR (default: where they\n"
        << "                          were read)\n"
        << "  -m, --model=MODEL       5pl (default), y = A + B / (1 + (x/C)^D)^F, or 4pl,\n"
        << "                          the same with F = 1\n"
        << "  -w, --weights=WEIGHTS   1/y2 (default): each standard value weighed by the\n"
        << "                          inverse of its square; none: ordinary least squares\n"
        << "      --recovery=LOW:HIGH the recoveries in percent that bound the limits of\n"
        << "                          quantification (default: 70:130)\n"
        << "      --dilutions=FILE    the samples' dilution factors, a table with the\n"
        << "                          columns ID and Dilution (default: dilutions.txt in\n"
        << "                          the folder, if there; else every dilution is 1)\n"
        << "      --curves=FILE       read the concentrations off the curves in FILE (in\n"
        << "                          the format of curves.txt, such as the\n"
        << "                          instrument_curves.txt of the importer) instead of\n"
        << "                          the fitted ones\n"
        << "  -h, --help              show this help and exit\n"
        << "  -V, --version           show the version and exit\n"
        << "\n"
        << "Flags: missing, < and > (beyond the curve's asymptotes), extrapolated\n"
        << "(outside the standards), below LLOQ, above ULOQ, no curve.\n"
        << "\n"
        << "Exit status: 0 every analyte fitted; 1 a usage error; 2 written, but a\n"
        << "person must look (an analyte without a curve, values left out of a fit);\n"
        << "255 refused, nothing written.\n";
}

void printFitVersion(std::ostream& out) {
    out << "luminex-prep-fit " LUMINEX_PREP_VERSION "\n"
        << "Fits standard curves to the files of luminex-prep and reads concentrations off them.\n"
        << "By the luminex-prep developers; report bugs to the luminex-prep issue tracker.\n";
}

}  // namespace luminex
