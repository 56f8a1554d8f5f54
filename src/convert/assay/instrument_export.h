#ifndef LUMINEX_PREP_CONVERT_ASSAY_INSTRUMENT_EXPORT_H
#define LUMINEX_PREP_CONVERT_ASSAY_INSTRUMENT_EXPORT_H

#include <optional>
#include <string>
#include <string_view>

namespace luminex {

// What shows `text`, a whole input file, to be an instrument's own export
// (which luminex-prep-import converts) rather than a table file: its first
// line is comma-separated and its first field is "Program", or a line's
// first field is "DataType:". Fields end at a comma, a semicolon or a tab,
// as the export was saved, and lose their double quotes and surrounding
// spaces. Returns the words for an explanation, such as `its first field
// is "Program"`, or nothing.
std::optional<std::string> instrumentExportMark(std::string_view text);

}  // namespace luminex

#endif
