/*
 * Defines the fitter's options, checks their values and stores them in FitSettings, and prints the
 * help and version texts. scanFitOptions passes two option tables and a Scanner to
 * scanProgramOptions; Scanner::apply then handles an option with its value, through a branch of
 * its own or through the table of thresholds. Once the options are scanned, the operands become
 * the analyte names and a missing output folder is filled in from the input folder.
 */
#include "cli/fit_options.h"

#include "cli/licence_notice.h"
#include "cli/long_options.h"

#include "numbers/number_text.h"

#ifndef LUMINEX_PREP_VERSION
#error "the build defines LUMINEX_PREP_VERSION as the project's version"
#endif

namespace luminex {

namespace {

// Options that stay with the fitter itself. The entry for version appears twice so that both -V
// and -v reach it. A 0 stands where an option has no short letter. Both tables are scanned
// together, so a new short letter must not be taken in the other one either.
const LongOption kOwnOptions[] = {
    {"directory", 'd', true}, {"output-dir", 'o', true}, {"dilutions", 0, true}, {"curves", 0, true},
    {"help", 'h', false},     {"version", 'V', false},   {"fi", 0, true},        {"counts", 0, true},
    {"controls", 0, true},    {"qc-status", 0, true},    {"loq-cv", 0, true},    {"r2-below", 0, true},
    {"no-report", 0, false},  {"version", 'v', false},
};

// Kept apart from kOwnOptions because plateFitOptions hands out exactly this table: an entry added
// here is also offered to whoever passes plate options on to the fitter. It needs a matching
// branch in Scanner::apply or a row in kThresholdOptions as well.
const LongOption kPlateOptions[] = {
    {"model", 'm', true},          {"weights", 'w', true},       {"recovery", 0, true},    {"beads-fail", 0, true},
    {"beads-warn", 0, true},       {"cv-target", 0, true},       {"cv-standard", 0, true}, {"cv-above", 0, true},
    {"background-above", 0, true}, {"repeat-fraction", 0, true},
};

// The thresholds of the plate's checks, by option.
struct ThresholdOption {
    // Must be spelled as in the option tables, since apply finds the row by comparing names.
    const char* longName;
    // A pointer to member, so one loop in apply can set whichever threshold the row names.
    double CheckThresholds::*field;
    double scale;  // a percentage option for a fraction
};
// Every row takes a number of at least 0. Only repeat-fraction is rescaled: the command line gives
// a percentage and the field holds a fraction, so 30 is stored as 0.3. The row for r2-below
// belongs here although its option is listed in kOwnOptions, because apply does not care which
// table an option came from.
const ThresholdOption kThresholdOptions[] = {
    {"beads-fail", &CheckThresholds::beadsFailBelow, 1},
    {"beads-warn", &CheckThresholds::beadsWarnBelow, 1},
    {"cv-target", &CheckThresholds::targetCvPercent, 1},
    {"cv-standard", &CheckThresholds::standardCvPercent, 1},
    {"cv-above", &CheckThresholds::cvAbove, 1},
    {"background-above", &CheckThresholds::backgroundAbove, 1},
    {"repeat-fraction", &CheckThresholds::repeatFraction, 0.01},
    {"r2-below", &CheckThresholds::rSquaredBelow, 1},
};

using Outcome = OptionOutcome;

// "LOW:HIGH", two percentages with 0 <= LOW < 100 < HIGH.
bool parseRecovery(const std::string& text, RecoveryRange& range) {
    // The text is split at the first colon: "80:120" has it at index 2, giving "80" and "120".
    const std::size_t colon = text.find(':');
    double low = 0.0;
    double high = 0.0;
    // The test for a missing colon must come first, because npos + 1 wraps to 0 and the second
    // substr would then read the whole text as HIGH. The comparisons are negated so that NaN,
    // which fails every comparison, is rejected too. 100 itself is refused on either side:
    // "100:120" and "80:100" both fail.
    if (colon == std::string::npos || !readNumber(text.substr(0, colon), low) ||
        !readNumber(text.substr(colon + 1), high) || !(low >= 0.0) || !(low < 100.0) || !(high > 100.0)) {
        return false;
    }
    // Written only once both limits have passed, so a refused value leaves the earlier range as it
    // was.
    range = {low, high};
    return true;
}

// Receives the options one at a time and writes them into the settings it was constructed with.
// Values are stored as they come, so when an option is repeated the last one wins, and options
// applied before an error remain in the settings.
class Scanner : public SettingsScanner<FitSettings> {
public:
    using SettingsScanner::SettingsScanner;

    // Returns Continue once the value is stored, or the result of usageError when it is not
    // acceptable. A name that matches neither a branch nor a threshold row falls through the loop
    // and also returns Continue, so an option added to a table without its handling would be
    // accepted and have no effect.
    Outcome apply(const LongOption& option, const std::string& value) {
        const std::string name = option.longName;
        // Handled before the check for an empty value, because this option takes none and would
        // otherwise be refused.
        if (name == "no-report") {
            settings_.writeReport = false;
            return Outcome::Continue;
        }
        // Catches forms such as --fi= for all the remaining options, so the branches below can
        // count on at least one character.
        if (value.empty()) {
            return usageError("option '--" + name + "' needs a value that is not empty");
        }
        if (name == "directory") {
            settings_.inputFolder = value;
        } else if (name == "output-dir") {
            settings_.outputFolder = value;
            // Records that the folder was named, which scanFitOptions needs to tell a chosen
            // folder from a default one.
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
        } else if (name == "loq-cv") {
            double percent = 0.0;
            // 0 is allowed; negative numbers, NaN and text that is not a number are refused.
            if (!readNumber(value, percent) || !(percent >= 0.0)) {
                return usageError("option '--loq-cv' takes a percentage of at least 0, not '" + value + "'");
            }
            settings_.choices.loqCvPercent = percent;
        } else if (name == "dilutions") {
            settings_.dilutionsFile = value;
        } else if (name == "curves") {
            settings_.curvesFile = value;
            // Naming the file is what switches from fitted curves to given ones, so both settings
            // have to change together.
            settings_.choices.useGivenCurves = true;
        } else if (name == "fi") {
            settings_.fiFile = value;
        } else if (name == "counts") {
            settings_.countsFile = value;
        } else if (name == "controls") {
            settings_.controlsFile = value;
        } else if (name == "qc-status") {
            if (value != "0" && value != "2") {
                return usageError("option '--qc-status' takes 0 or 2, not '" + value + "'");
            }
            // Only "0" and "2" get this far, so the comparison gives false for the first and true
            // for the second.
            settings_.findingsNeedAPerson = value == "2";
        } else {
            // The remaining names are looked up in the threshold table. The value is parsed only
            // in the row whose name matches, so the error message speaks of the option that was
            // typed.
            for (const ThresholdOption& threshold : kThresholdOptions) {
                double number = 0.0;
                if (name != threshold.longName) {
                    continue;
                }
                if (!readNumber(value, number) || !(number >= 0.0)) {
                    return usageError("option '--" + name + "' takes a number of at least 0, not '" + value + "'");
                }
                // For --repeat-fraction=25 this stores 25 * 0.01 = 0.25; for --beads-fail=40 the
                // scale is 1 and 40 is stored.
                settings_.thresholds.*threshold.field = number * threshold.scale;
            }
        }
        return Outcome::Continue;
    }
};

}  // namespace

OptionTable plateFitOptions() { return optionTable(kPlateOptions); }

FitOptionScan scanFitOptions(const std::vector<std::string>& arguments, FitSettings& settings, Console& console) {
    const std::string programName = arguments.empty() ? "luminex-prep-fit" : arguments[0];
    Scanner scanner(settings, console, programName);
    std::vector<std::string> operands;
    const ProgramStart start =
        scanProgramOptions(arguments, {optionTable(kOwnOptions), optionTable(kPlateOptions)}, scanner, operands,
                           console, programName, printFitHelp, printFitVersion, kFitDone, kFitUsage);
    // Nothing after this point runs when the scan has already settled the exit status, so the
    // analytes and the default output folder are left untouched in that case.
    if (!start.goOn) {
        return {false, start.exitStatus};
    }
    // An empty operand, such as a quoted empty shell variable, is a usage error and is not taken
    // as a name.
    for (const std::string& operand : operands) {
        if (operand.empty()) {
            scanner.usageError("an analyte name is empty");
            return {false, kFitUsage};
        }
    }
    // Replaces whatever list the caller's settings held, even with an empty one when no names were
    // given.
    settings.analytes = operands;
    // Decided after the whole scan, so -d and -o may come in either order. With only "-d plates"
    // the results go to plates; with "-o out -d plates" they go to out.
    if (!settings.outputFolderGiven) {
        settings.outputFolder = settings.inputFolder;
    }
    return {true, kFitDone};
}

// The defaults quoted in this text, such as 70:130 or 35 beads, are typed in by hand. A default
// changed in the settings must be changed here too, as must the list of options when a table gains
// an entry.
void printFitHelp(std::ostream& out, const std::string& programName) {
    out << "Usage: " << programName << " [OPTION]... [ANALYTE]...\n"
        << "Fit a standard curve to every <analyte>_calibration.txt that luminex-prep wrote,\n"
        << "and read the concentrations of the standards and of the targets in\n"
        << "<analyte>_target.txt off it. Writes curves.txt, concentrations.txt (one row\n"
        << "per value), results.txt (one row per sample and analyte), results_wide.txt\n"
        << "(one row per sample, one column per analyte), qc.txt (the findings of the\n"
        << "checks), results.xlsx (these tables as a workbook), one <analyte>_curve.svg\n"
        << "per analyte and report.html. ANALYTE names restrict the fit to those\n"
        << "analytes.\n"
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
        << "      --loq-cv=P          the largest %CV of a level's back-calculated\n"
        << "                          replicates within the limits (default: 20)\n"
        << "      --dilutions=FILE    the samples' dilution factors, a table with the\n"
        << "                          columns ID and Dilution (default: dilutions.txt in\n"
        << "                          the folder, if there; else every dilution is 1)\n"
        << "      --curves=FILE       read the concentrations off the curves in FILE (in\n"
        << "                          the format of curves.txt, such as the\n"
        << "                          instrument_curves.txt of the importer) instead of\n"
        << "                          the fitted ones\n"
        << "      --no-report         write the tables only: no report.html and no\n"
        << "                          pictures (the tables are the same bytes)\n"
        << "\n"
        << "The plate's checks read fi.txt, counts.txt and controls.txt, as\n"
        << "luminex-prep-import writes them, when they are in the folder:\n"
        << "      --fi=FILE, --counts=FILE, --controls=FILE   read these instead\n"
        << "      --beads-fail=N      a well with fewer beads of an analyte fails (35)\n"
        << "      --beads-warn=N      one with fewer warns (50)\n"
        << "      --cv-target=P       a target's replicate %CV above P fails (15)\n"
        << "      --cv-standard=P     the same for standards and controls (20)\n"
        << "      --cv-above=V        %CV is judged where the mean value is above V (100)\n"
        << "      --background-above=V  a background well above V fails (100)\n"
        << "      --repeat-fraction=P an analyte with P% or more of its wells failing\n"
        << "                          the bead count is to be repeated (30)\n"
        << "      --r2-below=R        a curve whose R2 is below R is a poor fit (0.98)\n"
        << "      --qc-status=0       failed checks leave the status at 0 (default: 2)\n"
        << "  -h, --help              show this help and exit\n"
        << "  -V, -v, --version       show the version and exit\n"
        << "\n"
        << "Flags: missing, < and > (beyond the curve's asymptotes), hook (at or past\n"
        << "the readings of a hooked series' falling top levels), extrapolated\n"
        << "(outside the standards), below LLOQ, above ULOQ, no LOQ (no limits of\n"
        << "quantification), no interval (the curve's covariance cannot be estimated),\n"
        << "no curve, no dilution (the sample's dilution cannot be taken).\n"
        << "\n"
        << "Exit status: 0 every analyte fitted; 1 a usage error; 2 written, but a\n"
        << "person must look (an analyte without a curve, values left out of a fit, a\n"
        << "failed check);\n"
        << "255 refused, nothing written.\n";
}

void printFitVersion(std::ostream& out) {
    // The version macro is joined to its neighbours as adjacent string literals, so the build must
    // define it with its quotes.
    out << "luminex-prep-fit " LUMINEX_PREP_VERSION "\n"
        << "Fits standard curves to the files of luminex-prep and reads concentrations off them.\n"
        << "By the luminex-prep developers; report bugs to the luminex-prep issue tracker.\n";
    printLicenceNotice(out);
}

}  // namespace luminex
