/*
 * Turns the paths a user gives into a list of export files, expanding folders through
 * looksLikeExport. The order of the given paths is kept, sorting applies within one folder only,
 * and a file named twice appears twice.
 */
#include "study/export_files.h"

#include <algorithm>
#include <cctype>

#include "study/plate_order.h"

namespace luminex {

namespace {

std::string lowered(std::string text) {
    for (char& c : text) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 can be; hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool looksLikeExport(const std::string& name) {
    const std::string lower = lowered(name);
    if (lower.empty() || lower[0] == '.') {
        return false;
    }
    const std::size_t dot = lower.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    const std::string extension = lower.substr(dot);
    if (extension != ".csv" && extension != ".xls" && extension != ".xlsx" && extension != ".xml") {
        return false;
    }
    // The name is already in lower case, so "Plate1_Layout.CSV" is left out too, while
    // "layout.csv" passes for want of the underscore.
    return !endsWith(lower.substr(0, dot), "_layout");
}

std::vector<std::string> findExports(const FileSystem& files, const std::vector<std::string>& given) {
    std::vector<std::string> exports;
    for (const std::string& path : given) {
        std::vector<std::string> names;
        if (!files.listFolder(path, names).ok()) {
            // A path that cannot be listed is taken for a file and kept without the name test, so
            // a file named outright may have any extension.
            exports.push_back(path);
            continue;
        }
        names.erase(
            std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !looksLikeExport(n); }),
            names.end());
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return naturalLess(a, b); });
        // Joined with "/", which every system takes: the names are shown in
        // the study's files, the same bytes on every system.
        const bool endsInSeparator = !path.empty() && (path.back() == '/' || path.back() == '\\');
        for (const std::string& name : names) {
            exports.push_back(endsInSeparator ? path + name : path + "/" + name);
        }
    }
    return exports;
}

}  // namespace luminex
