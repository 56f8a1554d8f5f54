#include "io/output_file.h"

#include <cassert>
#include <cstring>

namespace luminex {

OutputFile::OutputFile(const FileSystem& files) : files_(&files), buffer_(new char[kCapacity]) {}

OutputFile::~OutputFile() {
    if (isOpen()) {
        abandon();
    }
}

SystemStatus OutputFile::open(const std::string& folder, const std::string& name) {
    assert(!isOpen());
    SystemStatus status = files_->checkOutputName(folder, name);
    if (status.ok()) {
        status = files_->createTemporary(folder, file_, temporaryPath_);
    }
    if (!status.ok()) {
        file_ = kNoFile;
        return status;
    }
    finalPath_ = pathInFolder(folder, name);
    used_ = 0;
    writeStatus_ = SystemStatus();
    return status;
}

void OutputFile::flush() {
    if (used_ != 0 && writeStatus_.ok()) {
        writeStatus_ = files_->write(file_, buffer_.get(), used_);
    }
    used_ = 0;
}

void OutputFile::appendLarge(std::string_view bytes) {
    flush();
    if (bytes.size() >= kCapacity) {
        if (writeStatus_.ok()) {
            writeStatus_ = files_->write(file_, bytes.data(), bytes.size());
        }
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

SystemStatus OutputFile::commit() {
    assert(isOpen());
    flush();
    SystemStatus status = writeStatus_;
    const SystemStatus closed = files_->close(file_);
    file_ = kNoFile;
    if (status.ok()) {
        status = closed;
    }
    if (status.ok()) {
        status = files_->replace(temporaryPath_, finalPath_);
    }
    if (!status.ok()) {
        files_->remove(temporaryPath_);
    }
    return status;
}

void OutputFile::abandon() {
    assert(isOpen());
    files_->close(file_);
    file_ = kNoFile;
    files_->remove(temporaryPath_);
}

}  // namespace luminex
