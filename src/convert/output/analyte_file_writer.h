#ifndef LUMINEX_PREP_CONVERT_OUTPUT_ANALYTE_FILE_WRITER_H
#define LUMINEX_PREP_CONVERT_OUTPUT_ANALYTE_FILE_WRITER_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_file.h"
#include "platform/env.h"
#include "report/reporter.h"
#include "tables/line_fields.h"
#include "tables/row.h"

namespace luminex {

// How many analytes' files one pass over the rows fills at once: enough that
// a study of tens of analytes needs one pass, few enough that the open files
// and their buffers stay small.
constexpr std::size_t kFilesPerPass = 64;

// How many rows are written to one file before the next: the block's source
// lines stay in the processor's cache while every file of the pass takes its
// lines from them, and each file's buffer is filled in one stretch instead
// of one line at a time across all of them.
constexpr std::size_t kRowsPerBlock = 128;

// A line source whose cells are all empty, for a line with a missing part.
extern const char kEmptyLine[kLinePadding];

// NotSynced: the file is in place, but its folder could not be synced.
enum class FileFailure { CannotOpen, CannotWrite, NotSynced };

// Prints the message for an analyte's file that could not be made, and its
// explanation: the system's reason, and whether an earlier file of that name
// is still there in `folder` (empty: the current directory).
void reportFileFailure(const Reporter& report, const FileSystem& files, FileFailure failure, const std::string& analyte,
                       const std::string& folder, const std::string& fileName, const Status& status);

// Writes one file per analyte, `analytes[n] + suffix`, in `folder` (empty:
// the current directory) and in analyte order. Each file is the header line, then one line
// per row of `lines`:
//   lines.rows()                 the number of lines after the header
//   lines.appendLead(r, lead)    appends the fields that begin line r in every
//                                analyte's file, each followed by a tab
//   lines.forEachSource(r, v)    calls v(line) for each table line whose cells
//                                in the analyte's column, joined by tabs, end
//                                line r; `line` is a Row::begin()
// All rows and sources must stay valid during the call.
//
// Each pass over the rows writes up to kFilesPerPass files at once, each
// through its own small buffer, so the output never has to fit in memory;
// the rows go in blocks of kRowsPerBlock, each written to every file of the
// pass in turn. Every source line is read through a cursor that only moves
// right, so a line is scanned once for all analytes; between passes the
// cursors are kept, one pointer per source. An analyte whose file cannot be
// made is reported after its pass, in analyte order, and the others are
// still written; then 1 is returned.
template <typename Lines>
int writeAnalyteFiles(const std::vector<std::string>& analytes, const char* suffix, const Lines& lines,
                      const std::string& folder, const FileSystem& files, const Reporter& report) {
    std::vector<OutputFile> batch;
    for (std::size_t slot = 0; slot < std::min(analytes.size(), kFilesPerPass); ++slot) {
        batch.emplace_back(files);
    }
    std::vector<Status> opened(batch.size());
    const bool severalPasses = analytes.size() > kFilesPerPass;
    std::vector<const char*> resume;  // every source's cursor, at the next pass's first column
    // One block of rows: their leads one after the other, and their sources'
    // cursors, row by row.
    std::string leads;
    std::vector<std::size_t> leadEnds;
    std::vector<const char*> cursors;
    std::vector<std::size_t> sourceEnds;
    bool failed = false;

    for (std::size_t first = 0; first < analytes.size(); first += kFilesPerPass) {
        const std::size_t count = std::min(kFilesPerPass, analytes.size() - first);
        for (std::size_t slot = 0; slot < count; ++slot) {
            const std::string& analyte = analytes[first + slot];
            opened[slot] = batch[slot].open(folder, analyte + suffix);
            if (opened[slot].ok()) {
                batch[slot].append("ID\tName\t");
                batch[slot].append(analyte);
                batch[slot].append("\tMeasure1\tMeasure2\tMeasure3\r\n");
            }
        }
        std::size_t resumeAt = 0;
        for (std::size_t blockStart = 0; blockStart < lines.rows(); blockStart += kRowsPerBlock) {
            const std::size_t blockEnd = std::min(lines.rows(), blockStart + kRowsPerBlock);
            const std::size_t blockResume = resumeAt;
            leads.clear();
            leadEnds.clear();
            cursors.clear();
            sourceEnds.clear();
            for (std::size_t row = blockStart; row < blockEnd; ++row) {
                lines.appendLead(row, leads);
                leadEnds.push_back(leads.size());
                lines.forEachSource(row, [&](const char* line) {
                    if (first == 0) {
                        skipFields(line, kFirstAnalyteColumn);
                        cursors.push_back(line);
                    } else {
                        cursors.push_back(resume[resumeAt++]);
                    }
                });
                sourceEnds.push_back(cursors.size());
            }
            for (std::size_t slot = 0; slot < count; ++slot) {
                OutputFile& file = batch[slot];
                if (!file.isOpen()) {
                    for (const char*& cursor : cursors) {
                        takeField(cursor);
                    }
                    continue;
                }
                std::size_t leadBegin = 0;
                std::size_t source = 0;
                for (std::size_t line = 0; line < leadEnds.size(); ++line) {
                    file.append(std::string_view(leads.data() + leadBegin, leadEnds[line] - leadBegin));
                    leadBegin = leadEnds[line];
                    for (const std::size_t lineStart = source; source < sourceEnds[line]; ++source) {
                        if (source != lineStart) {
                            file.append('\t');
                        }
                        file.append(takeField(cursors[source]));
                    }
                    file.append("\r\n");
                }
            }
            if (severalPasses) {
                if (first == 0) {
                    resume.insert(resume.end(), cursors.begin(), cursors.end());
                } else {
                    std::copy(cursors.begin(), cursors.end(),
                              resume.begin() + static_cast<std::ptrdiff_t>(blockResume));
                }
            }
        }
        for (std::size_t slot = 0; slot < count; ++slot) {
            const std::string& analyte = analytes[first + slot];
            const std::string name = analyte + suffix;
            if (!opened[slot].ok()) {
                reportFileFailure(report, files, FileFailure::CannotOpen, analyte, folder, name, opened[slot]);
                failed = true;
                continue;
            }
            const Status committed = batch[slot].commit();
            if (!committed.ok()) {
                reportFileFailure(report, files,
                                  batch[slot].inPlace() ? FileFailure::NotSynced : FileFailure::CannotWrite, analyte,
                                  folder, name, committed);
                failed = true;
            }
        }
    }
    return failed ? 1 : 0;
}

}  // namespace luminex

#endif
