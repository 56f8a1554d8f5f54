#ifndef LUMINEX_PREP_IMPORT_READ_ANY_EXPORT_H
#define LUMINEX_PREP_IMPORT_READ_ANY_EXPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "import/import_settings.h"
#include "import/plate.h"
#include "import/sample_ids.h"
#include "import/workbook.h"
#include "import/xponent_export.h"
#include "io/byte_buffer.h"
#include "platform/env.h"

namespace luminex {

// The formats of export the importer reads, told apart by content.
enum class ExportFormat {
    Text,  // xPONENT's CSV, INTELLIFLEX's flat CSV: told apart once read as text
    Xlsx,  // a zip archive: an Office Open XML workbook
    Xls,   // an OLE2 compound file: an Excel 97-2003 workbook
};

// The format of the file `name` by its first bytes. A file that cannot be
// opened or read is Text, for the text reader to explain.
ExportFormat exportFormatOf(const FileSystem& files, const std::string& name);

// Fails when the file `name` is refused before it is read whole: a file
// that begins as XML (after a byte order mark of UTF-8 or UTF-16, and white
// space) and is larger than `most` bytes, more than a plate's XML export
// holds. What the file is otherwise is for the readers to tell.
Status xmlBeyondBound(const FileSystem& files, const std::string& name, std::uint64_t most);

// Reads the workbook `name` (Xlsx or Xls). Fails, with why for a person to
// read, when it cannot be opened or read or is no workbook.
Status readWorkbookFile(const FileSystem& files, const std::string& name, ExportFormat format, Workbook& workbook);

// Reads a workbook export (Xlsx or Xls) into `file`: Bio-Plex Manager's
// report with one sheet per analyte. A failure's line is a sheet's row, or
// 0. What the workbook's reader warns of is added to `warnings`.
Status readWorkbookExport(const FileSystem& files, const ImportSettings& settings, ExportFormat format,
                          ExportFile& file, std::vector<Problem>& warnings);

// Reads a text export, already UTF-8, into `file`: INTELLIFLEX's flat CSV
// when its first line is that format's header, Bio-Plex Manager's XML
// document export when it is XML, else xPONENT's CSV (blocks
// the import uses, the instrument's curves taken from theirs). `text` must
// outlive `file`. A failure's line is 0 where no line applies.
// `separator` is the CSV's field separator.
Status readTextExport(ByteBuffer& text, const ImportSettings& settings, char separator, ExportFile& file);

// Overrides `ids` (per sample of `plate`, from the names) with the IDs the
// export gives itself, except for samples a roles file names.
void applyGivenIds(const ExportFile& file, const Plate& plate, const RolesFile& roles, std::vector<std::string>& ids);

}  // namespace luminex

#endif
