#ifndef LUMINEX_PREP_IMPORT_BIOPLEX_WORKBOOK_H
#define LUMINEX_PREP_IMPORT_BIOPLEX_WORKBOOK_H

#include <string>

#include "base/status.h"
#include "import/import_settings.h"
#include "import/plate.h"
#include "import/workbook.h"
#include "import/xponent_export.h"

namespace luminex {

// The column (or data type's sheet) of Bio-Plex Manager's tables to take,
// and in `reason` why: the one --statistic names (FI for "Median",
// otherwise the name as given, "FI - Bkgd"); without it (`statistic`
// empty) FI - Bkgd where the workbook holds it (`holdsFiMinusBackground`),
// else FI.
std::string bioplexStatistic(const std::string& statistic, bool holdsFiMinusBackground, std::string& reason);

// Reads a Bio-Plex Manager report workbook into `file` (see
// exportBioplexPlate for the blocks, IDs, names and summary lines). Its
// layout is told by its tables, each under a header row naming Type and
// Well:
// - one sheet per analyte, when the header also names Analyte (Bio-Plex
//   Manager 4-6's report: header lines, the table of Analyte, Type, Well,
//   Description, FI, FI - Bkgd, ..., Exp Conc, Dilution, Bead Count, and a
//   footer with the "Std. Curve:" line, whose curve goes to `file.curves`);
//   sheets without a table are skipped and named;
// - else one sheet per data type ("FI", "FI - Bkgd", "Bead Count",
//   "Exp Conc", ...), each a Type/Well/Description x analyte matrix.
// Raw rows are taken, a summary row of replicates ("G1,H1") only where its
// wells have no raw row, standing at its first well. Refused: no table, the
// chosen column or sheet missing, a well twice in one sheet.
Status readBioplexWorkbook(const Workbook& workbook, const ImportSettings& settings, ExportFile& file);

}  // namespace luminex

#endif
