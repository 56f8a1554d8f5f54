#ifndef LUMINEX_PREP_RUN_CONVERT_JOB_H
#define LUMINEX_PREP_RUN_CONVERT_JOB_H

#include <memory>

#include "convert/assay/analyte_names.h"
#include "convert/assay/merged_table.h"
#include "convert/assay/standard_table.h"
#include "io/byte_buffer.h"
#include "platform/env.h"
#include "run/assay_data_parser.h"
#include "run/convert_settings.h"
#include "tables/table.h"

namespace luminex {

// One conversion, filled in stage by stage (see convert_stages.h): the
// stateless parser whose operations do the work, the four input tables,
// and what the stages assemble from them. Every table is the run's; a
// stage reads the ones the earlier stages filled and fills its own.
// REQUIRES: `settings` and `files` outlive the job. One job is one run:
// it is neither copied nor moved.
struct ConversionJob {
    ConversionJob(const RunSettings& settings, const FileSystem& files) : settings(settings), files(files) {}
    ConversionJob(const ConversionJob&) = delete;
    ConversionJob& operator=(const ConversionJob&) = delete;

    const RunSettings& settings;
    const FileSystem& files;
    const AssayDataParser parser{};

    Table fiFirst;
    Table fiSecond;
    Table expFirst;
    Table expSecond;
    // The texts the tables were read from, which they share (the FI file's,
    // then the concentration file's; null when one was not read), to tell
    // why an input was refused.
    std::shared_ptr<const ByteBuffer> texts[2];

    AnalyteNames analytes;
    StandardTable standards;
    MergedTable standardMeasures;
    MergedTable targets;

    // Every stage after the reads and the header checks runs even after an
    // earlier one reported a problem, so the files hold all that could be
    // assembled; this then says the run is incomplete.
    bool complete = true;
    // An input file could not be read, after which the entry shows the
    // usage text.
    bool inputUnreadable = false;
};

}  // namespace luminex

#endif
