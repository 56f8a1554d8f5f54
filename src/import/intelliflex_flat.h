#ifndef LUMINEX_PREP_IMPORT_INTELLIFLEX_FLAT_H
#define LUMINEX_PREP_IMPORT_INTELLIFLEX_FLAT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "base/status.h"
#include "import/import_settings.h"
#include "import/plate.h"
#include "import/xponent_export.h"

namespace luminex {

// True when `firstLine` is the header of INTELLIFLEX's native flat export:
// it names the columns INSTRUMENT TYPE and WELL LOCATION.
bool isIntelliflexFlatHeader(std::string_view firstLine);

// The column statistic an INTELLIFLEX flat export gives for the importer's
// --statistic: MEDIAN for the default "Median", NET MEDIAN for "Net MFI",
// otherwise the name in capitals ("mean" is MEAN).
std::string intelliflexStatistic(const std::string& statistic);

// Reads INTELLIFLEX's native flat export, one row per well with its
// `R<region>: RP<n> <STAT>` column groups, into `file` as xPONENT's blocks
// would hold it: a block named by the channel and the column statistic
// ("RP1 MEDIAN", kept in `file.perWellBlock`) of Location
// ("N(1,A1)", N the row's order), Sample, the analytes (named by their
// ANALYTE NAME cells, else "Region <n>") and Total Events; "Count" from the
// COUNT columns; "Dilution Factor" from DILUTION. The channel is
// `settings.reporter`. A trailing document-signature footer is skipped and
// named in the summary lines, as is any other reporter channel. WELL TYPE
// gives IDs to standards, controls and backgrounds not named as such.
// The separator is `settings.separator`, else as the first line says.
// `text` (of `size` bytes) must outlive `file`. Refused: no well row, a
// statistic or channel the export lacks, a row after the footer that is
// not a signature's "Label: value" line.
Status readIntelliflexFlat(char* text, std::size_t size, const ImportSettings& settings, ExportFile& file);

}  // namespace luminex

#endif
