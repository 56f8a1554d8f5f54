#include "import/workbook.h"

#include <freexl.h>
#include <unzip.h>

#include <cmath>
#include <cstring>
#include <map>

#include "import/xml_reader.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

// A part larger than this is refused rather than inflated: no export's
// sheet comes near it, and a zip bomb would fill memory.
constexpr unsigned long kLargestPart = 512ul << 20;

// An archive in memory, read through minizip's table of file functions.
struct MemoryArchive {
    const char* bytes;
    std::size_t size;
    std::size_t at = 0;
};

voidpf ZCALLBACK openMemory(voidpf opaque, const char*, int) { return opaque; }

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    const std::size_t count = std::min<std::size_t>(size, archive->size - archive->at);
    std::memcpy(buffer, archive->bytes + archive->at, count);
    archive->at += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK tellMemory(voidpf, voidpf stream) { return static_cast<long>(static_cast<MemoryArchive*>(stream)->at); }

long ZCALLBACK seekMemory(voidpf, voidpf stream, uLong offset, int origin) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    std::size_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = archive->at;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = archive->size;
    }
    if (offset > archive->size - base) {
        return -1;
    }
    archive->at = base + offset;
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf) { return 0; }
int ZCALLBACK errorMemory(voidpf, voidpf) { return 0; }

class ZipReader {
public:
    ZipReader(const char* bytes, std::size_t size) : archive_{bytes, size} {
        zlib_filefunc_def functions{};
        functions.zopen_file = openMemory;
        functions.zread_file = readMemory;
        functions.zwrite_file = writeMemory;
        functions.ztell_file = tellMemory;
        functions.zseek_file = seekMemory;
        functions.zclose_file = closeMemory;
        functions.zerror_file = errorMemory;
        functions.opaque = &archive_;
        zip_ = unzOpen2("workbook", &functions);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader() {
        if (zip_ != nullptr) {
            unzClose(zip_);
        }
    }
    bool opened() const { return zip_ != nullptr; }

    // Reads the part `name` whole into `contents`; "" or why not.
    std::string read(const std::string& name, std::string& contents) {
        if (unzLocateFile(zip_, name.c_str(), 1) != UNZ_OK) {
            return "the part " + name + " is not in the archive";
        }
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip_) != UNZ_OK) {
            return "the part " + name + " cannot be opened: the archive is damaged";
        }
        if (info.uncompressed_size > kLargestPart) {
            unzCloseCurrentFile(zip_);
            return "the part " + name + " would unpack to more than 512 MiB";
        }
        contents.clear();
        contents.reserve(info.uncompressed_size);
        char buffer[1 << 15];
        int count = 0;
        while ((count = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            contents.append(buffer, static_cast<std::size_t>(count));
            if (contents.size() > kLargestPart) {
                break;
            }
        }
        const int closed = unzCloseCurrentFile(zip_);
        if (count < 0 || closed != UNZ_OK || contents.size() != info.uncompressed_size) {
            return "the part " + name + " does not unpack whole: the archive is damaged (cut short?)";
        }
        return {};
    }

private:
    MemoryArchive archive_;
    unzFile zip_ = nullptr;
};

// The column of a cell reference ("C12" is 2), or -1.
long columnOfReference(std::string_view reference) {
    long column = 0;
    std::size_t at = 0;
    while (at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z' && at < 4) {
        column = column * 26 + (reference[at] - 'A' + 1);
        ++at;
    }
    return at == 0 ? -1 : column - 1;
}

// The row of a cell reference ("C12" is 11), or -1.
long rowOfReference(std::string_view reference) {
    std::size_t at = 0;
    while (at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z') {
        ++at;
    }
    long row = 0;
    if (at == reference.size() || reference.size() - at > 7) {
        return -1;
    }
    for (; at < reference.size(); ++at) {
        if (reference[at] < '0' || reference[at] > '9') {
            return -1;
        }
        row = row * 10 + (reference[at] - '0');
    }
    return row - 1;
}

// The name of the cell at 0-based (row, column), as "B7".
std::string cellName(std::size_t row, std::size_t column) {
    std::string letters;
    for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return letters + std::to_string(row + 1);
}

// The text a number cell shows: the shortest form of its double.
std::string numberCell(std::string_view text) {
    double value = 0;
    return readNumber(text, value) ? shortestText(value) : std::string(text);
}

// Puts `value` at (row, column), widening the sheet as needed.
void setCell(WorkbookSheet& sheet, std::size_t row, std::size_t column, std::string value) {
    if (value.empty()) {
        return;
    }
    if (sheet.rows.size() <= row) {
        sheet.rows.resize(row + 1);
    }
    if (sheet.rows[row].size() <= column) {
        sheet.rows[row].resize(column + 1);
    }
    sheet.rows[row][column] = std::move(value);
}

// Where a relationship's target lies in the package, from the folder of
// the part that names it.
std::string partPath(const std::string& folder, std::string_view target) {
    if (!target.empty() && target[0] == '/') {
        return std::string(target.substr(1));
    }
    std::string path = folder;
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        const std::size_t slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    return path + std::string(target);
}

std::string readSheetXml(const std::string& xml, const std::vector<std::string>& strings, WorkbookSheet& sheet) {
    long row = -1;
    long column = -1;
    std::string type;
    std::string value;
    std::string inlineText;
    bool badReference = false;
    std::string overflowing;  // the first number cell beyond double's range, and its text
    XmlHandler handler;
    handler.start = [&](std::string_view name, const XmlAttributes& attributes) {
        if (name == "row") {
            const std::string_view number = attributeOf(attributes, "r");
            row = number.empty() ? row + 1 : rowOfReference("A" + std::string(number));
            column = -1;
        } else if (name == "c") {
            const std::string_view reference = attributeOf(attributes, "r");
            if (reference.empty()) {
                ++column;
            } else {
                column = columnOfReference(reference);
                const long cellRow = rowOfReference(reference);
                if (cellRow >= 0) {
                    row = cellRow;
                }
            }
            badReference = badReference || row < 0 || column < 0 || row > (1l << 20) || column > (1l << 14);
            type = std::string(attributeOf(attributes, "t"));
            value.clear();
            inlineText.clear();
        }
    };
    handler.end = [&](std::string_view name, std::string_view text) {
        if (name == "v") {
            value = std::string(text);
        } else if (name == "t") {
            inlineText += text;
        } else if (name == "c" && !badReference) {
            std::string shown;
            if (type == "s") {
                double index = 0;
                if (readNumber(value, index) && index >= 0 && index < static_cast<double>(strings.size())) {
                    shown = strings[static_cast<std::size_t>(index)];
                }
            } else if (type == "inlineStr") {
                shown = inlineText;
            } else if (type == "str" || type == "e") {
                shown = value;
            } else if (type == "b") {
                shown = value == "1" ? "TRUE" : "FALSE";
            } else {
                if (overflowing.empty() && isOverflowingNumber(value)) {
                    overflowing =
                        cellName(static_cast<std::size_t>(row), static_cast<std::size_t>(column)) + " holds " + value;
                }
                shown = numberCell(value);
            }
            setCell(sheet, static_cast<std::size_t>(row), static_cast<std::size_t>(column), std::move(shown));
        }
    };
    const std::string problem = parseXml(xml, handler);
    if (problem.empty() && badReference) {
        return "a cell reference that names no cell of a sheet";
    }
    if (problem.empty() && !overflowing.empty()) {
        return "the cell " + overflowing + ", a number beyond the range of a double";
    }
    return problem;
}

}  // namespace

const std::string& WorkbookSheet::cell(std::size_t row, std::size_t column) const {
    static const std::string kEmpty;
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : kEmpty;
}

bool startsAsZip(const char* bytes, std::size_t size) { return size >= 4 && std::memcmp(bytes, "PK\x03\x04", 4) == 0; }

bool startsAsOle2(const char* bytes, std::size_t size) {
    return size >= 8 && std::memcmp(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0;
}

std::string readXlsxWorkbook(const char* bytes, std::size_t size, Workbook& workbook) {
    workbook = Workbook();
    ZipReader zip(bytes, size);
    if (!zip.opened()) {
        return "the zip archive's directory cannot be read: the file is damaged or cut short";
    }
    std::string xml;
    std::string problem = zip.read("xl/workbook.xml", xml);
    if (!problem.empty()) {
        return problem + ": this is not an Excel workbook (.xlsx)";
    }
    std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id
    XmlHandler onWorkbook;
    onWorkbook.start = [&](std::string_view name, const XmlAttributes& attributes) {
        if (name == "sheet") {
            sheets.emplace_back(attributeOf(attributes, "name"), attributeOf(attributes, "id"));
        }
    };
    problem = parseXml(xml, onWorkbook);
    if (!problem.empty()) {
        return "xl/workbook.xml: " + problem;
    }
    std::map<std::string, std::string> targets;
    problem = zip.read("xl/_rels/workbook.xml.rels", xml);
    if (!problem.empty()) {
        return problem;
    }
    XmlHandler onRelations;
    onRelations.start = [&](std::string_view name, const XmlAttributes& attributes) {
        if (name == "Relationship") {
            targets[std::string(attributeOf(attributes, "Id"))] = partPath("xl/", attributeOf(attributes, "Target"));
        }
    };
    problem = parseXml(xml, onRelations);
    if (!problem.empty()) {
        return "xl/_rels/workbook.xml.rels: " + problem;
    }
    std::vector<std::string> strings;
    if (zip.read("xl/sharedStrings.xml", xml).empty()) {
        int phonetic = 0;  // inside <rPh>, whose text is a reading aid, not the cell's
        std::string current;
        XmlHandler onStrings;
        onStrings.start = [&](std::string_view name, const XmlAttributes&) {
            if (name == "si") {
                current.clear();
            } else if (name == "rPh") {
                ++phonetic;
            }
        };
        onStrings.end = [&](std::string_view name, std::string_view text) {
            if (name == "t" && phonetic == 0) {
                current += text;
            } else if (name == "rPh") {
                --phonetic;
            } else if (name == "si") {
                strings.push_back(current);
            }
        };
        problem = parseXml(xml, onStrings);
        if (!problem.empty()) {
            return "xl/sharedStrings.xml: " + problem;
        }
    }
    for (const auto& [name, id] : sheets) {
        const auto target = targets.find(id);
        if (target == targets.end()) {
            return "the workbook lists the sheet \"" + name + "\" but no part holds it: the workbook is damaged";
        }
        problem = zip.read(target->second, xml);
        if (!problem.empty()) {
            return "the sheet \"" + name + "\": " + problem;
        }
        WorkbookSheet sheet;
        sheet.name = name;
        problem = readSheetXml(xml, strings, sheet);
        if (!problem.empty()) {
            return "the sheet \"" + name + "\" (" + target->second + "): " + problem;
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    if (workbook.sheets.empty()) {
        return "the workbook has no sheet";
    }
    return {};
}

std::string readXlsWorkbook(const std::string& path, Workbook& workbook) {
    workbook = Workbook();
    const void* handle = nullptr;
    const int opened = freexl_open(path.c_str(), &handle);
    if (opened != FREEXL_OK) {
        if (handle != nullptr) {
            freexl_close(handle);
        }
        switch (opened) {
            case FREEXL_FILE_NOT_FOUND:
                return "cannot open it";
            case FREEXL_UNSUPPORTED_CHARSET:
                return "its text is in a code page this program does not read (it reads Windows-1252 and "
                       "Unicode workbooks): save it again as .xlsx";
            case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
                return "the compound file holds no Excel workbook";
            default:
                return "the Excel 97-2003 workbook is damaged or cut short (FreeXL error " + std::to_string(opened) +
                       ")";
        }
    }
    std::string problem;
    unsigned int password = 0;
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        problem = "the workbook is protected by a password";
    } else if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        problem = "the workbook's sheets cannot be listed: it is damaged";
    }
    for (unsigned int index = 0; problem.empty() && index < count; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(index), &name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            problem = "sheet " + std::to_string(index + 1) + " cannot be read: the workbook is damaged";
            break;
        }
        WorkbookSheet sheet;
        sheet.name = name == nullptr ? "" : name;
        for (unsigned int row = 0; row < rows && problem.empty(); ++row) {
            for (unsigned short column = 0; column < columns && problem.empty(); ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) {
                    problem =
                        "the sheet \"" + sheet.name + "\" has a cell that cannot be read: the workbook is damaged";
                    break;
                }
                switch (value.type) {
                    case FREEXL_CELL_INT:
                        setCell(sheet, row, column, std::to_string(value.value.int_value));
                        break;
                    case FREEXL_CELL_DOUBLE:
                        if (!std::isfinite(value.value.double_value)) {
                            problem = "the sheet \"" + sheet.name + "\" has a cell, " + cellName(row, column) +
                                      ", whose number is not finite (" + shortestText(value.value.double_value) +
                                      "): the workbook is damaged";
                            break;
                        }
                        setCell(sheet, row, column, shortestText(value.value.double_value));
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        setCell(sheet, row, column, value.value.text_value == nullptr ? "" : value.value.text_value);
                        break;
                    default:
                        break;
                }
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    freexl_close(handle);
    if (problem.empty() && workbook.sheets.empty()) {
        problem = "the workbook has no sheet";
    }
    return problem;
}

}  // namespace luminex
