#ifndef LUMINEX_PREP_IMPORT_IMPORT_JOB_H
#define LUMINEX_PREP_IMPORT_IMPORT_JOB_H

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "import/concentrations.h"
#include "import/import_settings.h"
#include "import/import_tables.h"
#include "import/import_text.h"
#include "import/name_patterns.h"
#include "import/plate.h"
#include "import/plate_facts.h"
#include "import/plate_layout.h"
#include "import/problem.h"
#include "import/sample_ids.h"
#include "import/xponent_export.h"
#include "platform/env.h"

namespace luminex {

// The end of the warnings of a name that a spreadsheet takes for a formula.
constexpr const char* kFormulaWarning =
    "begins like a spreadsheet formula: a spreadsheet opening the tables would run it (it is written as it is)";
// The warning of a file of UTF-8 that holds bytes that are not, at the line
// of the first.
constexpr const char* kMixedEncodingWarning =
    "warning: the file is UTF-8 but this line holds a byte that is not (Windows-1252?): such bytes were read as "
    "Windows-1252 and the rest as UTF-8; check the names and cells here";

// One import, filled in stage by stage (see import_stages.h). The plate's
// views point into the texts held here, and `imported` into the rest, so a
// job is neither copied nor moved.
struct ImportJob {
    ImportJob(const ImportSettings& settings, const FileSystem& files) : settings(settings), files(files) {}
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    const ImportSettings& settings;
    const FileSystem& files;

    ImportText exportText;
    ExportFile exportFile;
    char separator = ',';  // of the export's fields
    Plate plate;
    std::deque<std::string> renamedAnalytes;  // the new names the plate's analytes point to

    ImportText rolesText;
    RolesFile roles;

    // The plate's design beyond its names: a layout, name patterns, and
    // what they derived (renamed wells' names and computed cells live here,
    // since the plate and the tables point to them).
    std::string layoutFile;  // the layout taken: --layout's, or the one beside the export; empty: none
    ImportText layoutText;
    PlateLayout layout;
    std::size_t wellsRenamedByLayout = 0;
    std::vector<std::string> layoutIds;        // per sample: the ID the layout gives it, or empty
    std::vector<std::string> layoutDilutions;  // per sample: the layout's dilution, or empty
    RolePatterns patterns;
    std::deque<std::string> derivedText;
    bool relativeUnits = false;

    // The tables the plate's checks read, built before any file is written.
    ByteBuffer countsTable;
    ByteBuffer controlsTable;
    ByteBuffer curvesTable;  // the instrument's own curves, when the export has them
    PlateFacts plateFacts;   // what the export says of its plate, for plate.txt and the summary
    ByteBuffer plateTable;
    std::vector<std::pair<const char*, const ByteBuffer*>> checkTables;
    std::vector<std::string> writtenCheckTables;

    ImportText concentrationsText;
    ExpectedConcentrations concentrations;
    std::string concentrationsSource;  // the file they come from; empty: none

    ImportedPlate imported;
    // Without any standard: the sample names that look like standards'.
    std::vector<std::string_view> standardLookalikes;

    // Warnings and notes, by the file they are about.
    std::vector<Problem> exportWarnings;
    std::vector<Problem> rolesWarnings;
    std::vector<Problem> layoutWarnings;
    std::vector<Problem> concentrationWarnings;

    // Where the tables go.
    std::string fiPath;
    std::string concPath;
    std::string dilutionsPath;               // empty: no dilution table is written
    std::vector<std::string> removedTables;  // optional tables of an earlier import, removed
};

}  // namespace luminex

#endif
