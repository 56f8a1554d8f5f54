#ifndef LUMINEX_PREP_STUDY_LONG_TABLE_H
#define LUMINEX_PREP_STUDY_LONG_TABLE_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "io/output_file_set.h"
#include "platform/env.h"
#include "report/reporter.h"
#include "study/study_data.h"
#include "study/study_settings.h"

namespace luminex {

// The name a sample goes by across plates: its name, or its ID where it has
// none. IDs alone (X1, X2, ...) are numbered per plate.
std::string sampleKey(const PlateValue& value);

// study.txt, written plate by plate so that only one plate's values are
// held: Plate, Run, Well, Role, ID, Name, Analyte, Value, Dilution,
// Concentration, Flag, QC, Low95, High95, nMFI (with --nmfi), Result
// ("superseded" where a later plate's measurement of the sample is its
// result, by --keep). Each plate's sample results go to `samples`.
class LongTableWriter {
public:
    // `platesOfSample` lists, per sample key, the plates (in run order)
    // that measured it. REQUIRES: every argument outlives the writer.
    LongTableWriter(const FileSystem& files, const StudySettings& settings,
                    const std::map<std::string, std::vector<std::size_t>>& platesOfSample, const Reporter& report);

    // Starts study.txt in `folder` as a file of `set`, which puts it in
    // place; false, explained, when it cannot. REQUIRES: `set` outlives the
    // writer's use.
    bool open(OutputFileSet& set, const std::string& folder);
    // Reads the plate's results again and appends its rows. False, with a
    // warning explained, when its values could not be read or (--nmfi) it
    // has no standard at the dilution for an analyte.
    bool addPlate(const StudyPlate& plate, std::size_t index, std::vector<StudySampleResult>& samples);
    std::size_t rows() const { return rows_; }

private:
    bool isResult(const std::string& key, std::size_t plate) const;

    const FileSystem& files_;
    const StudySettings& settings_;
    const std::map<std::string, std::vector<std::size_t>>& platesOfSample_;
    const Reporter& report_;
    OutputFile* file_ = nullptr;
    std::size_t rows_ = 0;
};

}  // namespace luminex

#endif
