#ifndef LUMINEX_PREP_NAMES_ANALYTE_FILE_NAMES_H
#define LUMINEX_PREP_NAMES_ANALYTE_FILE_NAMES_H

#include <string>
#include <string_view>

namespace luminex {

// The per-analyte files the converter writes and the fitter reads: the
// analyte's name followed by one of these.
constexpr const char* kCalibrationSuffix = "_calibration.txt";
constexpr const char* kTargetSuffix = "_target.txt";
constexpr const char* kAnalyteFileSuffixes[] = {kCalibrationSuffix, kTargetSuffix};

inline std::string calibrationFileName(std::string_view analyte) { return std::string(analyte) + kCalibrationSuffix; }
inline std::string targetFileName(std::string_view analyte) { return std::string(analyte) + kTargetSuffix; }

}  // namespace luminex

#endif
