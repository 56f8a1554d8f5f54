#ifndef LUMINEX_PREP_IMPORT_BIOPLEX_WORKBOOK_H
#define LUMINEX_PREP_IMPORT_BIOPLEX_WORKBOOK_H

#include <string>

#include "import/import_settings.h"
#include "import/plate.h"
#include "import/workbook.h"
#include "import/xponent_export.h"

namespace luminex {

// The column of Bio-Plex Manager's tables the importer's --statistic
// names: FI for the default "Median" and for "FI", otherwise the name as
// given ("FI - Bkgd").
std::string bioplexStatistic(const std::string& statistic);

// Reads Bio-Plex Manager's report workbook, one sheet per analyte (a
// header, a table of Analyte, Type, Well, Description, FI, FI - Bkgd, ...,
// a footer with the standard curve), into `file` as xPONENT's blocks would
// hold it: a block named `settings.statistic` (Location "N(1,A1)", N the
// well's order; Sample; one column per analyte; Total Events, empty),
// "Count" from Bead Count, "Dilution Factor" from Dilution, "Standard
// Expected Concentration" from Exp Conc. Every row's ID is its Type (S<n>,
// X<n>, C<n>, B; ES<n>, a standard the lab excluded, stays out of the
// standards). Raw rows are taken, the summary rows of replicates ("G1,H1")
// only when the sheets hold no raw row. The curves of the "Std. Curve:"
// lines go to `file.curves`; the layout, the sheets skipped, the excluded
// standards and the cells Bio-Plex marks (***, ---, OOR <, OOR >, *value)
// are named in the summary lines. Cells that a tab-separated table cannot
// hold are left for readPlate to refuse. Refused: no sheet with the table,
// the chosen column missing from a sheet, a well twice in one sheet.
PlateProblem readBioplexWorkbook(const Workbook& workbook, const ImportSettings& settings, ExportFile& file);

}  // namespace luminex

#endif
