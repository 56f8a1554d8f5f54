#ifndef LUMINEX_PREP_IMPORT_STATISTIC_CHOICE_H
#define LUMINEX_PREP_IMPORT_STATISTIC_CHOICE_H

namespace luminex {

// The per-well blocks an import takes by default.
constexpr const char* kMedianBlock = "Median";
constexpr const char* kNetMfiBlock = "Net MFI";  // the block xPONENT's analysis fits its curves on
constexpr const char* kBioplexFiBlock = "FI";
constexpr const char* kBioplexFiMinusBackgroundBlock = "FI - Bkgd";  // the block Bio-Plex Manager fits on

// Why the block was taken, as the summary says it after the block's name.
constexpr const char* kChosenByOption = "as --statistic asks";
constexpr const char* kFittedOn = "the block the instrument's curves were fitted on";
constexpr const char* kXponentWithoutAnalysis =
    "the export holds no analysis of the instrument's, so no block its curves were fitted on";
constexpr const char* kXponentWithoutNetMfi =
    "the instrument's curves were fitted on Net MFI, which this export does not hold";
constexpr const char* kBioplexWithoutFiMinusBackground =
    "the workbook holds no FI - Bkgd, the block Bio-Plex Manager fits its curves on";
constexpr const char* kBioplexXmlFiOnly = "the only values Bio-Plex Manager's XML export holds";

}  // namespace luminex

#endif
