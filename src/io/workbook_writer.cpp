/*
 * Writes a workbook through libxlsxwriter into a scratch file and hands the finished bytes back as
 * a string. The library finds its zip functions and its message function through globals, so a
 * writer takes the process's turn at it, and a thread-local pointer leads each message to the
 * object listening at that moment. Add sheets, give each its header before its rows, since the
 * header decides which columns hold numbers, then finish once. Problems with single sheets are
 * kept quiet until the finish or the list of shortened sheets reports them.
 */
#include "io/workbook_writer.h"

#include <cstdio>
#include <functional>
#include <utility>

extern "C" {
#include "xlsxwriter.h"
#include "xlsxwriter/packager.h"
}

#include "io/deflated_sheet.h"
#include "numbers/number_text.h"
#include "platform/env.h"

namespace luminex {

namespace {

constexpr lxw_row_t kLastRow = static_cast<lxw_row_t>(kLastSheetRow);
constexpr std::size_t kLongestText = 32767;

// The process's one turn at the library (see WorkbookWriter).
std::mutex& libraryTurn() {
    // Made at the first call, so it is ready even for code that runs while other statics are being
    // built.
    static std::mutex turn;
    return turn;
}

// The zip container, written to a scratch file through minizip's file
// functions: the library writes, seeks back to each entry's header, and
// writes again.
struct ScratchZip {
    std::FILE* file = nullptr;
    // Never reset: one bad write or seek spoils the whole zip, even when later calls succeed.
    bool failed = false;
};

// The pointer returned here is the stream that the other callbacks receive, which is how they
// reach the ScratchZip. Without a scratch file the null makes the opening fail.
voidpf ZCALLBACK openZip(voidpf opaque, const char*, int) {
    return static_cast<ScratchZip*>(opaque)->file == nullptr ? nullptr : opaque;
}
uLong ZCALLBACK readZip(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK writeZip(voidpf, voidpf stream, const void* buffer, uLong size) {
    ScratchZip& zip = *static_cast<ScratchZip*>(stream);
    // A short write, as on a full disk, counts as a failure of the whole block.
    if (std::fwrite(buffer, 1, size, zip.file) != size) {
        zip.failed = true;
        return 0;
    }
    return size;
}
long ZCALLBACK tellZip(voidpf, voidpf stream) { return std::ftell(static_cast<ScratchZip*>(stream)->file); }
long ZCALLBACK seekZip(voidpf, voidpf stream, uLong offset, int origin) {
    ScratchZip& zip = *static_cast<ScratchZip*>(stream);
    // Translates minizip's origins to those of stdio; a value that is neither current nor end is
    // taken as the start.
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                       : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                          : SEEK_SET;
    if (std::fseek(zip.file, static_cast<long>(offset), whence) != 0) {
        zip.failed = true;
        return -1;
    }
    return 0;
}
// Leaves the file open on purpose: readBack() still needs it, and the destructor of
// WorkbookPackage closes it.
int ZCALLBACK closeZip(voidpf, voidpf) { return 0; }
int ZCALLBACK errorZip(voidpf, voidpf stream) { return static_cast<ScratchZip*>(stream)->failed ? 1 : 0; }

}  // namespace

std::mutex& workbookLibraryTurn() { return libraryTurn(); }

namespace {

// The messages' object of the library's calls on this thread (see
// WorkbookMessages::Listening).
thread_local WorkbookMessages* listening = nullptr;

void tellListener(const char* message) {
    // A message that comes while nobody listens on this thread is dropped.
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

// Remembers who listened before, so that listenings can nest. They must end on the thread they
// began on, in reverse order, as local objects do.
WorkbookMessages::Listening::Listening(WorkbookMessages* messages) : previous_(listening) { listening = messages; }

WorkbookMessages::Listening::~Listening() { listening = previous_; }

void WorkbookMessages::add(const char* message) {
    const std::lock_guard<std::mutex> hold(lock_);
    said_.emplace_back(message);
}

std::vector<std::string> WorkbookMessages::messages() const {
    // The copy is made under the lock, so the caller can go through it while another thread adds
    // messages.
    const std::lock_guard<std::mutex> hold(lock_);
    return said_;
}

// The limit is applied to the bytes of the cell before any replacement, so the result can be
// longer. Each control character except tab, line feeds included, becomes U+FFFD, which takes
// three bytes.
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

// Made to be appended to a sentence: "a" and "b" give " (the workbook library said: a; b)", and no
// messages give nothing.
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

// Held through a pointer so that its address stays put: the library keeps the address of
// `functions`, and `opaque` points at `zip`.
struct WorkbookPackage::Sink {
    ScratchZip zip;
    zlib_filefunc_def functions{};
};

WorkbookPackage::WorkbookPackage() : sink_(std::make_unique<Sink>()) {
    // A scratch file that could not be opened is not reported here; close() turns it into a
    // failure.
    sink_->zip.file = openScratchFile();
    zlib_filefunc_def& functions = sink_->functions;
    functions.zopen_file = openZip;
    functions.zread_file = readZip;
    functions.zwrite_file = writeZip;
    functions.ztell_file = tellZip;
    functions.zseek_file = seekZip;
    functions.zclose_file = closeZip;
    functions.zerror_file = errorZip;
    functions.opaque = &sink_->zip;
    // A global of the library, so two packages must not exist at once. That is what the turn is
    // for.
    lxw_packager_filefunc = &functions;
}

WorkbookPackage::~WorkbookPackage() {
    // Cleared before the sink goes, or the library would be left with a pointer to freed memory.
    lxw_packager_filefunc = nullptr;
    if (sink_->zip.file != nullptr) {
        std::fclose(sink_->zip.file);
    }
}

// Uses up `book` on either path, by freeing it or by closing it, so the caller must not touch it
// afterwards.
Status WorkbookPackage::close(lxw_workbook* book) {
    if (sink_->zip.file == nullptr) {
        lxw_workbook_free(book);
        return Status::failure(lxw_strerror(LXW_ERROR_CREATING_TMPFILE));
    }
    const lxw_error closed = workbook_close(book);
    return closed == LXW_NO_ERROR ? Status() : Status::failure(lxw_strerror(closed));
}

// Each chunk handed to `take` lies in a local buffer and is valid only during that call. False can
// come after some chunks were taken, so the caller has to discard them.
bool WorkbookPackage::readBack(const std::function<void(std::string_view)>& take) {
    std::FILE* const file = sink_->zip.file;
    // Flushing can be the first moment a failed write shows, since stdio may still hold the last
    // bytes; the file is then read from its start.
    if (file == nullptr || sink_->zip.failed || std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    char chunk[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) != 0) {
        take(std::string_view(chunk, count));
    }
    // A count of zero ends the loop at the end of the file and on an error alike; this tells them
    // apart.
    return std::ferror(file) == 0;
}

lxw_workbook* startFixedWorkbook(const char* fileName) {
    lxw_workbook_options options{};
    // In this mode the library writes rows out as it goes instead of keeping them, so a sheet has
    // to be filled from the top down, as row() does.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = nullptr;
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* const book = workbook_new_opt(fileName, &options);
    if (book != nullptr) {
        lxw_doc_properties properties{};
        // Left unset, the creation time would be the current one, and two runs over the same data
        // would give different bytes.
        properties.created = static_cast<time_t>(kFixedWorkbookCreation);
        workbook_set_properties(book, &properties);
    }
    return book;
}

WorkbookSheet::WorkbookSheet(lxw_workbook* book, const char* name, std::set<std::string> numberColumns,
                             WorkbookMessages* messages)
    : sheet_(nullptr), messages_(messages), name_(name), numberColumns_(std::move(numberColumns)) {
    // The listening has to begin before the sheet is made, so that the library's reason for
    // refusing one is caught; this is why `sheet_` is set here and not in the initializer list.
    const WorkbookMessages::Listening listen(messages_);
    sheet_ = workbook_add_worksheet(book, name);
}

// Matches the columns by name: with "Count" as the number column, a header of "Well" and "Count"
// gives false, true. The header cells themselves are written as text.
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
    // Rows past the last one are counted, not written; shortened() reports the count.
    if (next_ > kLastRow) {
        ++cut_;
        return;
    }
    const WorkbookMessages::Listening listen(messages_);
    const auto at = static_cast<lxw_row_t>(next_);
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const std::string& cell = cells[column];
        // An empty cell is left out of the sheet, but the later cells keep their columns.
        if (cell.empty()) {
            continue;
        }
        double number = 0.0;
        const auto col = static_cast<lxw_col_t>(column);
        // A cell becomes a number only in a column the header marked and when readNumber() accepts
        // it; otherwise its text is kept. Cells beyond the header's width are text as well.
        if (!asText && column < numbers_.size() && numbers_[column] && readNumber(cell, number)) {
            worksheet_write_number(sheet_, at, col, number, nullptr);
        } else {
            worksheet_write_string(sheet_, at, col, sheetText(cell).c_str(), nullptr);
        }
    }
    ++next_;
}

// Without a header the columns marked by an earlier header() still apply, so a table can be added
// in pieces.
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

WorkbookWriter::WorkbookWriter(const char* fileName)
    : turn_(libraryTurn()), package_(std::make_unique<WorkbookPackage>()) {
    const WorkbookMessages::Listening listen(&messages_);
    book_ = startFixedWorkbook(fileName);
}

WorkbookWriter::~WorkbookWriter() {
    const WorkbookMessages::Listening listen(&messages_);
    if (book_ != nullptr) {
        // Never finished: the library's sheets and their temporary files go.
        lxw_workbook_free(book_);
    }
}

WorkbookSheet& WorkbookWriter::addSheet(const char* name, std::set<std::string> numberColumns) {
    // The sheet gets a pointer to this writer's messages, so it must not be used after the writer
    // is gone.
    sheets_.emplace_back(book_, name, std::move(numberColumns), &messages_);
    return sheets_.back();
}

bool WorkbookWriter::finish(std::string& bytes, std::string& reason) {
    bool allMade = true;
    // A missing sheet does not end the function here: the book is closed all the same, since that
    // is what frees it.
    for (const WorkbookSheet& sheet : sheets_) {
        allMade = allMade && sheet.made();
    }
    Status closed;
    {
        // The inner block ends the listening as soon as the library is done. With `book_` null the
        // destructor has nothing left to free.
        const WorkbookMessages::Listening listen(&messages_);
        closed = package_->close(book_);
        book_ = nullptr;  // closing frees it
    }
    bytes.clear();
    const bool copied =
        closed.ok() && allMade && package_->readBack([&bytes](std::string_view chunk) { bytes.append(chunk); });
    // Part of the file may already have been appended, so `bytes` is emptied again. The reason
    // names the earliest cause: closing, then a missing sheet, then the scratch file.
    if (!copied) {
        bytes.clear();
        reason = "the workbook could not be written: " +
                 (!closed.ok() ? closed.reason()
                  : !allMade   ? std::string("a sheet could not be made")
                               : std::string("its temporary file could not be written or read")) +
                 librarySaid(messages_.messages());
        return false;
    }
    return true;
}

std::vector<std::string> WorkbookWriter::shortened() const {
    std::vector<std::string> said;
    for (const WorkbookSheet& sheet : sheets_) {
        if (std::string cut = sheet.shortened(); !cut.empty()) {
            said.push_back(std::move(cut));
        }
    }
    // Messages are passed on even when the workbook was finished, as the library may have
    // complained about a cell and gone on.
    for (const std::string& message : messages_.messages()) {
        said.push_back("the workbook library said: " + message);
    }
    return said;
}

}  // namespace luminex
