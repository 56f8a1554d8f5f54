// The stage that takes the standards' expected concentrations.
#include "import/cell_text.h"
#include "import/import_stages.h"

namespace luminex {

// A concentrations file named in the settings takes precedence, and the export's block is then not
// read. With neither, the stage succeeds and leaves imported.concentrations alone. Each failure is
// explained under the name of the file it came from before false is returned.
bool readConcentrationsStage(ImportJob& job, const Reporter& report) {
    const std::string& name = job.settings.concentrationsFile;
    if (!name.empty()) {
        if (const Status read = readImportText(job.files, name, job.concentrationsText); !read.ok()) {
            report.explain(name, read);
            return false;
        }
        ByteBuffer& text = job.concentrationsText.bytes;
        CsvReader reader(text.data(), text.size(), '\t');
        if (const Status taken = readConcentrationsFile(reader, job.plate, job.concentrations); !taken.ok()) {
            report.explain(name, taken);
            return false;
        }
        job.concentrationsSource = name;
        // Set only after the read succeeded, because checkCellsStage takes a non-null pointer to
        // mean that there are concentrations to check.
        job.imported.concentrations = &job.concentrations;
        if (job.concentrationsText.encoding == TextEncoding::Mixed) {
            job.concentrationWarnings.push_back({job.concentrationsText.firstInvalidLine, kMixedEncodingWarning});
        }
        if (job.settings.decimalComma) {
            for (auto& [id, row] : job.concentrations.byId) {
                // The values are views into the text buffer, so changing the buffer changes them
                // as well: a value "26449,5" reads "26449.5" afterwards, with no row rebuilt.
                for (const std::string_view value : row.values) {
                    if (hasDecimalComma(value)) {
                        useDecimalPoint(text, value);
                    }
                }
            }
        }
    } else if (const ExportBlock* block = job.exportFile.block(kConcentrationBlock)) {
        if (const Status taken = concentrationsFromBlock(*block, job.plate, job.imported.ids, job.concentrations,
                                                         job.concentrationWarnings);
            !taken.ok()) {
            report.explain(job.settings.exportFile, taken);
            return false;
        }
        job.concentrationsSource = job.settings.exportFile;
        job.imported.concentrations = &job.concentrations;
    }
    return true;
}

}  // namespace luminex
