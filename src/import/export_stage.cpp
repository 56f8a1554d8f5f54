// The stages that read the export: its text, its blocks, its plate of wells
// and its analytes' names.
#include "import/import_stages.h"
#include "import/plate_check_tables.h"

#include "names/analyte_file_names.h"
#include "names/file_name_key.h"

namespace luminex {

namespace {

std::string listOfBlocks(const ExportFile& exportFile) {
    std::string list;
    for (const auto& [name, line] : exportFile.blockNames) {
        list += (list.empty() ? "" : ", ") + quoted(name) + " (line " + std::to_string(line) + ")";
    }
    return list;
}

}  // namespace

bool readExportStage(ImportJob& job, const Reporter& report) {
    const std::string& name = job.settings.exportFile;
    if (const auto problem = readImportText(job.files, name, job.exportText)) {
        explainProblem(report, name, *problem);
        return false;
    }
    ByteBuffer& text = job.exportText.bytes;
    if (text.size() == 0) {
        report.explain(name, "the file is empty");
        return false;
    }
    const char separator = job.settings.separator != 0 ? job.settings.separator : detectSeparator(text.view());
    CsvReader reader(text.data(), text.size(), separator);
    ExportFile& exportFile = job.exportFile;
    if (!readExport(reader,
                    {job.settings.statistic, kDilutionBlock, kUnitsBlock, kConcentrationBlock, kCountBlock,
                     kControlExpectedBlock, kControlLowBlock, kControlHighBlock, kInstrumentWarningsBlock},
                    exportFile)) {
        report.explain(name, reader.unclosedQuoteLine(),
                       "a quote opened here is never closed, so the rest of the file would be one cell");
        return false;
    }
    if (exportFile.resultsLine == 0) {
        report.explain(name,
                       "no \"Results\" row: this is not an instrument export in xPONENT's CSV format (or its "
                       "fields are not separated by commas or semicolons)");
        return false;
    }
    const ExportBlock* block = exportFile.block(job.settings.statistic);
    if (block == nullptr) {
        if (exportFile.blockNames.empty()) {
            report.explain(name, exportFile.resultsLine,
                           "the results hold no \"DataType:\" block, so no values of any well");
        } else {
            report.explain(
                name, "no " + quoted(job.settings.statistic) + " block; the file has: " + listOfBlocks(exportFile));
        }
        return false;
    }
    if (const auto problem = readPlate(*block, job.plate)) {
        explainProblem(report, name, *problem);
        return false;
    }
    return true;
}

bool checkAnalytesStage(ImportJob& job, const Reporter& report) {
    const Plate& plate = job.plate;
    const std::string& name = job.settings.exportFile;
    const std::size_t line = plate.block->lineOf(0);
    if (const auto clash = findFileNameClash(plate.analytes)) {
        const std::string_view earlier = plate.analytes[clash->first];
        const std::string_view later = plate.analytes[clash->second];
        report.explain(name, line,
                       "the analytes " + quoted(earlier) + " and " + quoted(later) +
                           (earlier == later ? " are the same name" : " would name the same files") +
                           ": the converter refuses such tables");
        return false;
    }
    for (const std::string_view analyte : plate.analytes) {
        for (const char* suffix : kAnalyteFileSuffixes) {
            const SystemStatus usable =
                job.files.checkOutputName(job.settings.outputFolder, std::string(analyte) + suffix);
            if (!usable.ok()) {
                report.explain(
                    name, line,
                    "the analyte " + quoted(analyte) + " cannot name the converter's files: " + usable.reason());
                return false;
            }
        }
    }
    return true;
}

}  // namespace luminex
