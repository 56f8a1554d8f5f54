#ifndef LUMINEX_PREP_IMPORT_DESIGN_STAGES_H
#define LUMINEX_PREP_IMPORT_DESIGN_STAGES_H

#include "import/import_job.h"
#include "report/reporter.h"

namespace luminex {

// The stages that apply the plate's own design, in the order the import
// runs them (see import_stages.h for what a stage may do):

// --layout: renames the plate's wells as the layout names them, and keeps
// the role codes and dilutions it gives, per sample. Runs right after the
// export is read.
bool applyLayoutStage(ImportJob& job, const Reporter& report);
// The layout's role codes and --standards, --controls, --backgrounds and
// --targets: mappings added to the roles, after a roles file's own and
// before the default names; standards and controls without a level number
// are numbered by their series. Runs after the roles file is read.
bool applyNamePatternsStage(ImportJob& job, const Reporter& report);
// --top-concentration and --relative-units: the standards' expected
// concentrations from their dilution series. Runs after the concentrations
// are read, whose values it replaces with a note.
bool deriveSeriesConcentrationsStage(ImportJob& job, const Reporter& report);

// The Count and control blocks as the tables counts.txt and controls.txt,
// and the instrument's Warnings/Errors as warnings. Runs before the tables
// are written, which writes them with the others.
bool collectCheckTablesStage(ImportJob& job, const Reporter& report);

}  // namespace luminex

#endif
