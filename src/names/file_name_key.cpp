#include "names/file_name_key.h"

#include <unordered_map>
#include <vector>

#include "utf8proc.h"

namespace luminex {

namespace {

constexpr auto kNormalisedFolded =
    static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);

std::string asciiFolded(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

}  // namespace

std::string fileNameKey(std::string_view name) {
    // Decomposed into a buffer of our own rather than through utf8proc_map,
    // whose first, measuring pass does arithmetic on a null pointer.
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(name.data());
    const auto length = static_cast<utf8proc_ssize_t>(name.size());
    std::vector<utf8proc_int32_t> codePoints(name.size() + 1);
    for (;;) {
        const utf8proc_ssize_t decomposed = utf8proc_decompose(
            bytes, length, codePoints.data(), static_cast<utf8proc_ssize_t>(codePoints.size()), kNormalisedFolded);
        if (decomposed < 0) {
            // Not UTF-8: compared byte for byte, ASCII letters folded.
            return asciiFolded(name);
        }
        if (static_cast<std::size_t>(decomposed) > codePoints.size()) {
            codePoints.resize(static_cast<std::size_t>(decomposed));
            continue;
        }
        // Recomposes and writes UTF-8 over the code points, in place.
        const utf8proc_ssize_t encoded = utf8proc_reencode(codePoints.data(), decomposed, kNormalisedFolded);
        if (encoded < 0) {
            return asciiFolded(name);
        }
        return std::string(reinterpret_cast<const char*>(codePoints.data()), static_cast<std::size_t>(encoded));
    }
}

std::optional<FileNameClash> findFileNameClash(const std::vector<std::string_view>& names) {
    std::unordered_map<std::string, std::size_t> seen;
    seen.reserve(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto [at, added] = seen.emplace(fileNameKey(names[index]), index);
        if (!added) {
            return FileNameClash{at->second, index};
        }
    }
    return std::nullopt;
}

}  // namespace luminex
