#ifndef LUMINEX_PREP_NAMES_FILE_NAME_KEY_H
#define LUMINEX_PREP_NAMES_FILE_NAME_KEY_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luminex {

// The form in which a case-insensitive or normalising file system (exFAT,
// NTFS, a Mac's, a Windows share) compares a file name: two names with the
// same key name the same file there. A name that is valid UTF-8 is brought
// to Unicode normalisation form C and case-folded ("Café", "CAFÉ" and
// "cafe\u0301" share a key); any other name is compared byte for byte with
// ASCII letters folded.
std::string fileNameKey(std::string_view name);

// Two names of a list that would name the same file: their indexes, the
// earlier first.
struct FileNameClash {
    std::size_t first;
    std::size_t second;
};

// The first name of `names` whose fileNameKey repeats an earlier one's, if
// any: the rule by which analyte names are refused because their output
// files would be one file on some file system.
std::optional<FileNameClash> findFileNameClash(const std::vector<std::string_view>& names);

}  // namespace luminex

#endif
