// The stages that read the export: its text, its blocks, its plate of wells
// and its analytes' names.
#include "import/import_stages.h"
#include "import/plate_check_tables.h"
#include "import/read_any_export.h"

#include "import/cell_text.h"
#include "import/workbook_bounds.h"
#include "names/analyte_file_names.h"
#include "names/file_name_key.h"
#include "tables/line_fields.h"

namespace luminex {

namespace {

// Serves the message about a missing block, so the user can see which names the file does offer.
std::string listOfBlocks(const ExportFile& exportFile) {
    std::string list;
    for (const auto& [name, line] : exportFile.blockNames) {
        list += (list.empty() ? "" : ", ") + quoted(name) + " (line " + std::to_string(line) + ")";
    }
    return list;
}

// Reads every number of the export written with a decimal comma as one with
// a decimal point: the chosen block's values, the dilutions and the
// expected concentrations.
void useDecimalPoints(ImportJob& job) {
    // Works through the plate's wells and analytes, so it can run only after readPlate has filled
    // them.
    const Plate& plate = job.plate;
    for (const PlateWell& well : plate.wells) {
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            if (hasDecimalComma(plate.value(well, analyte))) {
                // The change is made in the export's text buffer, at the place the cell occupies.
                useDecimalPoint(job.exportText.bytes, plate.value(well, analyte));
            }
        }
    }
    // The numbers of these blocks start at this column; before it stand the
    // location and the sample name, or the standard's name.
    const struct {
        const char* name;
        std::size_t firstNumber;
    } blocks[] = {{kDilutionBlock, 2}, {kConcentrationBlock, 1}};
    for (const auto& [name, firstNumber] : blocks) {
        const ExportBlock* block = job.exportFile.block(name);
        // A block the export lacks is skipped by the null test in the loop's condition. Row 0
        // holds headings, and the width is asked per row because rows can differ in length.
        for (std::size_t row = 1; block != nullptr && row < block->rows(); ++row) {
            for (std::size_t column = firstNumber; column < block->width(row); ++column) {
                if (hasDecimalComma(block->cell(row, column))) {
                    useDecimalPoint(job.exportText.bytes, block->cell(row, column));
                }
            }
        }
    }
}

// Gives analytes the names asked for with --rename-analyte; false, after
// saying why, for a name the export does not have.
bool renameAnalytes(ImportJob& job, const Reporter& report) {
    Plate& plate = job.plate;
    for (const auto& [from, to] : job.settings.renamedAnalytes) {
        bool found = false;
        for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
            // Compared with the export's names, not with those already changed, so renames do not
            // chain: A=B together with B=A swaps the two.
            if (plate.exportAnalytes[analyte] == from) {
                job.renamedAnalytes.push_back(to);
                // Taken from the copy just stored in the job, not from the settings' entry.
                plate.analytes[analyte] = job.renamedAnalytes.back();
                // The search goes on after a hit, so every column with that name is renamed.
                found = true;
            }
        }
        if (!found) {
            report.explain(job.settings.exportFile, plate.block->lineOf(0),
                           "--rename-analyte " + from + "=" + to + ": the " + quoted(plate.block->name()) +
                               " block has no analyte " + quoted(from));
            return false;
        }
    }
    return true;
}

constexpr const char* kRenameHint = "; give it another name with --rename-analyte OLD=NEW";

}  // namespace

bool readExportStage(ImportJob& job, const Reporter& report) {
    const std::string& name = job.settings.exportFile;
    ExportFile& exportFile = job.exportFile;
    // The reader is chosen by the file's content: a workbook by its first
    // bytes, the text formats once the file is read as text.
    const ExportFormat format = exportFormatOf(job.files, name);
    Status read;
    char separator = ',';
    if (format != ExportFormat::Text) {
        read = readWorkbookExport(job.files, job.settings, format, exportFile, job.exportWarnings);
    } else {
        // Text is read whole; an XML export comes nowhere near the bytes a
        // workbook's parts may unpack to, so a larger one is refused unread.
        if (const Status bounded = xmlBeyondBound(job.files, name, kMostUnpacked); !bounded.ok()) {
            report.explain(name, bounded);
            return false;
        }
        if (const Status unreadable = readImportText(job.files, name, job.exportText); !unreadable.ok()) {
            report.explain(name, unreadable);
            return false;
        }
        ByteBuffer& text = job.exportText.bytes;
        if (text.size() == 0) {
            report.explain(name, "the file is empty");
            return false;
        }
        separator = job.settings.separator != 0 ? job.settings.separator : detectSeparator(text.view());
        read = readTextExport(text, job.settings, separator, exportFile);
    }
    if (!read.ok()) {
        report.explain(name, read);
        return false;
    }
    if (exportFile.resultsLine == 0) {
        report.explain(name,
                       "no \"Results\" row: this is not an instrument export in xPONENT's CSV format (or its "
                       "fields are not separated by commas or semicolons)");
        return false;
    }
    const std::string& blockName = exportFile.perWellBlock;
    const ExportBlock* block = exportFile.block(blockName);
    if (block == nullptr) {
        if (exportFile.blockNames.empty()) {
            report.explain(name, exportFile.resultsLine,
                           "the results hold no \"DataType:\" block, so no values of any well");
        } else {
            report.explain(name, "no " + quoted(blockName) + " block; the file has: " + listOfBlocks(exportFile));
        }
        return false;
    }
    if (const Status taken = readPlate(*block, job.plate); !taken.ok()) {
        report.explain(name, taken);
        return false;
    }
    job.separator = separator;
    // A workbook's cells are numbers already; only text has decimal commas.
    if (job.settings.decimalComma && format == ExportFormat::Text) {
        useDecimalPoints(job);
    }
    job.exportWarnings.insert(job.exportWarnings.end(), exportFile.notes.begin(), exportFile.notes.end());
    if (job.exportText.encoding == TextEncoding::Mixed) {
        job.exportWarnings.push_back({job.exportText.firstInvalidLine, kMixedEncodingWarning});
    }
    return true;
}

bool checkAnalytesStage(ImportJob& job, const Reporter& report) {
    if (!renameAnalytes(job, report)) {
        return false;
    }
    const Plate& plate = job.plate;
    const std::string& name = job.settings.exportFile;
    const std::size_t line = plate.block->lineOf(0);
    // The widest table line: ID, name, description and the analytes.
    const std::size_t fields = 3 + plate.analytes.size();
    if (fields > kMaxFields) {
        report.explain(name, line,
                       "the " + quoted(plate.block->name()) + " block names " + std::to_string(plate.analytes.size()) +
                           " analytes: a table line would hold " + std::to_string(fields) +
                           " fields, and the converter reads at most " + std::to_string(kMaxFields) +
                           "; split the analytes over several exports");
        return false;
    }
    for (const std::string_view analyte : plate.analytes) {
        if (holdsControlCharacter(analyte)) {
            report.explain(name, line,
                           "the analyte " + quoted(analyte) +
                               " holds a control character, which no file name may hold" + kRenameHint);
            return false;
        }
    }
    if (const auto clash = findFileNameClash(plate.analytes)) {
        const std::string_view earlier = plate.analytes[clash->first];
        const std::string_view later = plate.analytes[clash->second];
        report.explain(name, line,
                       "the analytes " + quoted(earlier) + " and " + quoted(later) +
                           (earlier == later ? " are the same name" : " would name the same files") +
                           ": the converter refuses such tables; give one of them another name with "
                           "--rename-analyte OLD=NEW");
        return false;
    }
    for (const std::string_view analyte : plate.analytes) {
        for (const char* suffix : kAnalyteFileSuffixes) {
            const Status usable = job.files.checkOutputName(job.settings.outputFolder, std::string(analyte) + suffix);
            if (!usable.ok()) {
                report.explain(name, line,
                               "the analyte " + quoted(analyte) +
                                   " cannot name the converter's files: " + usable.reason() + kRenameHint);
                return false;
            }
        }
    }
    for (std::size_t analyte = 0; analyte < plate.analytes.size(); ++analyte) {
        if (looksLikeFormula(plate.analytes[analyte])) {
            job.exportWarnings.push_back({line, "warning: the analyte name " + quoted(plate.analytes[analyte]) +
                                                    " (column " + std::to_string(plate.analyteColumns[analyte] + 1) +
                                                    ") " + kFormulaWarning});
        }
    }
    return true;
}

}  // namespace luminex
