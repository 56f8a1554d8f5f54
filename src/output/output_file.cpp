/*
 * Gathers appended bytes in one fixed buffer and passes them to the system when it fills or the
 * file is finished. The first failure sticks until the next open(), so callers can append without
 * checking and learn the outcome from finish().
 */
#include "output/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace luminex {

OutputFile::OutputFile() : buffer_(new char[kCapacity]) {}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool OutputFile::open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    used_ = 0;
    failed_ = false;
    return fd_ >= 0;
}

void OutputFile::writeAll(const char* bytes, std::size_t count) {
    while (count != 0 && !failed_) {
        const ssize_t written = ::write(fd_, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failed_ = true;
            return;
        }
        // write() may take only part of the bytes; the loop sends the rest.
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void OutputFile::flushBuffer() {
    writeAll(buffer_.get(), used_);
    used_ = 0;
}

void OutputFile::appendLarge(std::string_view bytes) {
    // Earlier bytes must go out first to keep the order.
    flushBuffer();
    if (bytes.size() >= kCapacity) {
        writeAll(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

bool OutputFile::finish() {
    flushBuffer();
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close a descriptor number that has since
    // been reused.
    fd_ = -1;
    if (::close(fd) != 0) {
        failed_ = true;
    }
    return !failed_;
}

bool isPlainFileName(std::string_view name) {
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace luminex
