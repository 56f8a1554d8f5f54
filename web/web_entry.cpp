// The three programs as one WebAssembly module for the web page. The page's
// worker puts the input files into the module's in-memory file system, calls
// one program's entry below with its command line, and reads back the console
// (standard output and standard error arrive line by line through the
// module's print and printErr) and the files that run wrote.
//
// The programs run here through a file system of the page's own: one held in
// this module's memory (every call into Emscripten's would cross into
// JavaScript, and a run makes thousands), which holds output names to the
// Windows name rules, as the Windows build does, since the files end up on
// the lab's Windows PCs, and which remembers every file a run puts in place,
// so that the page offers exactly what the run wrote and never an input that
// happens to be named like an output. The worker puts the inputs in with
// luminex_prep_put_file and takes the outputs out with luminex_prep_file_*;
// it puts an .xls workbook into Emscripten's file system too, where FreeXL
// opens it by its name.
//
// One run at a time: the record of written files is the module's own state,
// and the programs' option scanners use process-wide state.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "cli/convert_program.h"
#include "cli/fit_options.h"
#include "cli/import_program.h"
#include "cli/standard_console.h"
#include "import/csv_reader.h"
#include "import/import_settings.h"
#include "import/import_text.h"
#include "import/sample_ids.h"
#include "io/memory_file_system.h"
#include "io/recording_file_system.h"
#include "io/windows_name_rules.h"
#include "names/analyte_file_names.h"
#include "names/windows_file_names.h"
#include "numbers/number_text.h"
#include "platform/env.h"

#include "cli/fit_program.h"
#include "fit/analyte_analysis.h"
#include "fit/logistic_curve.h"
#include "fit/plate_checks.h"

namespace {

// The names the current run has put in place, in the order it did, each once.
std::vector<std::string>& writtenNames() {
    static std::vector<std::string> names;
    return names;
}

// The files of the plate's folder.
luminex::MemoryFileSystem& plateFiles() {
    static luminex::MemoryFileSystem files;
    return files;
}

// The plate's folder under the Windows name rules.
const luminex::FileSystem& pageFileSystem() {
    static const luminex::WindowsNameRules files(plateFiles());
    return files;
}

using ProgramMain = int (*)(const std::vector<std::string>&, luminex::Console&, const luminex::FileSystem&);

// The converter's entry among its overloads.
int convert(const std::vector<std::string>& arguments, luminex::Console& console, const luminex::FileSystem& files) {
    return luminex::luminexPrepMain(arguments, console, files);
}

int runProgram(ProgramMain program, int argc, char** argv) {
    static const bool prepared = [] {
        luminex::prepareProcess();
        return true;
    }();
    (void)prepared;
    writtenNames().clear();
    int status = 0;
    {
        // The console flushes its last line when it goes, before the status
        // reaches the page.
        luminex::StandardConsole console;
        const luminex::RecordingFileSystem recorded(pageFileSystem());
        status = program(std::vector<std::string>(argv, argv + argc), console.console(), recorded);
        // Each name once, where the run first put it in place.
        std::vector<std::string>& names = writtenNames();
        for (const std::string& name : recorded.replaced()) {
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
    }
    return status;
}

// The written names joined by line feeds; the name rules of the lab's
// systems forbid a line feed in a name, so none is ambiguous.
const char* joined(const std::vector<std::string>& names) {
    static std::string text;
    text.clear();
    for (const std::string& name : names) {
        text += name;
        text += '\n';
    }
    return text.c_str();
}

}  // namespace

// Each program's entry: runs the whole program on `argc` arguments (argument
// 0 the program's name), exactly as its command line would, and returns its
// exit status (0, 1, 2, or 255 for a refused input).
extern "C" int luminex_prep_convert(int argc, char** argv) { return runProgram(convert, argc, argv); }

extern "C" int luminex_prep_import(int argc, char** argv) {
    return runProgram(luminex::luminexPrepImportMain, argc, argv);
}

extern "C" int luminex_prep_fit(int argc, char** argv) { return runProgram(luminex::luminexPrepFitMain, argc, argv); }

// Puts `size` bytes at `bytes` into the plate's folder as the file `name`
// (UTF-8), replacing any file of that name. The bytes are copied.
extern "C" void luminex_prep_put_file(const char* name, const char* bytes, std::size_t size) {
    plateFiles().put(name, std::string(bytes, size));
}

// The size of the file `path` of the plate's folder, or -1 when there is
// none; and where its bytes are, valid until the next run or put.
extern "C" double luminex_prep_file_size(const char* path) {
    const std::string* bytes = plateFiles().bytesOf(path);
    return bytes == nullptr ? -1.0 : static_cast<double>(bytes->size());
}
extern "C" const char* luminex_prep_file_bytes(const char* path) {
    const std::string* bytes = plateFiles().bytesOf(path);
    return bytes == nullptr ? nullptr : bytes->data();
}

// The files the last run put in place, as paths it was given, each followed
// by a line feed. Valid until the next call of any entry here.
extern "C" const char* luminex_prep_written_files() { return joined(writtenNames()); }

// The per-analyte file-name suffixes the converter writes, each followed by
// a line feed, from the same constants as the programs use.
extern "C" const char* luminex_prep_analyte_file_suffixes() {
    static const std::vector<std::string> suffixes(std::begin(luminex::kAnalyteFileSuffixes),
                                                   std::end(luminex::kAnalyteFileSuffixes));
    return joined(suffixes);
}

// The fitter's defaults as its command line writes them, one a line: the
// model, the weights and the recovery range (LOW:HIGH).
extern "C" const char* luminex_prep_fit_defaults() {
    static const std::string text = [] {
        const luminex::FitChoices defaults;
        const std::string recovery = luminex::formatForReading(defaults.recovery.low, 6) + ":" +
                                     luminex::formatForReading(defaults.recovery.high, 6);
        return std::string(luminex::modelText(defaults.model)) + "\n" + luminex::weightsText(defaults.weights) + "\n" +
               recovery + "\n";
    }();
    return text.c_str();
}

// Why no Windows folder can hold a file named `name` (UTF-8), in words, or
// "" when it can. Valid until the next call.
extern "C" const char* luminex_prep_windows_name_refusal(const char* name) {
    static std::string refusal;
    refusal = luminex::windowsNameRefusal(name).value_or("");
    return refusal.c_str();
}

// The importer's default statistic, as its command line has it: empty, as
// the importer takes the block the export says its curves were fitted on.
extern "C" const char* luminex_prep_default_statistic() {
    static const luminex::ImportSettings defaults;
    return defaults.statistic.c_str();
}

// The bead counts the fitter's check fails below and warns below, one a
// line.
extern "C" const char* luminex_prep_bead_thresholds() {
    static const std::string text = [] {
        const luminex::CheckThresholds defaults;
        return luminex::formatForReading(defaults.beadsFailBelow, 6) + "\n" +
               luminex::formatForReading(defaults.beadsWarnBelow, 6) + "\n";
    }();
    return text.c_str();
}

// A roles file of `size` bytes at `bytes` read as the importer reads it
// (its encodings, comments and header line): "ok" and then each name and
// its ID, separated by a tab, in the file's order; or "refused", the line
// and the reason, each on a line of its own. Valid until the next call.
extern "C" const char* luminex_prep_read_roles(const char* bytes, std::size_t size) {
    static std::string answer;
    luminex::MemoryFileSystem files;
    const std::string name = "roles";
    files.put(name, std::string(bytes, size));
    luminex::ImportText text;
    luminex::Status read = luminex::readImportText(files, name, text);
    luminex::RolesFile roles;
    if (read.ok()) {
        luminex::CsvReader reader(text.bytes.data(), text.bytes.size(), '\t');
        read = luminex::readRoles(reader, roles);
    }
    if (!read.ok()) {
        answer = "refused\n" + std::to_string(read.line()) + "\n" + read.reason() + "\n";
        return answer.c_str();
    }
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (const auto& [sample, mapping] : roles) {
        lines.emplace_back(mapping.line, std::string(sample) + "\t" + mapping.id);
    }
    std::sort(lines.begin(), lines.end());
    answer = "ok\n";
    for (const auto& line : lines) {
        answer += line.second;
        answer += '\n';
    }
    return answer.c_str();
}

// The role the programs read in an ID by each printable ASCII character it
// may begin with, one "CHARACTER<TAB>ROLE" a line (standard, control,
// background, target), so that the page shows roles as the programs read
// them.
extern "C" const char* luminex_prep_id_roles() {
    static const std::string text = [] {
        std::string lines;
        for (char c = '!'; c <= '~'; ++c) {
            const char* role = "control";
            switch (luminex::roleOfId(std::string(1, c))) {
                case luminex::SampleRole::Standard:
                    role = "standard";
                    break;
                case luminex::SampleRole::Target:
                    role = "target";
                    break;
                case luminex::SampleRole::Background:
                    role = "background";
                    break;
                case luminex::SampleRole::Control:
                    break;
            }
            lines += c;
            lines += '\t';
            lines += role;
            lines += '\n';
        }
        return lines;
    }();
    return text.c_str();
}

// What the fitter's option scanner says of its command line of `argc`
// arguments (argument 0 the program's name), without running it: "" when it
// would start the fit, else the lines it writes on standard error, so that
// the page judges its fields by the fitter's own rules before a run. Kept
// alive by its attribute rather than the link's list of exports. Valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* luminex_prep_fit_usage(int argc, char** argv) {
    static std::string said;
    said.clear();
    std::ostringstream out;
    std::ostringstream err;
    luminex::Console console{out, err};
    luminex::FitSettings settings;
    const luminex::FitOptionScan scan =
        luminex::scanFitOptions(std::vector<std::string>(argv, argv + argc), settings, console);
    if (!scan.startFit && scan.exitStatus != 0) {
        said = err.str();
    }
    return said.c_str();
}

// The values of the curve (a, b, c, d, f) at the `count` concentrations at
// `xs`, into `ys`, by the fitter's own curveValue: the page draws a fitted
// curve through these points, so that it draws the curve the fitter has
// and holds no rule of the curve's form of its own. Kept alive by its
// attribute. REQUIRES: `xs` and `ys` each hold `count` doubles, every x > 0,
// c > 0, f > 0 (as curves.txt's fitted curves have).
extern "C" EMSCRIPTEN_KEEPALIVE void luminex_prep_curve_values(double a, double b, double c, double d, double f,
                                                               const double* xs, double* ys, int count) {
    const luminex::LogisticCurve curve{a, b, c, d, f};
    for (int i = 0; i < count; ++i) {
        ys[i] = luminex::curveValue(curve, xs[i]);
    }
}
