/*
 * Lists the folder, drops each name that belongs to this run, cannot be an output file or is one
 * of the inputs, and reports the rest in a single note. The files are never opened or changed
 * here, and no note is given when nothing remains.
 */
#include "convert/assay/files_of_other_runs.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "names/analyte_file_names.h"
#include "names/file_name_key.h"

namespace luminex {

namespace {

bool endsWith(std::string_view text, std::string_view end) {
    // The size is tested first, because a longer ending would wrap the subtraction and make substr
    // throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool isAnalyteFileName(std::string_view name) {
    return std::any_of(std::begin(kAnalyteFileSuffixes), std::end(kAnalyteFileSuffixes),
                       [&](const char* suffix) { return endsWith(name, suffix); });
}

}  // namespace

void noteFilesOfOtherRuns(const AnalyteNames& analytes, const std::vector<std::string>& inputs,
                          const std::string& folder, const FileSystem& files, const Reporter& report) {
    std::vector<std::string> names;
    if (!files.listFolder(folder, names).ok()) {
        return;
    }
    // Holds keys rather than names, two for each analyte. Names from the folder must pass through
    // the same fileNameKey before the lookup, or a difference in case alone would make this run's
    // own file look foreign.
    std::unordered_set<std::string> ours;
    for (const std::string& analyte : analytes) {
        ours.insert(fileNameKey(calibrationFileName(analyte)));
        ours.insert(fileNameKey(targetFileName(analyte)));
    }
    std::vector<std::string> others;
    for (const std::string& name : names) {
        // An entry that could not receive an output file, a folder, is no
        // run's file.
        if (!isAnalyteFileName(name) || ours.count(fileNameKey(name)) != 0 ||
            !files.checkOutputName(folder, name).ok()) {
            continue;
        }
        const std::string path = pathInFolder(folder, name);
        // Inputs are compared as files, not by name, since an input may be given by another path
        // to the same file.
        if (std::none_of(inputs.begin(), inputs.end(),
                         [&](const std::string& input) { return files.sameFile(input, path); })) {
            others.push_back(name);
        }
    }
    if (others.empty()) {
        return;
    }
    // Sorting makes the note independent of the order in which the folder was listed.
    std::sort(others.begin(), others.end());
    std::string list;
    for (std::size_t at = 0; at < others.size(); ++at) {
        // Three names are joined as A, B and C, and two as A and B.
        list += at == 0 ? "" : at + 1 == others.size() ? " and " : ", ";
        list += quoted(others[at]);
    }
    const std::string text =
        "also holds " + std::to_string(others.size()) + (others.size() == 1 ? " file" : " files") +
        " of analytes this run does not have, from an earlier run, maybe of another plate: " + list + "; " +
        (others.size() == 1 ? "it is" : "they are") + " left as " + (others.size() == 1 ? "it is" : "they are");
    if (folder.empty()) {
        report.explain("note: the current folder " + text);
    } else {
        report.explain(folder, "note: this folder " + text);
    }
}

}  // namespace luminex
