/*
 * Loads one tab-separated file of an analyte into rows, and works out from a list of file names
 * which analytes are present and with which of their two files. Reading passes a size limit, then
 * readTabTable, then a header check; rows are filled in only after all three, so a refused file
 * leaves `file` with its path and no rows. The scan of names opens nothing and shares no state
 * with the reading.
 */
#include "fit/analyte_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

#include "fit/tab_table.h"
#include "names/analyte_file_names.h"

namespace luminex {

namespace {

// The strict > rejects a name that is nothing but the suffix, so analytesAmong cannot yield an
// analyte with an empty name.
bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The size of the file, or 0 when it is not known (it is then read, and any
// failure said by the reading).
std::uint64_t sizeOf(const FileSystem& files, const std::string& path) {
    FileHandle handle = kNoFile;
    if (!files.openForReading(path, handle).ok()) {
        return 0;
    }
    const std::uint64_t size = files.sizeHint(handle);
    files.close(handle);
    return size;
}

}  // namespace

AnalyteFileRead readAnalyteFile(const FileSystem& files, const std::string& path, AnalyteFile& file) {
    file.path = path;
    const std::uint64_t size = sizeOf(files, path);
    if (size > kLargestAnalyteFile) {
        // Whole tenths of a megabyte, cut off rather than rounded: 4,260,000 bytes give 42, told
        // as 4.2 MB.
        const std::uint64_t tenths = size / 100000;
        return {AnalyteFileRead::Outcome::Unreadable,
                "the file is " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
                    " MB: larger than one plate's file of an analyte can be (at most " +
                    std::to_string(kLargestAnalyteFile / 1000000) +
                    " MB are read); fit each plate's files on their own",
                0};
    }
    TabTable table;
    const Status read = readTabTable(files, path, table);
    if (!read.ok()) {
        return {AnalyteFileRead::Outcome::Unreadable, read.reason(), read.line()};
    }
    if (table.lines.empty()) {
        return {AnalyteFileRead::Outcome::NotAnalyteFile, "the file is empty: not even a header", 0};
    }
    const TabLine& header = table.lines.front();
    // The count is tested first so that the indexing stays in bounds. The third cell may hold any
    // text, since it varies with the analyte.
    if (header.cells.size() < 3 || header.cells[0] != "ID" || header.cells[1] != "Name") {
        return {AnalyteFileRead::Outcome::NotAnalyteFile,
                "the header does not begin with ID, Name and the analyte: this is not a file that luminex-prep "
                "wrote",
                header.line};
    }
    file.rows.reserve(table.lines.size() - 1);
    for (std::size_t at = 1; at < table.lines.size(); ++at) {
        std::vector<std::string>& cells = table.lines[at].cells;
        MeasuredRow row;
        row.line = table.lines[at].line;
        row.id = std::move(cells[0]);
        // A row that stops early is kept, with its name or lead left empty, rather than refused.
        if (cells.size() > 1) {
            row.name = std::move(cells[1]);
        }
        if (cells.size() > 2) {
            row.lead = std::move(cells[2]);
        }
        // Empty cells are pushed too, because a cell's position is its replicate number: 5, empty,
        // 7 must leave 7 as the third replicate.
        for (std::size_t cell = 3; cell < cells.size(); ++cell) {
            row.values.push_back(std::move(cells[cell]));
        }
        file.rows.push_back(std::move(row));
    }
    return {};
}

std::vector<AnalyteOnDisk> analytesAmong(const std::vector<std::string>& names) {
    std::map<std::string, AnalyteOnDisk> found;
    for (const std::string& name : names) {
        for (const char* suffix : kAnalyteFileSuffixes) {
            if (endsWith(name, suffix)) {
                const std::string analyte = name.substr(0, name.size() - std::string_view(suffix).size());
                // Creates the entry at the analyte's first file and finds it again at the second,
                // so the order of `names` does not matter.
                AnalyteOnDisk& entry = found[analyte];
                entry.analyte = analyte;
                (suffix == kCalibrationSuffix ? entry.hasCalibration : entry.hasTarget) = true;
            }
        }
    }
    std::vector<AnalyteOnDisk> analytes;
    analytes.reserve(found.size());
    for (auto& [name, entry] : found) {
        analytes.push_back(std::move(entry));
    }
    return analytes;
}

}  // namespace luminex
