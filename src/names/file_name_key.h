#ifndef LUMINEX_PREP_NAMES_FILE_NAME_KEY_H
#define LUMINEX_PREP_NAMES_FILE_NAME_KEY_H

#include <string>
#include <string_view>

namespace luminex {

// The form in which a case-insensitive or normalising file system (exFAT,
// NTFS, a Mac's, a Windows share) compares a file name: two names with the
// same key name the same file there. A name that is valid UTF-8 is brought
// to Unicode normalisation form C and case-folded ("Café", "CAFÉ" and
// "cafe\u0301" share a key); any other name is compared byte for byte with
// ASCII letters folded.
std::string fileNameKey(std::string_view name);

}  // namespace luminex

#endif
