#ifndef LUMINEX_PREP_IMPORT_BIOPLEX_XML_H
#define LUMINEX_PREP_IMPORT_BIOPLEX_XML_H

#include <string_view>

#include "base/status.h"
#include "import/import_settings.h"
#include "import/plate.h"
#include "import/xponent_export.h"

namespace luminex {

// True when `text` begins as an XML document (after any byte order mark
// and white space).
bool startsAsXml(std::string_view text);

// Reads Bio-Plex Manager 6's XML document export into `file` as xPONENT's
// blocks would hold it. Its samples (Blanks, Controls, Standards, Unknowns)
// give each member well's reading of each analyte (Bio-Plex's FI), the
// sample's Label as its ID (B, C<n>, S<n>, X<n>) and Description as its
// name, its Dilution and a standard's ExpectedConc; the Wells part gives
// each region's bead count, its standard curves each analyte's units. Analytes are named as Bio-Plex's workbooks name
// them, "AnalyteName (region)"; wells are in the plate's order. The
// readings are FI only, so any other --statistic is refused, as is a file
// that is not such an export or does not parse.
Status readBioplexXml(std::string_view text, const ImportSettings& settings, ExportFile& file);

}  // namespace luminex

#endif
