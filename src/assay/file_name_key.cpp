/*
 * Makes the key under which two file names count as the same: composed and case-folded Unicode
 * where the name is valid UTF-8, otherwise the bytes with only ASCII letters lowered. Keys are for
 * comparing, not for naming files.
 */
#include "assay/file_name_key.h"

#include <cstdlib>

#include "utf8proc.h"

namespace luminex {

std::string fileNameKey(std::string_view name) {
    utf8proc_uint8_t* folded = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(name.data()), static_cast<utf8proc_ssize_t>(name.size()),
                     &folded, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
    if (length >= 0) {
        // The buffer was allocated by utf8proc with malloc and belongs to the caller, so it is
        // copied and then freed.
        std::string key(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(length));
        std::free(folded);
        return key;
    }
    // Not UTF-8 (or a NUL byte, which no name can hold anyway).
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

}  // namespace luminex
