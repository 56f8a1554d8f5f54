#include "io/deflated_sheet.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

extern "C" {
#include "xlsxwriter.h"
#include "zlib.h"
}

#include "io/workbook_writer.h"
#include "numbers/number_text.h"
#include "platform/env.h"

namespace luminex {

namespace {

// As the workbook library's packager deflates each entry: zlib's fastest
// level, a raw stream with the largest window, zlib's default memory level
// (8) and strategy. zlib's output for these settings does not depend on how
// its input is cut into pieces, so a sheet deflated as its rows come is the
// same stream as one deflated whole.
constexpr int kMemoryLevel = 8;
// XML gathered before it is handed to zlib, and the size of its output
// pieces.
constexpr std::size_t kPiece = 1 << 18;

// The parts of a sheet's XML around its rows, as the library writes them for
// a sheet that is not the first, and has no styles, views or settings.
constexpr std::string_view kOpening =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"";
constexpr std::string_view kAfterRange =
    "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
constexpr std::string_view kMargins =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

// The white space C's isspace() finds in the "C" locale, which the library
// asks of a text's first and last byte.
bool isCSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

// `text` with &, < and > as the library escapes them.
void appendEscaped(std::string& xml, std::string_view text) {
    for (const char byte : text) {
        switch (byte) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            default:
                xml += byte;
        }
    }
}

void appendNumber(std::string& xml, std::size_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    xml.append(digits, end);
}

// A raw deflate stream into a temporary file, with the CRC-32 and length
// of what went in.
class Deflater {
public:
    Deflater() : file_(openScratchFile()) {
        failed_ = file_ == nullptr || deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, kMemoryLevel,
                                                   Z_DEFAULT_STRATEGY) != Z_OK;
        ready_ = !failed_;
    }
    ~Deflater() {
        if (ready_) {
            deflateEnd(&stream_);
        }
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(std::string_view bytes, bool last) {
        if (failed_) {
            return;
        }
        if (!bytes.empty()) {  // (zlib's CRC of no buffer is its start, not the CRC so far)
            crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        }
        size_ += bytes.size();
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream_.avail_in = static_cast<uInt>(bytes.size());
        unsigned char out[1 << 16];
        for (;;) {
            stream_.next_out = out;
            stream_.avail_out = sizeof out;
            const int status = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t made = sizeof out - stream_.avail_out;
            if ((status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) ||
                std::fwrite(out, 1, made, file_) != made) {
                failed_ = true;
                return;
            }
            if (last ? status == Z_STREAM_END : stream_.avail_out != 0) {
                return;
            }
        }
    }
    bool failed() const { return failed_; }
    std::FILE* file() const { return file_; }
    // Gives up the file, flushed and at its start; null after a failure.
    std::FILE* release() {
        std::FILE* file = file_;
        if (file == nullptr || failed_ || std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
            return nullptr;
        }
        file_ = nullptr;
        return file;
    }
    std::uint64_t size() const { return size_; }
    std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }
    bool isText() const { return stream_.data_type == Z_TEXT; }

private:
    z_stream stream_{};
    std::FILE* file_ = nullptr;
    bool ready_ = false;
    bool failed_ = false;
    uLong crc_ = crc32(0L, Z_NULL, 0);
    std::uint64_t size_ = 0;
};

// Inflates the raw stream in `file` from its start into `into`, leaving out
// its first `skip` bytes. False when it cannot be read back.
bool inflateInto(std::FILE* file, std::size_t skip, Deflater& into) {
    z_stream stream{};
    if (std::fseek(file, 0, SEEK_SET) != 0 || inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    unsigned char in[1 << 16];
    unsigned char out[1 << 16];
    bool atEnd = false;
    int status = Z_OK;
    do {
        if (stream.avail_in == 0 && !atEnd) {
            stream.avail_in = static_cast<uInt>(std::fread(in, 1, sizeof in, file));
            stream.next_in = in;
            atEnd = stream.avail_in == 0;
        }
        stream.next_out = out;
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && !atEnd)) {
            break;
        }
        const std::string_view made(reinterpret_cast<const char*>(out), sizeof out - stream.avail_out);
        const std::size_t dropped = std::min(skip, made.size());
        skip -= dropped;
        into.add(made.substr(dropped), false);
    } while (status != Z_STREAM_END);
    inflateEnd(&stream);
    return status == Z_STREAM_END && skip == 0 && !into.failed();
}

}  // namespace

// The deflate stream, fed on a thread of its own where there is one, so
// that the rows' XML is made while the XML before it is deflated: the XML
// waits in a few pieces at most.
struct DeflatedSheet::Stream {
    static constexpr std::size_t kWaiting = 8;  // pieces queued at most

    Deflater deflater;
    std::FILE* done = nullptr;  // the finished stream
    std::mutex lock;
    std::condition_variable queued;
    std::condition_variable taken;
    std::deque<std::pair<std::string, bool>> waiting;  // a piece, and whether it is the last
    std::thread worker;

    // `threaded`: on a thread of its own, where there is one.
    explicit Stream(bool threaded) {
#ifndef __EMSCRIPTEN__  // the page has one thread: its pieces are deflated in turn
        try {
            if (threaded) {
                worker = std::thread([this]() { run(); });
            }
        } catch (const std::system_error&) {
            // no thread: deflated in turn
        }
#else
        (void)threaded;
#endif
    }
    ~Stream() {
        if (worker.joinable()) {
            add(std::string(), true);  // a last piece, should finish() not have come
            worker.join();
        }
        if (done != nullptr) {
            std::fclose(done);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void run() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            queued.wait(hold, [&]() { return !waiting.empty(); });
            auto [piece, last] = std::move(waiting.front());
            waiting.pop_front();
            hold.unlock();
            taken.notify_one();
            deflater.add(piece, last);
            if (last) {
                return;
            }
            hold.lock();
        }
    }
    // Deflates `piece`, on the thread where there is one.
    void add(std::string piece, bool last) {
        if (!worker.joinable()) {
            deflater.add(piece, last);
            return;
        }
        {
            std::unique_lock<std::mutex> hold(lock);
            taken.wait(hold, [&]() { return waiting.size() < kWaiting; });
            waiting.emplace_back(std::move(piece), last);
        }
        queued.notify_one();
    }
    // Once the last piece is deflated.
    void wait() {
        if (worker.joinable()) {
            worker.join();
        }
    }
};

DeflatedSheet::DeflatedSheet(std::string name, std::set<std::string> numberColumns)
    : name_(std::move(name)), numberColumns_(std::move(numberColumns)) {}

DeflatedSheet::~DeflatedSheet() = default;

void DeflatedSheet::expectRows(std::size_t rows) { expected_ = rows; }

void DeflatedSheet::header(const std::vector<std::string>& cells) {
    numbers_.clear();
    for (const std::string& cell : cells) {
        numbers_.push_back(numberColumns_.count(cell) != 0);
    }
    row(cells, true);
}

void DeflatedSheet::row(const std::vector<std::string>& cells, bool asText) {
    if (next_ > kLastSheetRow) {
        ++cut_;
        return;
    }
    const std::size_t at = next_++;
    bool started = false;
    char number[40];
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const std::string& cell = cells[column];
        if (cell.empty()) {
            continue;
        }
        if (!started) {
            pending_ += "<row r=\"";
            appendNumber(pending_, at + 1);
            pending_ += "\">";
            started = true;
        }
        while (columnNames_.size() <= column) {
            char name[LXW_MAX_COL_NAME_LENGTH];
            lxw_col_to_name(name, static_cast<lxw_col_t>(columnNames_.size()), LXW_FALSE);
            columnNames_.emplace_back(name);
        }
        pending_ += "<c r=\"";
        pending_ += columnNames_[column];
        appendNumber(pending_, at + 1);
        double value = 0.0;
        if (!asText && column < numbers_.size() && numbers_[column] && readNumber(cell, value)) {
            lxw_sprintf_dbl(number, value);
            pending_ += "\"><v>";
            pending_ += number;
            pending_ += "</v></c>";
        } else {
            const std::string text = sheetText(cell);
            pending_ += isCSpace(text.front()) || isCSpace(text.back())
                            ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                            : "\" t=\"inlineStr\"><is><t>";
            appendEscaped(pending_, text);
            pending_ += "</t></is></c>";
        }
        if (!anyCell_) {
            anyCell_ = true;
            rowMin_ = rowMax_ = at;
            colMin_ = colMax_ = column;
        }
        rowMax_ = at;
        colMin_ = std::min(colMin_, column);
        colMax_ = std::max(colMax_, column);
    }
    if (started) {
        pending_ += "</row>";
    }
    // Once the header is in and the count said, the opening can be told.
    if (stream_ == nullptr && expected_ != 0 && next_ > 1 && anyCell_) {
        stream_ = std::make_unique<Stream>(true);
        openingDeflated_ = opening(true);
        pending_.insert(0, openingDeflated_);
    }
    if (stream_ != nullptr && pending_.size() >= kPiece) {
        deflatePending(false);
    }
}

void DeflatedSheet::table(std::string_view text, bool withHeader) {
    bool first = withHeader;
    forEachTableLine(text, [&](const std::vector<std::string>& cells) {
        first ? header(cells) : row(cells);
        first = false;
    });
}

std::string DeflatedSheet::opening(bool predicted) const {
    std::string xml(kOpening);
    if (!anyCell_) {
        xml += "A1";
    } else {
        const std::size_t rowMax = predicted ? std::max(rowMax_, std::min(expected_, kLastSheetRow + 1) - 1) : rowMax_;
        char range[LXW_MAX_CELL_RANGE_LENGTH];
        lxw_rowcol_to_range(range, static_cast<lxw_row_t>(rowMin_), static_cast<lxw_col_t>(colMin_),
                            static_cast<lxw_row_t>(rowMax), static_cast<lxw_col_t>(colMax_));
        xml += range;
    }
    xml += kAfterRange;
    xml += anyCell_ ? "<sheetData>" : "<sheetData/>";
    return xml;
}

void DeflatedSheet::deflatePending(bool last) {
    std::string piece;
    piece.reserve(kPiece + kPiece / 4);
    piece.swap(pending_);
    stream_->add(std::move(piece), last);
    if (last) {
        stream_->wait();
    }
}

bool DeflatedSheet::finish(std::string& reason) {
    const std::string opened = opening(false);
    if (stream_ == nullptr) {
        stream_ = std::make_unique<Stream>(true);
        pending_.insert(0, opened);
    }
    pending_ += anyCell_ ? "</sheetData>" : "";
    pending_ += kMargins;
    deflatePending(true);
    bool ok = !stream_->deflater.failed();
    if (ok && !openingDeflated_.empty() && openingDeflated_ != opened) {
        // The rows were not as many as said: the same XML with the right
        // opening, deflated again from the first.
        auto again = std::make_unique<Stream>(false);
        again->deflater.add(opened, false);
        ok = std::fflush(stream_->deflater.file()) == 0 &&
             inflateInto(stream_->deflater.file(), openingDeflated_.size(), again->deflater);
        again->deflater.add({}, true);
        ok = ok && !again->deflater.failed();
        stream_ = std::move(again);
    }
    if (ok) {
        stream_->done = stream_->deflater.release();
        ok = stream_->done != nullptr;
    }
    if (!ok) {
        reason = "its " + name_ + " sheet could not be deflated into a temporary file";
        return false;
    }
    return true;
}

std::FILE* DeflatedSheet::file() const { return stream_ == nullptr ? nullptr : stream_->done; }
std::uint64_t DeflatedSheet::size() const { return stream_ == nullptr ? 0 : stream_->deflater.size(); }
std::uint32_t DeflatedSheet::crc() const { return stream_ == nullptr ? 0 : stream_->deflater.crc(); }
bool DeflatedSheet::isText() const { return stream_ != nullptr && stream_->deflater.isText(); }

std::string DeflatedSheet::shortened() const { return shortenedSheetText(name_, cut_); }

}  // namespace luminex
