// The stage that takes the standards' expected concentrations.
#include "import/import_stages.h"

namespace luminex {

// A concentrations file takes precedence over the export's own block. With neither,
// `imported.concentrations` is not set here, and checkCellsStage warns if there are standards.
bool readConcentrationsStage(ImportJob& job, const Reporter& report) {
    const std::string& name = job.settings.concentrationsFile;
    if (!name.empty()) {
        if (const auto problem = readImportText(job.files, name, job.concentrationsText)) {
            explainProblem(report, name, *problem);
            return false;
        }
        // The reader unescapes this buffer in place and the rows keep views into it, so the text
        // is held by the job, not by this function.
        ByteBuffer& text = job.concentrationsText.bytes;
        CsvReader reader(text.data(), text.size(), '\t');
        if (const auto problem = readConcentrationsFile(reader, job.plate, job.concentrations)) {
            explainProblem(report, name, *problem);
            return false;
        }
        // Set only once the file has been read whole, so a failed read publishes nothing.
        job.concentrationsSource = name;
        job.imported.concentrations = &job.concentrations;
    } else if (const ExportBlock* block = job.exportFile.block(kConcentrationBlock)) {
        concentrationsFromBlock(*block, job.plate, job.imported.ids, job.concentrations, job.concentrationWarnings);
        job.concentrationsSource = job.settings.exportFile;
        job.imported.concentrations = &job.concentrations;
    }
    return true;
}

}  // namespace luminex
