/*
 * Turns the study's command line into settings in two passes. The first scans it against three
 * option tables at once: the study's own options are stored directly, while those of the importer
 * and the fitter are only collected, rewritten in long form. Once the guide set choice and the
 * exports are checked, the second pass hands each collected list to its own scanner, the
 * importer's before the fitter's. The first failure ends the scan with its exit status, and by
 * then the settings may already be partly filled.
 */
#include "cli/study_options.h"

#include "cli/fit_options.h"
#include "cli/import_options.h"
#include "cli/licence_notice.h"
#include "cli/long_options.h"
#include "numbers/number_text.h"
#include "project_version.h"

namespace luminex {

namespace {

// A zero marks an option without a short letter, and the last field says whether it takes a value.
// The version has two entries because an entry holds one letter, and both -V and -v are accepted.
// Help and version have no branch in Scanner::apply, since their printing functions go to
// scanProgramOptions. Another option added here needs a branch there, or it is accepted and does
// nothing.
const LongOption kOwnOptions[] = {
    {"output-dir", 'o', true}, {"jobs", 'j', true},       {"force", 'f', false},         {"nmfi", 0, true},
    {"keep", 0, true},         {"guide-plates", 0, true}, {"guide-set-plates", 0, true}, {"guide-set", 0, true},
    {"rules", 0, true},        {"help", 'h', false},      {"version", 'V', false},       {"version", 'v', false},
};

// A whole number from 1 up; false for anything else.
bool parseCount(const std::string& text, unsigned& count) {
    // Six characters allow at most 999999, so the sum below cannot overflow a 32-bit unsigned.
    // Leading zeros count towards the six: 000012 is read as 12, but 0000012 is refused.
    if (text.empty() || text.size() > 6) {
        return false;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    count = value;
    return value >= 1;
}

// A dilution as 50, 1/50 or 1:50.
bool parseDilution(const std::string& text, double& dilution) {
    std::string number = text;
    // Only a leading 1/ or 1: is cut, so 1/50 and 1:50 both leave 50, the same as a plain 50. The
    // size test leaves a bare 1/ whole for readNumber to judge.
    if (number.size() > 2 && number[0] == '1' && (number[1] == '/' || number[1] == ':')) {
        number = number.substr(2);
    }
    return readNumber(number, dilution) && dilution > 0;
}

using Outcome = OptionOutcome;

class Scanner : public SettingsScanner<StudySettings> {
public:
    using SettingsScanner::SettingsScanner;

    Outcome apply(const LongOption& option, const std::string& value) {
        const std::string name = option.longName;
        // One argument in long form, whichever way the option was typed: -r roles.txt becomes
        // --roles=roles.txt. Joining with = keeps a value that starts with a dash attached to its
        // option.
        const std::string forwarded = option.takesValue ? "--" + name + "=" + value : "--" + name;
        // The order of the branches matters. Forwarded options leave before the test for an empty
        // value, so their own scanners decide whether one is allowed. The force option must also
        // come before that test, because it takes no value and would be refused by it.
        if (plateImportOptions().holds(option)) {
            importArguments.push_back(forwarded);
        } else if (plateFitOptions().holds(option)) {
            fitArguments.push_back(forwarded);
        } else if (name == "force") {
            settings_.import.force = true;
        } else if (value.empty()) {
            return usageError("option '--" + name + "' needs a value that is not empty");
        } else if (name == "output-dir") {
            settings_.outputFolder = value;
        } else if (name == "jobs") {
            if (!parseCount(value, settings_.jobs)) {
                return usageError("option '--jobs' takes a number of plates at once from 1 up, not '" + value + "'");
            }
        } else if (name == "nmfi") {
            if (!parseDilution(value, settings_.nmfiDilutionValue)) {
                return usageError("option '--nmfi' takes the reference standard's dilution (50, 1/50 or 1:50), not '" +
                                  value + "'");
            }
            // The text is kept as typed beside the parsed number: for 1/50 this holds 1/50 while
            // nmfiDilutionValue holds 50.
            settings_.nmfiDilution = value;
        } else if (name == "keep") {
            if (value == "last") {
                settings_.keep = KeepMeasurement::Last;
            } else if (value == "first") {
                settings_.keep = KeepMeasurement::First;
            } else if (value == "all") {
                settings_.keep = KeepMeasurement::All;
            } else {
                return usageError("option '--keep' takes first, last or all, not '" + value + "'");
            }
        } else if (name == "guide-plates") {
            if (!parseCount(value, settings_.guidePlates)) {
                return usageError("option '--guide-plates' takes a number of plates from 1 up, not '" + value + "'");
            }
            guideByCount = true;
        } else if (name == "guide-set-plates") {
            std::size_t from = 0;
            // Splits at commas and drops empty pieces: P1,,P2 gives P1, then an empty piece at
            // position 3, then P2 from position 4. The bound includes the size itself because a
            // trailing comma puts from exactly there, where substr still returns an empty piece
            // and the loop ends. Names are appended, so a repeated option adds to the earlier
            // ones.
            while (from <= value.size()) {
                const std::size_t comma = value.find(',', from);
                const std::string plate =
                    value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
                if (!plate.empty()) {
                    settings_.guideSetPlates.push_back(plate);
                }
                if (comma == std::string::npos) {
                    break;
                }
                from = comma + 1;
            }
            guideByName = true;
        } else if (name == "guide-set") {
            settings_.guideSetFile = value;
            guideByFile = true;
        } else if (name == "rules") {
            if (const Status parsed = parseRules(value, settings_.rules); !parsed.ok()) {
                return usageError("option '--rules': " + parsed.reason());
            }
        }
        return Outcome::Continue;
    }

    // Both lists keep the order of the command line, so a repeated option reaches its scanner in
    // the order it was typed.
    std::vector<std::string> importArguments;
    std::vector<std::string> fitArguments;
    // How the guide set is chosen; --guide-set-plates may name plates over
    // several options.
    bool guideByCount = false;
    bool guideByName = false;
    bool guideByFile = false;
};

}  // namespace

StudyOptionScan scanStudyOptions(const std::vector<std::string>& arguments, StudySettings& settings, Console& console) {
    // An empty argument list has no argument 0, hence the fixed name. The same name also heads the
    // two lines rebuilt below.
    const std::string programName = arguments.empty() ? "luminex-prep-study" : arguments[0];
    Scanner scanner(settings, console, programName);
    std::vector<std::string> operands;
    const ProgramStart start =
        scanProgramOptions(arguments, {optionTable(kOwnOptions), plateImportOptions(), plateFitOptions()}, scanner,
                           operands, console, programName, printStudyHelp, printStudyVersion, kStudyDone, kStudyUsage);
    if (!start.goOn) {
        return {false, start.exitStatus};
    }
    // Each flag counts once however often its option is given, so two --guide-set-plates pass,
    // while --guide-plates with --guide-set makes 1 + 0 + 1 = 2 and is refused.
    if (int{scanner.guideByCount} + int{scanner.guideByName} + int{scanner.guideByFile} > 1) {
        scanner.usageError("--guide-plates, --guide-set-plates and --guide-set each choose the guide set: give one");
        return {false, kStudyUsage};
    }
    if (operands.empty()) {
        scanner.usageError("no export given: name the plates' export files, or a folder of them");
        return {false, kStudyUsage};
    }
    // A single empty name refuses the whole command line, before any export is stored.
    for (const std::string& operand : operands) {
        if (operand.empty()) {
            scanner.usageError("an export's name is empty");
            return {false, kStudyUsage};
        }
    }
    settings.exports = operands;
    // The plates' options, read by their own programs' scanners, so that
    // they mean here exactly what they mean there; the export is a stand-in.
    std::vector<std::string> importLine{programName};
    importLine.insert(importLine.end(), scanner.importArguments.begin(), scanner.importArguments.end());
    // The -- closes the options, so the word after it can only be read as an operand.
    importLine.push_back("--");
    importLine.push_back("export");
    const bool force = settings.import.force;
    if (const ImportOptionScan scan = scanImportOptions(importLine, settings.import, console); !scan.startImport) {
        return {false, scan.exitStatus};
    }
    // The line just scanned carries only the forwarded options, and --force was taken by the
    // study's own scanner. Putting the saved value back keeps the user's choice whatever the scan
    // left in settings.import.
    settings.import.force = force;
    std::vector<std::string> fitLine{programName};
    fitLine.insert(fitLine.end(), scanner.fitArguments.begin(), scanner.fitArguments.end());
    // This line holds options only, with no operand. It is read after the importer's, so when both
    // groups contain a mistake, only the importer's is reported.
    if (const FitOptionScan scan = scanFitOptions(fitLine, settings.fit, console); !scan.startFit) {
        return {false, scan.exitStatus};
    }
    return {true, kStudyDone};
}

// This text is written by hand and nothing derives it from the option tables or from
// StudySettings. A changed option, default or exit status must be changed here too, including the
// importer's and fitter's options listed near the end.
void printStudyHelp(std::ostream& out, const std::string& programName) {
    out << "Usage: " << programName << " [OPTION]... EXPORT...\n"
        << "Import, convert and fit every plate of a study (each EXPORT an instrument's\n"
        << "export, or a folder of them), several plates at once, into DIR/plates/<plate>/,\n"
        << "and write the study's tables and report into DIR: study.txt (every value of\n"
        << "every plate), results_wide.txt (a row per sample), levey_jennings.txt and\n"
        << "guide_set.txt (the plate-to-plate checks), plates.txt (accept or repeat) and\n"
        << "study.html. Plates are ordered by their run time, then by name.\n"
        << "\n"
        << "  -o, --output-dir=DIR       write the study into DIR (default: study)\n"
        << "  -j, --jobs=N               plates at once (default: one per core)\n"
        << "  -f, --force                replace an earlier study in the output folder\n"
        << "      --nmfi=DILUTION        add nMFI: each value divided by the mean value of\n"
        << "                             the plate's standard at DILUTION (50, 1/50, 1:50)\n"
        << "      --keep=first|last|all  which measurement of a sample measured on several\n"
        << "                             plates is its result (default: last, the latest\n"
        << "                             run); the others are marked superseded\n"
        << "      --guide-plates=N       the guide set is the first N plates\n"
        << "      --guide-set-plates=NAME[,NAME...]\n"
        << "                             the guide set is the plates named\n"
        << "      --guide-set=FILE       the guide set is an earlier study's guide_set.txt\n"
        << "                             (default: every plate of this study)\n"
        << "      --rules=LIST           the Westgard rules to judge by, comma-separated:\n"
        << "                             1-2s (a warning), 1-3s, 2-2s, R-4s, 4-1s, 10-x,\n"
        << "                             or all (the default)\n"
        << "  -h, --help                 show this help and exit\n"
        << "  -v, -V, --version          show the version and exit\n"
        << "\n"
        << "Every plate is imported with the importer's options given here: -s/--statistic,\n"
        << "--reporter, -r/--roles, -c/--concentrations, --separator, --rename-analyte,\n"
        << "--decimal-comma, --layout, --standards, --controls, --backgrounds, --targets,\n"
        << "--top-concentration and --relative-units; and fitted with the fitter's:\n"
        << "-m/--model, -w/--weights, --recovery, --beads-fail, --beads-warn, --cv-target,\n"
        << "--cv-standard, --cv-above, --background-above and --repeat-fraction. See\n"
        << "luminex-prep-import --help and luminex-prep-fit --help.\n"
        << "\n"
        << "Exit status: 0 written, every plate accepted; 1 a usage error; 2 written, but\n"
        << "a person must look (a plate not imported or fitted, a warning, a rule broken,\n"
        << "a plate to repeat); 255 refused, nothing written.\n";
}

void printStudyVersion(std::ostream& out) {
    out << "luminex-prep-study " << kProjectVersion << "\n"
        << "Runs a study of Luminex plates with luminex-prep's programs.\n"
        << "By the luminex-prep developers; report bugs to the luminex-prep issue tracker.\n";
    printLicenceNotice(out);
}

}  // namespace luminex
