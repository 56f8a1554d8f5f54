#include "convert/assay/instrument_export.h"

namespace luminex {

namespace {

// The first field of the line at `text`: up to a field or line end, without
// its quotes and surrounding spaces.
std::string_view firstField(std::string_view text) {
    std::string_view field = text.substr(0, text.find_first_of(",;\t\r\n"));
    const auto trim = [&](const char* characters) {
        const std::size_t begin = field.find_first_not_of(characters);
        field = begin == std::string_view::npos ? std::string_view() : field.substr(begin);
        field = field.substr(0, field.find_last_not_of(characters) + 1);
    };
    trim(" ");
    trim("\"");
    return field;
}

}  // namespace

std::optional<std::string> instrumentExportMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // A table file may begin its preamble with "Program<tab>..." too; the
    // export itself is comma-separated (or semicolon-separated where the
    // decimal mark is a comma).
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    if (firstLine.find('\t') == std::string_view::npos && firstField(text) == "Program") {
        return std::string("its first field is \"Program\"");
    }
    for (std::size_t line = 0; line < text.size();) {
        if (firstField(text.substr(line)) == "DataType:") {
            return std::string("it holds a \"DataType:\" row");
        }
        const std::size_t end = text.find('\n', line);
        line = end == std::string_view::npos ? text.size() : end + 1;
    }
    return std::nullopt;
}

}  // namespace luminex
