#include "io/workbook_writer.h"

#include <cstring>
#include <utility>

extern "C" {
#include "xlsxwriter.h"
#include "xlsxwriter/packager.h"
}

#include "io/deflated_sheet.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr lxw_row_t kLastRow = static_cast<lxw_row_t>(kLastSheetRow);
constexpr std::size_t kLongestText = 32767;

// The process's one turn at the library (see WorkbookWriter).
std::mutex& libraryTurn() {
    static std::mutex turn;
    return turn;
}

// The zip container, written into a string through minizip's file
// functions: the library writes, seeks back to each entry's header, and
// writes again.
struct MemoryZip {
    std::string bytes;
    std::size_t at = 0;
    bool failed = false;
};

voidpf ZCALLBACK openZip(voidpf opaque, const char*, int) { return opaque; }
uLong ZCALLBACK readZip(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK writeZip(voidpf, voidpf stream, const void* buffer, uLong size) {
    MemoryZip& zip = *static_cast<MemoryZip*>(stream);
    if (zip.at + size > zip.bytes.size()) {
        zip.bytes.resize(zip.at + size);
    }
    std::memcpy(&zip.bytes[zip.at], buffer, size);
    zip.at += size;
    return size;
}
long ZCALLBACK tellZip(voidpf, voidpf stream) { return static_cast<long>(static_cast<MemoryZip*>(stream)->at); }
long ZCALLBACK seekZip(voidpf, voidpf stream, uLong offset, int origin) {
    MemoryZip& zip = *static_cast<MemoryZip*>(stream);
    const std::size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? zip.at
                             : origin == ZLIB_FILEFUNC_SEEK_END ? zip.bytes.size()
                                                                : 0;
    zip.at = base + offset;
    return 0;
}
int ZCALLBACK closeZip(voidpf, voidpf) { return 0; }
int ZCALLBACK errorZip(voidpf, voidpf stream) { return static_cast<MemoryZip*>(stream)->failed ? 1 : 0; }

}  // namespace

std::mutex& workbookLibraryTurn() { return libraryTurn(); }

namespace {

// The messages' object of the library's calls on this thread (see
// WorkbookMessages::Listening).
thread_local WorkbookMessages* listening = nullptr;

void tellListener(const char* message) {
    if (listening != nullptr) {
        listening->add(message);
    }
}

}  // namespace

WorkbookMessages::WorkbookMessages() {
    // Set once for the process; the same function whatever the thread.
    static const bool routed = [] {
        lxw_message_function = tellListener;
        return true;
    }();
    (void)routed;
}

WorkbookMessages::Listening::Listening(WorkbookMessages* messages) : previous_(listening) { listening = messages; }

WorkbookMessages::Listening::~Listening() { listening = previous_; }

void WorkbookMessages::add(const char* message) {
    const std::lock_guard<std::mutex> hold(lock_);
    said_.emplace_back(message);
}

std::vector<std::string> WorkbookMessages::messages() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return said_;
}

std::string sheetText(std::string_view cell) {
    std::string text;
    for (const char byte : cell.substr(0, kLongestText)) {
        if (static_cast<unsigned char>(byte) < 0x20 && byte != '\t') {
            text += "\xEF\xBF\xBD";
        } else {
            text += byte;
        }
    }
    return text;
}

std::string librarySaid(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) {
        text += (text.empty() ? " (the workbook library said: " : "; ") + message;
    }
    return text.empty() ? text : text + ")";
}

std::string shortenedSheetText(const std::string& name, std::size_t cut) {
    return cut == 0 ? std::string()
                    : "its " + name + " sheet ends at the spreadsheet's last row: " + std::to_string(cut) +
                          " more rows are in the text table";
}

// The library's zip output, set for one workbook and taken back.
struct WorkbookWriter::Zip {
    MemoryZip memory;
    zlib_filefunc_def functions{};

    Zip() {
        functions.zopen_file = openZip;
        functions.zread_file = readZip;
        functions.zwrite_file = writeZip;
        functions.ztell_file = tellZip;
        functions.zseek_file = seekZip;
        functions.zclose_file = closeZip;
        functions.zerror_file = errorZip;
        functions.opaque = &memory;
        lxw_packager_filefunc = &functions;
    }
    ~Zip() { lxw_packager_filefunc = nullptr; }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
};

WorkbookSheet::WorkbookSheet(lxw_workbook* book, const char* name, std::set<std::string> numberColumns,
                             WorkbookMessages* messages)
    : sheet_(nullptr), messages_(messages), name_(name), numberColumns_(std::move(numberColumns)) {
    const WorkbookMessages::Listening listen(messages_);
    sheet_ = workbook_add_worksheet(book, name);
}

void WorkbookSheet::header(const std::vector<std::string>& cells) {
    numbers_.clear();
    for (const std::string& cell : cells) {
        numbers_.push_back(numberColumns_.count(cell) != 0);
    }
    row(cells, true);
}

void WorkbookSheet::row(const std::vector<std::string>& cells, bool asText) {
    if (sheet_ == nullptr) {
        return;
    }
    if (next_ > kLastRow) {
        ++cut_;
        return;
    }
    const WorkbookMessages::Listening listen(messages_);
    const auto at = static_cast<lxw_row_t>(next_);
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const std::string& cell = cells[column];
        if (cell.empty()) {
            continue;
        }
        double number = 0.0;
        const auto col = static_cast<lxw_col_t>(column);
        if (!asText && column < numbers_.size() && numbers_[column] && readNumber(cell, number)) {
            worksheet_write_number(sheet_, at, col, number, nullptr);
        } else {
            worksheet_write_string(sheet_, at, col, sheetText(cell).c_str(), nullptr);
        }
    }
    ++next_;
}

void WorkbookSheet::table(std::string_view text, bool withHeader) {
    bool first = withHeader;
    forEachTableLine(text, [&](const std::vector<std::string>& cells) {
        first ? header(cells) : row(cells);
        first = false;
    });
}

std::string WorkbookSheet::shortened() const { return shortenedSheetText(name_, cut_); }

void WorkbookSheet::useDeflated(const DeflatedSheet& deflated) {
    if (sheet_ != nullptr) {
        worksheet_set_deflated_xml(sheet_, deflated.file(), deflated.size(), deflated.crc(), deflated.isText() ? 1 : 0);
    }
}

WorkbookWriter::WorkbookWriter(const char* fileName) : turn_(libraryTurn()), zip_(std::make_unique<Zip>()) {
    const WorkbookMessages::Listening listen(&messages_);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = nullptr;
    options.use_zip64 = LXW_FALSE;
    book_ = workbook_new_opt(fileName, &options);
    if (book_ != nullptr) {
        lxw_doc_properties properties{};
        properties.created = static_cast<time_t>(kFixedWorkbookCreation);
        workbook_set_properties(book_, &properties);
    }
}

WorkbookWriter::~WorkbookWriter() {
    const WorkbookMessages::Listening listen(&messages_);
    if (book_ != nullptr) {
        // Never finished: the library's sheets and their temporary files go.
        lxw_workbook_free(book_);
    }
}

WorkbookSheet& WorkbookWriter::addSheet(const char* name, std::set<std::string> numberColumns) {
    sheets_.emplace_back(book_, name, std::move(numberColumns), &messages_);
    return sheets_.back();
}

bool WorkbookWriter::finish(std::string& bytes, std::string& reason) {
    bool allMade = true;
    for (const WorkbookSheet& sheet : sheets_) {
        allMade = allMade && sheet.made();
    }
    lxw_error closed = LXW_NO_ERROR;
    {
        const WorkbookMessages::Listening listen(&messages_);
        closed = workbook_close(book_);
        book_ = nullptr;  // closed frees it
    }
    if (!allMade || closed != LXW_NO_ERROR || zip_->memory.failed) {
        reason = std::string("the workbook could not be written: ") +
                 (closed != LXW_NO_ERROR ? lxw_strerror(closed) : "a sheet could not be made") +
                 librarySaid(messages_.messages());
        return false;
    }
    bytes = std::move(zip_->memory.bytes);
    return true;
}

std::vector<std::string> WorkbookWriter::shortened() const {
    std::vector<std::string> said;
    for (const WorkbookSheet& sheet : sheets_) {
        if (std::string cut = sheet.shortened(); !cut.empty()) {
            said.push_back(std::move(cut));
        }
    }
    for (const std::string& message : messages_.messages()) {
        said.push_back("the workbook library said: " + message);
    }
    return said;
}

}  // namespace luminex
