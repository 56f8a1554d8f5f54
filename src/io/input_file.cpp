#include "io/input_file.h"

#include <algorithm>
#include <cstring>

#include "io/text_encoding.h"

namespace luminex {

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// Smaller files are read: mapping costs a few system calls of its own.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

// Closes the handle on every way out of the read, early returns and exceptions included. It cannot
// be copied, as a copy would close the same handle twice.
class OpenFile {
public:
    OpenFile(const FileSystem& files, FileHandle file) : files_(files), file_(file) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { files_.close(file_); }
    FileHandle get() const { return file_; }

private:
    const FileSystem& files_;
    FileHandle file_;
};

std::size_t lineOfByte(const ByteBuffer& bytes, std::size_t offset, std::size_t textStart) {
    const char* const text = bytes.data();
    return 1 + static_cast<std::size_t>(std::count(text + textStart, text + offset, '\n'));
}

// Where the text starts: after a UTF-8 byte order mark, if there is one.
std::size_t textStartOf(const ByteBuffer& bytes) {
    return bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

InputRead notText(const ByteBuffer& bytes, const char* nul, std::size_t textStart) {
    InputRead read;
    read.outcome = InputRead::Outcome::NotText;
    read.line = lineOfByte(bytes, static_cast<std::size_t>(nul - bytes.data()), textStart);
    return read;
}

}  // namespace

InputRead readInputFile(const FileSystem& files, const std::string& name, ByteBuffer& bytes, bool checkUtf8) {
    InputRead read;
    FileHandle handle = kNoFile;
    const Status opened = files.openForReading(name, handle);
    if (!opened.ok()) {
        read.outcome = InputRead::Outcome::CannotOpen;
        read.reason = opened.reason();
        return read;
    }
    const OpenFile file(files, handle);

    // A regular file announces its size, so one allocation holds it, with
    // room for the reader's padding and for the read that finds its end.
    bytes.clear();
    const std::uint64_t hint = files.sizeHint(file.get());
    const std::size_t capacity =
        static_cast<std::size_t>(std::min<std::uint64_t>(hint, SIZE_MAX / 2)) + 1 + kLinePadding;
    // A large file is mapped where the file system can, as if one read had
    // delivered its size as it was when opened.
    char* const mapped = hint >= kMapFrom && hint < SIZE_MAX / 2
                             ? files.map(file.get(), static_cast<std::size_t>(hint), capacity)
                             : nullptr;
    if (mapped != nullptr) {
        bytes.adoptMapped(mapped, 0, capacity);
    } else {
        bytes.reserve(capacity);
    }
    bool mappedPending = mapped != nullptr;
    // Bytes before `checked` are searched for NUL and, while `utf8`,
    // checked as UTF-8: each block as soon as it is read.
    std::size_t checked = 0;
    bool utf16 = false;
    bool utf8 = checkUtf8;
    for (;;) {
        if (bytes.size() == bytes.capacity()) {
            bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + kReadBlock));
        }
        std::size_t count = 0;
        Status status;
        if (mapped == nullptr) {
            const std::size_t room = std::min(bytes.capacity() - bytes.size(), kReadBlock);
            status = files.read(file.get(), bytes.data() + bytes.size(), room, count);
        } else if (mappedPending) {
            // The mapped file's one delivery; the next pass finds the end.
            count = static_cast<std::size_t>(hint);
            mappedPending = false;
        }
        if (!status.ok()) {
            read.outcome = InputRead::Outcome::ReadFailed;
            read.reason = status.reason();
            return read;
        }
        bytes.resize(bytes.size() + count);
        const bool ended = count == 0;
        // UTF-16 holds NUL bytes in its code units: it is checked once decoded.
        if (checked == 0 && (bytes.size() >= 2 || ended)) {
            utf16 = startsAsUtf16(bytes);
        }
        if (!utf16 && (bytes.size() >= 2 || ended)) {
            if (utf8) {
                const Utf8Scan scan = scanUtf8(bytes.data() + checked, bytes.size() - checked);
                if (scan.stop == Utf8Scan::Stop::Nul) {
                    return notText(bytes, bytes.data() + checked + scan.offset, textStartOf(bytes));
                }
                // A sequence the block's end cuts short is checked again
                // with the next block.
                utf8 = scan.stop == Utf8Scan::Stop::End || (scan.stop == Utf8Scan::Stop::Cut && !ended);
                checked += scan.offset;
            }
            if (!utf8) {
                const void* nul = std::memchr(bytes.data() + checked, '\0', bytes.size() - checked);
                if (nul != nullptr) {
                    return notText(bytes, static_cast<const char*>(nul), textStartOf(bytes));
                }
                checked = bytes.size();
            }
        }
        if (ended) {
            break;
        }
    }

    const Decoding decoding = normalizeEncoding(bytes);
    if (decoding.outcome != Decoding::Outcome::Ok) {
        read.outcome = InputRead::Outcome::InvalidUtf16;
        read.reason =
            decoding.outcome == Decoding::Outcome::OddLength ? "an odd number of bytes" : "half a surrogate pair";
        read.line = decoding.line;
        return read;
    }
    if (utf16) {
        const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
        if (nul != nullptr) {
            return notText(bytes, static_cast<const char*>(nul), 0);
        }
        utf8 = checkUtf8 && isUtf8(bytes);
    }
    read.utf8 = utf8;
    return read;
}

std::string describeInputRead(const InputRead& read) {
    switch (read.outcome) {
        case InputRead::Outcome::CannotOpen:
            return "cannot open it: " + read.reason;
        case InputRead::Outcome::ReadFailed:
            return "cannot read it to its end: " + read.reason;
        case InputRead::Outcome::InvalidUtf16:
            return "the file begins as UTF-16 but is not valid UTF-16 here (" + read.reason +
                   "); save it again as UTF-8 or as UTF-16";
        case InputRead::Outcome::NotText:
            return "a NUL byte: this is not a text file (a file saved as UTF-16 without a byte order mark looks like "
                   "this; save it as UTF-8, or as UTF-16 with a byte order mark)";
        // A complete read has nothing to explain and falls through to the empty string.
        case InputRead::Outcome::Complete:
            break;
    }
    return {};
}

}  // namespace luminex
