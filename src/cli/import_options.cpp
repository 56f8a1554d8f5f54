/*
 * Turns the importer's command line into settings and decides whether an import starts. Two option
 * tables feed one scan, which hands the options it finds to a scanner object that checks their
 * values and stores them. Once the scan has run through, the operand count and the table file
 * names are checked, since those depend on the whole command line. A refusal is explained on the
 * error stream and ends in the usage status, while help and version texts end in the done status.
 * Settings can be partly filled when a scan is refused, so they count for an import only if the
 * result says to start.
 */
#include "cli/import_options.h"

#include "cli/licence_notice.h"
#include "cli/long_options.h"

#include <cstring>

#include "import/import_tables.h"
#include "import/name_patterns.h"
#include "names/file_name_key.h"
#include "project_version.h"
#include "run/import_exit_codes.h"

namespace luminex {

namespace {

// An option added here or to the plate's table also needs a branch in apply(), which returns
// Continue for a name it doesn't know, so the option would be accepted without effect. Help and
// version need no branch: the scan answers them before apply() is reached, but it still has to
// find them in a table.
const LongOption kOwnOptions[] = {
    {"output-dir", 'o', true}, {"fi", 0, true},         {"conc", 0, true},       {"force", 'f', false},
    {"help", 'h', false},      {"version", 'V', false}, {"version", 'v', false},  // -v prints the version too, as the
                                                                                  // converter's -v does
};

// A table of its own, so that another program can take these options without copying them.
// OptionTable::holds() compares addresses, so it recognises entries of this very array and not
// equal ones elsewhere.
const LongOption kPlateOptions[] = {
    {"statistic", 's', true},       {"reporter", 0, true},        {"roles", 'r', true},
    {"concentrations", 'c', true},  {"separator", 0, true},       {"rename-analyte", 0, true},
    {"decimal-comma", 0, false},    {"layout", 0, true},          {"standards", 0, true},
    {"controls", 0, true},          {"backgrounds", 0, true},     {"targets", 0, true},
    {"top-concentration", 0, true}, {"relative-units", 0, false},
};

using Outcome = OptionOutcome;

// The scan is a template that calls apply() and the inherited usageError() by name, so neither is
// virtual and their signatures must fit its calls. The object keeps references to the settings and
// the console, which must outlive it.
class Scanner : public SettingsScanner<ImportSettings> {
public:
    using SettingsScanner::SettingsScanner;

    // Stores one option in the settings, or explains why its value is refused and returns Error,
    // which stops the scan. Apart from renames, which accumulate, a repeated option overwrites the
    // earlier value, so the last one given counts.
    Outcome apply(const LongOption& option, const std::string& value) {
        // A string rather than the table's char pointer, so that == below compares text and not
        // addresses.
        const std::string name = option.longName;
        // The three options without a value must be handled before the test for an empty value:
        // the scan passes them an empty string, and that test would refuse them.
        if (name == "force") {
            settings_.force = true;
        } else if (name == "decimal-comma") {
            settings_.decimalComma = true;
        } else if (name == "relative-units") {
            settings_.relativeUnits = true;
        } else if (value.empty() && name != "output-dir") {
            // Reached by "--fi=" as well as by an empty argument after "--fi". The output folder
            // is exempt, so "--output-dir=" is accepted and stores an empty string.
            return usageError("option '--" + name + "' needs a value that is not empty");
        } else if (name == "statistic") {
            settings_.statistic = value;
        } else if (name == "reporter") {
            // The comparison is exact, so "rp1" is refused.
            if (value != "RP1" && value != "RP2") {
                return usageError("option '--reporter' takes RP1 or RP2, not '" + value + "'");
            }
            settings_.reporter = value;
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
        } else if (name == "rename-analyte") {
            // The first '=' divides the names, so OLD can't contain one but NEW can: "A=B=C"
            // renames A to "B=C". For "CD40/CD40L=CD40", equals is 10, OLD is the 10 characters
            // before it and NEW starts at 11. "=X" (equals is 0), "X=" (equals + 1 is the size)
            // and a value without '=' are refused, so neither name is ever empty.
            const std::size_t equals = value.find('=');
            if (equals == 0 || equals == std::string::npos || equals + 1 == value.size()) {
                return usageError(
                    "option '--rename-analyte' takes OLD=NEW, the export's name of an analyte and "
                    "the name to write, not '" +
                    value + "'");
            }
            // Pairs are kept in command-line order, and an OLD given twice is stored twice.
            settings_.renamedAnalytes.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (name == "layout") {
            settings_.layoutFile = value;
        } else if (name == "standards") {
            // The pattern is tried on a temporary set that is then thrown away, so that a bad one
            // is reported as a usage error before any export is read. Just the text is kept in the
            // settings. As the set starts empty, a pattern is judged by itself and not against
            // those of the other roles.
            if (const Status added = RolePatterns().add(SampleRole::Standard, value); !added.ok()) {
                return usageError(added.reason());
            }
            settings_.standardsPattern = value;
        } else if (name == "controls") {
            if (const Status added = RolePatterns().add(SampleRole::Control, value); !added.ok()) {
                return usageError(added.reason());
            }
            settings_.controlsPattern = value;
        } else if (name == "backgrounds") {
            if (const Status added = RolePatterns().add(SampleRole::Background, value); !added.ok()) {
                return usageError(added.reason());
            }
            settings_.backgroundsPattern = value;
        } else if (name == "targets") {
            if (const Status added = RolePatterns().add(SampleRole::Target, value); !added.ok()) {
                return usageError(added.reason());
            }
            settings_.targetsPattern = value;
        } else if (name == "top-concentration") {
            // Kept as text; the scan doesn't take the VALUE[:ANALYTE=VALUE...] form apart.
            settings_.topConcentration = value;
        } else if (name == "separator") {
            // The setting is a single character, so the word "tab" is translated. A real tab
            // character is accepted too, but a backslash followed by a t is two characters and is
            // refused.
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
};

}  // namespace

OptionTable plateImportOptions() { return optionTable(kPlateOptions); }

ImportOptionScan scanImportOptions(const std::vector<std::string>& arguments, ImportSettings& settings,
                                   Console& console) {
    // With no arguments at all, the messages still need a name to begin with; the scan then finds
    // no operands and the call ends in the usage error below.
    const std::string programName = arguments.empty() ? "luminex-prep-import" : arguments[0];
    Scanner scanner(settings, console, programName);
    std::vector<std::string> operands;
    // The scan stops at the first outcome that isn't Continue, so "--help --bogus" prints the help
    // while "--bogus --help" is an error.
    const ProgramStart start =
        scanProgramOptions(arguments, {optionTable(kOwnOptions), optionTable(kPlateOptions)}, scanner, operands,
                           console, programName, printImportHelp, printImportVersion, kImportDone, kImportUsage);
    if (!start.goOn) {
        return {false, start.exitStatus};
    }
    // Checked after the scan, so that --help and --version work without an export file.
    if (operands.empty()) {
        scanner.usageError("no export file given: name the CSV file the instrument's software exported");
        return {false, kImportUsage};
    }
    if (operands.size() > 1) {
        // Names the second operand: an unquoted "my plate.csv" arrives as "my" and "plate.csv",
        // and the message points at "plate.csv".
        scanner.usageError("one export file at a time; \"" + operands[1] + "\" is one too many");
        return {false, kImportUsage};
    }
    settings.exportFile = operands[0];
    // One name for two tables would leave only the one written last.
    const struct {
        const char* option;
        // Refers to the string in the settings without copying it, so the array mustn't outlive
        // them.
        const std::string& name;
    } tableNames[] = {{"--fi", settings.fiFileName}, {"--conc", settings.concFileName}};
    // Keys are compared instead of spellings, so two different spellings that share a key are
    // refused too. Names left at their defaults take part, which means that giving --fi alone can
    // clash with the default of --conc.
    if (fileNameKey(settings.fiFileName) == fileNameKey(settings.concFileName)) {
        scanner.usageError("--fi and --conc name one file, \"" + settings.fiFileName + "\" and \"" +
                           settings.concFileName + "\": the two tables need two names");
        return {false, kImportUsage};
    }
    // The optional names are refused whether or not this export will yield such a table, because
    // it hasn't been read yet. The first clash found ends the check.
    for (const auto& table : tableNames) {
        for (const char* optional : kOptionalTableNames) {
            if (fileNameKey(table.name) == fileNameKey(optional)) {
                scanner.usageError(std::string(table.option) + " names the file \"" + table.name +
                                   "\", which is the name of a table written beside them");
                return {false, kImportUsage};
            }
        }
    }
    return {true, kImportDone};
}

// The defaults and accepted values are typed out in this text, so a change to the option tables,
// to the checks in apply() or to a default must be repeated here by hand.
void printImportHelp(std::ostream& out, const std::string& programName) {
    out << "Usage: " << programName << " [OPTION]... EXPORT\n"
        << "Write the two tables that luminex-prep reads, fi.txt and exp_conc.txt, from the\n"
        << "file that the instrument's software exported: xPONENT's CSV (or INTELLIFLEX's\n"
        << "xPONENT-compatible or flat CSV), or Bio-Plex Manager's workbook (.xls, .xlsx)\n"
        << "or XML document export. The instrument's own curves, where the export has\n"
        << "them, go to instrument_curves.txt.\n"
        << "\n"
        << "  -s, --statistic=NAME       the per-well block to take (default: the one the\n"
        << "                             instrument's curves were fitted on, \"Net MFI\"\n"
        << "                             where xPONENT analysed the plate, else Median;\n"
        << "                             Bio-Plex: \"FI - Bkgd\" where the workbook has\n"
        << "                             it, else FI). \"Net MFI\" has the background\n"
        << "                             subtracted already: do not subtract it again\n"
        << "                             when fitting curves\n"
        << "      --reporter=RP1|RP2     the reporter channel of a dual-reporter\n"
        << "                             INTELLIFLEX (default: RP1)\n"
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
        << "      --rename-analyte=OLD=NEW\n"
        << "                             write the export's analyte OLD as NEW, for a\n"
        << "                             name that cannot name a file (CD40/CD40L);\n"
        << "                             may be given several times\n"
        << "      --decimal-comma        the export writes numbers with a decimal comma\n"
        << "                             (26449,5): read them as 26449.5\n"
        << "      --layout=FILE          the plate's design: a grid of the plate (a header\n"
        << "                             1..12 or 1..24, rows A..H or A..P) or a list\n"
        << "                             (Well, Sample, Role, ID, Dilution), CSV or a\n"
        << "                             workbook's first sheet; it renames wells, and its\n"
        << "                             dilutions come first. Without it, EXPORT's\n"
        << "                             <name>_layout.csv or .xlsx beside it is taken\n"
        << "      --standards=PATTERN    sample names that are standards: a regular\n"
        << "                             expression matched against the whole name,\n"
        << "                             ignoring case; a group gives the level, as in\n"
        << "                             'African-Mix-Standard(\\d+)'; without one, levels\n"
        << "                             follow the concentrations or the dilutions\n"
        << "      --controls=PATTERN, --backgrounds=PATTERN, --targets=PATTERN\n"
        << "                             the same for the other roles\n"
        << "      --top-concentration=VALUE[:ANALYTE=VALUE...]\n"
        << "                             the top standard's expected concentration; the\n"
        << "                             others follow from their dilutions\n"
        << "      --relative-units       each standard's expected concentration is\n"
        << "                             1/dilution (serology without a reference)\n"
        << "  -f, --force                replace tables that are already there (in\n"
        << "                             luminex-prep, -f names the FI file instead)\n"
        << "  -h, --help                 show this help and exit\n"
        << "  -v, -V, --version          show the version and exit\n"
        << "\n"
        << "Sample IDs: Standard<n> becomes S<n>, Control<n> C<n>, Background<n> B,\n"
        << "Background and Blank (any case, numbered or not) B, Unknown<n> X<n>; any\n"
        << "other name is a target sample, X<k>. Bio-Plex Manager's\n"
        << "Type column (S<n>, X<n>, C<n>, B) gives the IDs itself. A layout's role\n"
        << "codes come first, then a roles file, then the patterns, then these names.\n"
        << "\n"
        << "A roles file gives sample names their IDs, one per line, the name and the\n"
        << "ID separated by a tab; '#' begins a comment line, and a first line whose\n"
        << "second field is ID is a header:\n"
        << "\n"
        << "  # name<TAB>ID\n"
        << "  Sample<TAB>ID\n"
        << "  African-Mix-Standard01<TAB>S1\n"
        << "  African-Mix-Standard02<TAB>S2\n"
        << "  QC high<TAB>C1\n"
        << "\n"
        << "A concentrations file is tab-separated: a header of ID and the analytes\n"
        << "as the tables name them, then one row per standard ID:\n"
        << "\n"
        << "  ID<TAB>IL-6<TAB>TNF-a\n"
        << "  S1<TAB>10000<TAB>5000\n"
        << "  S2<TAB>2500<TAB>1250\n"
        << "\n"
        << "Besides fi.txt and exp_conc.txt, an export with a Dilution Factor block\n"
        << "gives dilutions.txt (ID, Dilution), replaced together with them.\n"
        << "\n"
        << "Exit status: 0 written; 1 a usage error; 2 written, but a warning needs a\n"
        << "person; 255 refused, nothing written.\n";
}

// The scan calls this with the output stream alone, so the program's name is fixed here, unlike in
// the help, which shows the name it was started under.
void printImportVersion(std::ostream& out) {
    out << "luminex-prep-import " << kProjectVersion << "\n"
        << "Reads Luminex instrument exports for luminex-prep.\n"
        << "By the luminex-prep developers; report bugs to the luminex-prep issue tracker.\n";
    printLicenceNotice(out);
}

}  // namespace luminex
