#ifndef LUMINEX_PREP_RUN_CONVERT_STAGES_H
#define LUMINEX_PREP_RUN_CONVERT_STAGES_H

#include "report/reporter.h"
#include "run/convert_job.h"

namespace luminex {

// The stages of a conversion (each a Stage<ConversionJob>, see
// run_stages.h), in the order they run, each printing its own progress
// lines on standard output. A stage that refuses the conversion explains
// why through `report` and returns false; nothing has been written then. A
// stage that finds a problem it can write past explains it, clears
// `job.complete` and returns true.

// Reads the FI file into fiFirst and fiSecond and prints its reading
// summary; refuses a file that cannot be read (setting inputUnreadable).
bool readFiFileStage(ConversionJob& job, const Reporter& report);
// The same for the expected concentration file, into expFirst and expSecond.
bool readExpConcFileStage(ConversionJob& job, const Reporter& report);
// Refuses tables whose four headers disagree, saying where.
bool checkHeadersStage(ConversionJob& job, const Reporter& report);
// Takes the analytes from fiFirst's header; refuses none, and two names
// that would name the same files.
bool listAnalytesStage(ConversionJob& job, const Reporter& report);
// Collects the standards and their measurements.
bool collectStandardsStage(ConversionJob& job, const Reporter& report);
// Collects the targets with their descriptions.
bool collectTargetsStage(ConversionJob& job, const Reporter& report);
// Explains wells that no file will hold.
bool checkWellsStage(ConversionJob& job, const Reporter& report);
// Writes every analyte's calibration file, then every target file, never
// over an input file, and notes the files of other runs beside them.
bool writeFilesStage(ConversionJob& job, const Reporter& report);

}  // namespace luminex

#endif
