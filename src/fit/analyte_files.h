#ifndef LUMINEX_PREP_FIT_ANALYTE_FILES_H
#define LUMINEX_PREP_FIT_ANALYTE_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace luminex {

// One row of a per-analyte file as the converter writes it: the ID, the
// name, then the expected concentration (calibration file) or the
// description (target file), then one cell per replicate measurement.
struct MeasuredRow {
    std::string id;
    std::string name;
    std::string lead;                 // the expected concentration or the description, as written
    std::vector<std::string> values;  // the replicate cells as written, empty ones kept
    std::size_t line;                 // 1-based, in its file
};

struct AnalyteFile {
    std::string path;  // as explanations name it
    std::vector<MeasuredRow> rows;
};

// How reading one per-analyte file ended.
struct AnalyteFileRead {
    enum class Outcome {
        Read,
        Unreadable,      // cannot be opened or read, or is not text
        NotAnalyteFile,  // its header does not begin with ID, Name and a third column
    };
    Outcome outcome = Outcome::Read;
    std::string reason;  // when not Read: what is wrong, for a person
    std::size_t line = 0;
};

// The largest per-analyte file read, in bytes: a plate's file is some tens
// of kilobytes (a 384-well plate's values and names), so that a file beyond
// this is not one plate's, and reading it would take minutes and gigabytes.
constexpr std::uint64_t kLargestAnalyteFile = std::uint64_t{4} * 1000 * 1000;

// Reads the file `path` through `files` into `file` (its rows after the
// header, in order). Line ends may be CR LF or LF; blank lines are skipped;
// a row may have any number of replicate cells, and every cell between tabs
// counts, an empty one included. A file larger than kLargestAnalyteFile is
// refused as Unreadable before it is read. REQUIRES: `file` is empty.
AnalyteFileRead readAnalyteFile(const FileSystem& files, const std::string& path, AnalyteFile& file);

// The analytes whose per-analyte files stand among `names` (the entries of
// one folder), with which of the two files each has, in byte order of
// their names.
struct AnalyteOnDisk {
    std::string analyte;
    bool hasCalibration = false;
    bool hasTarget = false;
};
std::vector<AnalyteOnDisk> analytesAmong(const std::vector<std::string>& names);

}  // namespace luminex

#endif
