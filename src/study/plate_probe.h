#ifndef LUMINEX_PREP_STUDY_PLATE_PROBE_H
#define LUMINEX_PREP_STUDY_PLATE_PROBE_H

#include <string>

#include "import/import_settings.h"
#include "platform/env.h"
#include "run/import_exit_codes.h"

namespace luminex {

// What a plate's export says of the plate before the study gives it a
// folder: its name and run time (from the plate.txt the import writes), or
// why it cannot be imported.
struct PlateProbe {
    bool imported = false;
    int status = kImportRefused;
    std::string name;    // plate.txt's Plate, else the export's file name without extension
    std::string run;     // plate.txt's Run; empty when it has none
    std::string reason;  // when not imported: the import's first explanation
};

// Imports `exportPath` with `settings` (its export and output folder are
// replaced) into memory, reading the export and any file it names through
// `files`, and returns what plate.txt says. Writes nothing.
// What may run at once: any number of probes on different threads, as far
// as `files` allows reads from several threads.
PlateProbe probePlate(const ImportSettings& settings, const std::string& exportPath, const FileSystem& files);

// The export's file name without its folder and its last extension.
std::string exportStem(const std::string& exportPath);

// The value of the row `field` of a plate.txt held in `text` (a header
// Field<TAB>Value, then one row per field); empty when it has none.
std::string plateField(const std::string& text, const std::string& field);

}  // namespace luminex

#endif
