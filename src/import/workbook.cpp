/*
 * Turns an Excel file into a Workbook of sheets whose rows hold only their non-empty cells, from
 * an .xlsx archive in memory or an .xls file on disk. For .xlsx, minizip unpacks one part at a
 * time through callbacks over the byte buffer: the sheet list first, then the relationships, the
 * shared strings and at last each sheet, whose cells refer to the strings by index. For .xls,
 * FreeXL hands over cell after cell. Both paths store cells through setCell, which keeps each row
 * sorted by column and charges one CellCount for the whole workbook, and both return "" or the
 * reason for failure.
 */
#include "import/workbook.h"

#include <freexl.h>
#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "import/workbook_bounds.h"
#include "import/xml_reader.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

// An archive in memory, read through minizip's table of file functions.
struct MemoryArchive {
    // Borrowed, not copied: the caller's bytes must outlive the ZipReader that holds this archive.
    const char* bytes;
    std::size_t size;
    // The read position. It never passes `size`, because readMemory and seekMemory both check
    // before they move it; their subtractions from `size` rely on that.
    std::size_t at = 0;
};

// The opaque pointer is the MemoryArchive itself. Returning it as the stream is what lets the
// other callbacks cast their `stream` argument back to it; the file name is ignored.
voidpf ZCALLBACK openMemory(voidpf opaque, const char*, int) { return opaque; }

// A read past the end is cut to what is left: with 10 bytes and the position at 7, a request for 8
// copies 3 and returns 3. The short count is how minizip learns of the end.
uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    const std::size_t count = std::min<std::size_t>(size, archive->size - archive->at);
    std::memcpy(buffer, archive->bytes + archive->at, count);
    archive->at += count;
    return static_cast<uLong>(count);
}

// Reports that nothing was written; the archive is only read, so the caller's bytes stay
// unchanged.
uLong ZCALLBACK writeMemory(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK tellMemory(voidpf, voidpf stream) { return static_cast<long>(static_cast<MemoryArchive*>(stream)->at); }

// The offset is unsigned, so a seek only goes forward from its base. With 100 bytes and the
// position at 40, a seek of 60 from the current position lands on the end and succeeds, while 61
// returns -1 and leaves the position as it was.
long ZCALLBACK seekMemory(voidpf, voidpf stream, uLong offset, int origin) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    std::size_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = archive->at;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = archive->size;
    }
    // Compared by subtraction because `base + offset` could wrap round; `base` is at most `size`,
    // so the difference cannot.
    if (offset > archive->size - base) {
        return -1;
    }
    archive->at = base + offset;
    return 0;
}

// Nothing to release: the stream is a member of the ZipReader and goes with it.
int ZCALLBACK closeMemory(voidpf, voidpf) { return 0; }
// There is no input device that could fail, so a short read always means the end of the bytes.
int ZCALLBACK errorMemory(voidpf, voidpf) { return 0; }

// Order of calls: check opened() first, then call indexParts once, then read. The other methods
// hand `zip_` to minizip without testing it for null.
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
        // minizip keeps this address for as long as the archive is open, so the reader must stay
        // where it was built.
        functions.opaque = &archive_;
        // The name only fills minizip's parameter, since openMemory ignores it. The result is null
        // when minizip finds no usable directory, which opened() reports.
        zip_ = unzOpen2("workbook", &functions);
    }
    // A copy would close the same `zip_` a second time and would read through the first reader's
    // `archive_`.
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader() {
        if (zip_ != nullptr) {
            unzClose(zip_);
        }
    }
    bool opened() const { return zip_ != nullptr; }

    // Lists the archive's directory once: where each name's first entry
    // lies, so that reading a part does not scan the directory again.
    // Returns the names the archive holds more than once, in the archive's
    // order. A directory listed only in part (damaged, or longer than any
    // workbook's) leaves the parts not listed to minizip's own search.
    std::vector<std::string> indexParts() {
        std::vector<std::string> twice;
        int at = unzGoToFirstFile(zip_);
        for (; at == UNZ_OK && parts_.size() <= kMostSheets * 4; at = unzGoToNextFile(zip_)) {
            char name[1024];
            unz64_file_pos position;
            if (unzGetCurrentFileInfo(zip_, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
                unzGetFilePos64(zip_, &position) != UNZ_OK) {
                // Any value but UNZ_END_OF_LIST_OF_FILE will do here: it makes `wholeIndex_` false
                // below, so that goTo still searches for parts that are not listed.
                at = UNZ_ERRNO;
                break;
            }
            // emplace does not overwrite, so a repeated name keeps its first entry's position. The
            // search in `twice` keeps a name that occurs three times from being reported twice.
            if (!parts_.emplace(name, position).second && std::find(twice.begin(), twice.end(), name) == twice.end()) {
                twice.emplace_back(name);
            }
        }
        // When the loop stops at its size bound, `at` is still UNZ_OK, so a directory that was
        // only partly listed does not count as whole.
        wholeIndex_ = at == UNZ_END_OF_LIST_OF_FILE;
        return twice;
    }

    // Reads the part `name` whole into `contents`; "" or why not. All parts
    // read together unpack to at most kMostUnpacked bytes.
    std::string read(const std::string& name, std::string& contents) {
        if (!goTo(name)) {
            return "the part " + name + " is not in the archive";
        }
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return "the part " + name + " cannot be opened: the archive is damaged";
        }
        // Bit 0 of the entry's flags: encrypted, which no export is.
        if ((info.flag & 1u) != 0) {
            return "the part " + name + " is encrypted: save the workbook again without a password";
        }
        if (unzOpenCurrentFile(zip_) != UNZ_OK) {
            return "the part " + name + " cannot be opened: the archive is damaged";
        }
        // Tested before `contents` is resized, so that the size an entry claims cannot demand
        // memory beyond the bounds. `unpacked_` grows only by sizes that passed this test, hence
        // the subtraction never goes below zero.
        if (info.uncompressed_size > kLargestPart || info.uncompressed_size > kMostUnpacked - unpacked_) {
            unzCloseCurrentFile(zip_);
            return tooLarge(name);
        }
        // Unpacked straight into `contents`, then one more read that must
        // find the end: a part longer than its entry says is damaged.
        contents.resize(info.uncompressed_size);
        std::size_t filled = 0;
        int count = 0;
        for (;;) {
            char beyond[1];
            // minizip takes the length as an unsigned int and returns the count as an int, so one
            // request is held to 1 GiB, which fits both.
            const std::size_t room = std::min<std::size_t>(contents.size() - filled, 1u << 30);
            // For a part of 5 bytes, one read may fill all 5; `room` is then 0 and the next read
            // asks for one byte into `beyond`. A count of 0 there confirms the end, while 1 shows
            // that the data goes on. An empty part goes straight to that last read.
            count = room == 0 ? unzReadCurrentFile(zip_, beyond, sizeof beyond)
                              : unzReadCurrentFile(zip_, contents.data() + filled, static_cast<unsigned>(room));
            if (count <= 0 || room == 0) {
                break;
            }
            filled += static_cast<std::size_t>(count);
        }
        const int closed = unzCloseCurrentFile(zip_);
        // Three separate failures: `count` is not 0 after a read error or surplus data, closing
        // reports a checksum that does not match, and `filled` falls short when the data ends
        // early.
        if (count != 0 || closed != UNZ_OK || filled != info.uncompressed_size) {
            return "the part " + name + " does not unpack whole: the archive is damaged (cut short?)";
        }
        // Added on success only. A part read twice, as when two sheets name the same one, is
        // charged twice.
        unpacked_ += info.uncompressed_size;
        return {};
    }

private:
    // Makes the part `name`'s first entry the current one.
    bool goTo(const std::string& name) {
        const auto found = parts_.find(name);
        if (found != parts_.end()) {
            // A saved position takes minizip straight to the entry, without a walk through the
            // directory.
            return unzGoToFilePos64(zip_, &found->second) == UNZ_OK;
        }
        // With a whole index, a name not found there is surely absent and needs no search. The 1
        // asks for a comparison that minds upper and lower case, as the lookup in `parts_` does.
        return !wholeIndex_ && unzLocateFile(zip_, name.c_str(), 1) == UNZ_OK;
    }

    // One text serves both limits, because the test in read does not tell which of them was
    // passed.
    static std::string tooLarge(const std::string& name) {
        return "the part " + name + " would unpack to more than " + std::to_string(kLargestPart >> 20) +
               " MiB, or the workbook's parts to more than " + std::to_string(kMostUnpacked >> 20) +
               " MiB together: more than a plate's export holds";
    }

    MemoryArchive archive_;
    unzFile zip_ = nullptr;
    // Bytes unpacked so far by successful calls of read, at most kMostUnpacked.
    unsigned long unpacked_ = 0;
    std::unordered_map<std::string, unz64_file_pos> parts_;  // each name's first entry
    bool wholeIndex_ = false;                                // every entry is in parts_
};

// The cells and rows a workbook's sheets hold so far, bounded by kMostCells.
class CellCount {
public:
    // Counts `cells` more; false once the workbook holds more than a plate's.
    bool add(std::size_t cells) {
        // Added before the comparison, so a count that has gone over the bound stays over it and
        // later calls fail too.
        held_ += cells;
        return held_ <= kMostCells;
    }

private:
    std::size_t held_ = 0;
};

// The column of a cell reference ("C12" is 2), or -1.
long columnOfReference(std::string_view reference) {
    long column = 0;
    std::size_t at = 0;
    // Letters are digits of base 26 that run from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28, and
    // 27 is returned. Stopping after four letters keeps the number small, yet even "AAAA" gives
    // 18278, which readSheetXml refuses as too far right.
    while (at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z' && at < 4) {
        column = column * 26 + (reference[at] - 'A' + 1);
        ++at;
    }
    return at == 0 ? -1 : column - 1;
}

// The row of a cell reference ("C12" is 11), or -1.
long rowOfReference(std::string_view reference) {
    std::size_t at = 0;
    // No letters are required, so this also reads the plain number of a row element: "5" gives 4.
    while (at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z') {
        ++at;
    }
    long row = 0;
    // At most seven digits, so that the number fits a long of 32 bits. A row of 0 comes out as -1,
    // the same as a reference that cannot be read.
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
    // The reverse of columnOfReference. Column 27 starts with 28: (28 - 1) % 26 is 1, giving 'B',
    // and the rest becomes 1, which puts 'A' in front, so the letters are "AB". Taking 1 away
    // first is needed because there is no digit for zero.
    for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return letters + std::to_string(row + 1);
}

// Puts `cell` at (row, column). A row holds only its cells that are not
// empty; the rows up to `row` are made, each counted in `count` as a cell.
// False when that takes the workbook beyond kMostCells.
bool setCell(WorkbookSheet& sheet, std::size_t row, std::size_t column, WorkbookCell cell, CellCount& count) {
    // An empty cell succeeds without making a row or being counted, so trailing blank cells cost
    // nothing.
    if (!cell.isNumber && cell.text.empty()) {
        return true;
    }
    cell.column = static_cast<std::uint32_t>(column);
    if (sheet.rows.size() <= row) {
        // Charged before the rows are made, so a lone cell far down cannot allocate more rows than
        // the bound allows. With 2 rows held and `row` 5, 4 are added.
        if (!count.add(row + 1 - sheet.rows.size())) {
            return false;
        }
        sheet.rows.resize(row + 1);
    }
    std::vector<WorkbookCell>& cells = sheet.rows[row];
    // A row is mostly as wide as the one above it: room for that many, at
    // most the cells already counted, so the room stays within the bound.
    if (cells.empty() && row > 0) {
        cells.reserve(sheet.rows[row - 1].size());
    }
    // Cells come in order but for a crafted file: find the place otherwise.
    auto at = cells.end();
    // The usual cell lies to the right of the last one and is appended. Otherwise the search finds
    // its place: with columns 0, 2 and 5 held, column 3 goes in before 5. WorkbookSheet::find
    // needs this order.
    if (!cells.empty() && cells.back().column >= column) {
        at = std::lower_bound(cells.begin(), cells.end(), column,
                              [](const WorkbookCell& cell, std::size_t wanted) { return cell.column < wanted; });
        if (at != cells.end() && at->column == column) {
            *at = std::move(cell);
            // A second cell at the same place replaces the first and is not counted again.
            return true;
        }
    }
    if (!count.add(1)) {
        return false;
    }
    cells.insert(at, std::move(cell));
    return true;
}

// A number cell holding `value`.
WorkbookCell numberCell(double value) {
    WorkbookCell cell;
    cell.number = value;
    cell.isNumber = true;
    return cell;
}

// Where a relationship's target lies in the package, from the folder of
// the part that names it.
std::string partPath(const std::string& folder, std::string_view target) {
    // A target with a leading slash starts at the package's root, but names in the archive carry
    // no such slash.
    if (!target.empty() && target[0] == '/') {
        return std::string(target.substr(1));
    }
    std::string path = folder;
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        // `path` ends in a slash, so the search starts one character before it. From "xl/", the
        // target "../a.xml" finds no other slash, which empties the path and gives "a.xml";
        // further "../" steps leave it empty.
        const std::size_t slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    return path + std::string(target);
}

std::string readSheetXml(const std::string& xml, const std::vector<std::string>& strings, WorkbookSheet& sheet,
                         CellCount& count) {
    // Both start one before the first, so that a row or cell without a reference takes the next
    // place by adding 1.
    long row = -1;
    long column = -1;
    std::string type;
    std::string value;
    std::string inlineText;
    bool badReference = false;
    std::string overflowing;  // the first number cell beyond double's range, and its text
    XmlHandler handler;
    handler.start = [&](std::string_view name, const XmlAttributes& attributes) -> std::string {
        if (name == "row") {
            const std::string_view number = attributeOf(attributes, "r");
            // A row without a number follows the one before it. The column starts again at -1 for
            // each row.
            row = number.empty() ? row + 1 : rowOfReference(number);
            column = -1;
        } else if (name == "c") {
            const std::string_view reference = attributeOf(attributes, "r");
            if (reference.empty()) {
                ++column;
            } else {
                column = columnOfReference(reference);
                const long cellRow = rowOfReference(reference);
                // A reference without a readable row keeps the row of the enclosing element.
                if (cellRow >= 0) {
                    row = cellRow;
                }
            }
            // Once set, this stays set: no further cell is stored, and the sheet is refused after
            // the parse. It also keeps negative values from reaching the casts to std::size_t
            // below.
            badReference = badReference || row < 0 || column < 0 || row > (1l << 20) || column > (1l << 14);
            type.assign(attributeOf(attributes, "t"));
            // Cleared for each cell, or one without a value of its own would take over the text of
            // the cell before it.
            value.clear();
            inlineText.clear();
        }
        return {};
    };
    handler.end = [&](std::string_view name, std::string_view text) -> std::string {
        if (name == "v") {
            value.assign(text);  // keeps its room from cell to cell
        } else if (name == "t") {
            // Appended, since an inline string may be split into several runs, each with its own
            // text element.
            inlineText += text;
        } else if (name == "c" && !badReference) {
            WorkbookCell cell;
            if (type == "s") {
                double index = 0;
                // The range is tested on the double, because converting one that does not fit
                // std::size_t is undefined. With 3 strings, "2" picks the last, while "3" leaves
                // the cell empty and setCell drops it.
                if (readNumber(value, index) && index >= 0 && index < static_cast<double>(strings.size())) {
                    cell.text = strings[static_cast<std::size_t>(index)];
                }
            } else if (type == "inlineStr") {
                cell.text = inlineText;
            } else if (type == "str" || type == "e") {
                cell.text = value;
            } else if (type == "b") {
                cell.text = value == "1" ? "TRUE" : "FALSE";
            } else {
                // A number read once, kept as its double; text that does not
                // read as one is kept as it is.
                double number = 0;
                if (readNumber(value, number)) {
                    cell = numberCell(number);
                } else {
                    // Only the first such cell is kept for the message; the refusal itself waits
                    // until the parse has ended.
                    if (overflowing.empty() && isOverflowingNumber(value)) {
                        overflowing = cellName(static_cast<std::size_t>(row), static_cast<std::size_t>(column)) +
                                      " holds " + value;
                    }
                    cell.text = value;
                }
            }
            if (!setCell(sheet, static_cast<std::size_t>(row), static_cast<std::size_t>(column), std::move(cell),
                         count)) {
                return tooManyCells("the workbook");
            }
        }
        return {};
    };
    // Read in one pass: should the plain reader give up partway, the sheet
    // starts again for Expat.
    const CellCount counted = count;
    // Everything the two handlers change must be reset here, so a new captured variable needs a
    // line of its own. `counted` still includes the shared strings and earlier sheets, and going
    // back to it keeps this sheet's cells from being charged twice.
    handler.forget = [&] {
        row = -1;
        column = -1;
        type.clear();
        value.clear();
        inlineText.clear();
        badReference = false;
        overflowing.clear();
        sheet.rows.clear();
        count = counted;
    };
    const std::string problem = parseXml(xml, handler);
    // A parse problem takes precedence, then a bad reference, then a number out of range.
    if (problem.empty() && badReference) {
        return "a cell reference that names no cell of a sheet";
    }
    if (problem.empty() && !overflowing.empty()) {
        return "the cell " + overflowing + ", a number beyond the range of a double";
    }
    return problem;
}

}  // namespace

std::string WorkbookCell::shown() const { return isNumber ? shortestText(number) : text; }

const WorkbookCell* WorkbookSheet::find(std::size_t row, std::size_t column) const {
    if (row >= rows.size()) {
        return nullptr;
    }
    const std::vector<WorkbookCell>& cells = rows[row];
    // A binary search, which works because setCell keeps the columns of a row in rising order
    // without repeats.
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const WorkbookCell& cell, std::size_t wanted) { return cell.column < wanted; });
    return at != cells.end() && at->column == column ? &*at : nullptr;
}

std::string WorkbookSheet::cell(std::size_t row, std::size_t column) const {
    const WorkbookCell* found = find(row, column);
    return found == nullptr ? std::string() : found->shown();
}

// The length is tested first so that the comparison stays within `bytes`. An archive without
// entries begins with a different signature and is not recognised.
bool startsAsZip(const char* bytes, std::size_t size) { return size >= 4 && std::memcmp(bytes, "PK\x03\x04", 4) == 0; }

bool startsAsOle2(const char* bytes, std::size_t size) {
    return size >= 8 && std::memcmp(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0;
}

// A failure part way leaves the warnings and the sheets read up to then in `workbook`, so the
// returned text decides whether it may be used.
std::string readXlsxWorkbook(const char* bytes, std::size_t size, Workbook& workbook) {
    workbook = Workbook();
    ZipReader zip(bytes, size);
    if (!zip.opened()) {
        return "the zip archive's directory cannot be read: the file is damaged or cut short";
    }
    for (const std::string& name : zip.indexParts()) {
        workbook.warnings.push_back("warning: the archive holds the part " + name +
                                    " more than once; the first is read");
    }
    // One buffer serves every part in turn. Each read overwrites it, so a part must be parsed to
    // its end before the next is read.
    std::string xml;
    std::string problem = zip.read("xl/workbook.xml", xml);
    if (!problem.empty()) {
        return problem + ": this is not an Excel workbook (.xlsx)";
    }
    std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id
    XmlHandler onWorkbook;
    onWorkbook.start = [&](std::string_view name, const XmlAttributes& attributes) -> std::string {
        if (name == "sheet") {
            // Tested before the sheet is added, so exactly kMostSheets are accepted and one more
            // is refused.
            if (sheets.size() == kMostSheets) {
                return "the workbook lists more than " + std::to_string(kMostSheets) +
                       " sheets, more than a plate's export has";
            }
            sheets.emplace_back(attributeOf(attributes, "name"), attributeOf(attributes, "id"));
        }
        return {};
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
    onRelations.start = [&](std::string_view name, const XmlAttributes& attributes) -> std::string {
        if (name == "Relationship") {
            // Relationship ids map to full part names, the form ZipReader::read looks up. A
            // repeated id keeps its last target.
            targets[std::string(attributeOf(attributes, "Id"))] = partPath("xl/", attributeOf(attributes, "Target"));
        }
        return {};
    };
    problem = parseXml(xml, onRelations);
    if (!problem.empty()) {
        return "xl/_rels/workbook.xml.rels: " + problem;
    }
    std::vector<std::string> strings;
    CellCount count;  // the shared strings count as cells too: each is held once
    if (zip.read("xl/sharedStrings.xml", xml).empty()) {
        int phonetic = 0;  // inside <rPh>, whose text is a reading aid, not the cell's
        std::string current;
        XmlHandler onStrings;
        onStrings.start = [&](std::string_view name, const XmlAttributes&) -> std::string {
            if (name == "si") {
                current.clear();
            } else if (name == "rPh") {
                ++phonetic;
            }
            return {};
        };
        onStrings.end = [&](std::string_view name, std::string_view text) -> std::string {
            // A string in several runs is joined: "Pl" and "ate" become "Plate".
            if (name == "t" && phonetic == 0) {
                current += text;
            } else if (name == "rPh") {
                --phonetic;
            } else if (name == "si") {
                if (!count.add(1)) {
                    return tooManyCells("the workbook");
                }
                // Empty strings are stored too, since cells name a string by its position and a
                // gap would shift those after it.
                strings.push_back(current);
            }
            return {};
        };
        problem = parseXml(xml, onStrings);
        if (!problem.empty()) {
            return "xl/sharedStrings.xml: " + problem;
        }
    }
    // Follows the workbook's own list, so the sheets keep their order whatever order the archive
    // stores them in.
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
        // The same `count` goes through every sheet, so the bound holds for the workbook as a
        // whole.
        problem = readSheetXml(xml, strings, sheet, count);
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
        // The handle is released here because this branch returns before the common freexl_close
        // at the end.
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
    // The checks form one chain, so the first problem found is the one reported, and a problem
    // here keeps the loop below from starting.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        problem = "the workbook is protected by a password";
    } else if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        problem = "the workbook's sheets cannot be listed: it is damaged";
    } else if (count > kMostSheets) {
        problem =
            "the workbook lists more than " + std::to_string(kMostSheets) + " sheets, more than a plate's export has";
    }
    CellCount cells;
    for (unsigned int index = 0; problem.empty() && index < count; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The sheet must be made active before its size is asked for: the calls for dimensions and
        // cell values take no sheet number and work on the active one.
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
                WorkbookCell cell;
                switch (value.type) {
                    case FREEXL_CELL_INT:
                        cell.text = std::to_string(value.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        // Refused here with the cell's name, so no infinity or NaN gets into a
                        // number cell.
                        if (!std::isfinite(value.value.double_value)) {
                            problem = "the sheet \"" + sheet.name + "\" has a cell, " + cellName(row, column) +
                                      ", whose number is not finite (" + shortestText(value.value.double_value) +
                                      "): the workbook is damaged";
                        } else {
                            cell = numberCell(value.value.double_value);
                        }
                        break;
                    // FreeXL delivers dates and times as text already, so they are copied like any
                    // other string. The copy matters because the sheet outlives the handle.
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        cell.text = value.value.text_value == nullptr ? "" : value.value.text_value;
                        break;
                    // Other types, the empty cell among them, leave `cell` empty, and setCell then
                    // stores nothing.
                    default:
                        break;
                }
                // After a refused number the cell is not stored; the test of `problem` comes first
                // for that reason.
                if (problem.empty() && !setCell(sheet, row, column, std::move(cell), cells)) {
                    problem = tooManyCells("the workbook");
                }
                if (!problem.empty()) {
                    break;
                }
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    // Failures after opening leave the loops by `break` or by their conditions instead of
    // returning, so that the handle is closed here in each case.
    freexl_close(handle);
    if (problem.empty() && workbook.sheets.empty()) {
        problem = "the workbook has no sheet";
    }
    return problem;
}

}  // namespace luminex
