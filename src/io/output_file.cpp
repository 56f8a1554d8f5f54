/*
 * Writes a file through a buffer into a temporary file and renames that to the final name at the
 * end. An object goes from closed to open with open(), to finished with finish(), and back to
 * closed with putInPlace(), discard() or takeFinished(). file_ and finished_ hold this state, and
 * the destructor reads them to decide what is left to remove. A write error is kept in
 * writeStatus_ and comes out only in finish(), so appending needs no checks.
 */
#include "io/output_file.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace luminex {

namespace {

// Removes the temporary file `path`; the failure names it, and says why it
// is still there.
Status removeTemporary(const FileSystem& files, const std::string& path) {
    const Status removed = files.remove(path);
    if (removed.ok()) {
        return removed;
    }
    return Status::failure("its temporary file " + path + " could not be removed (" + removed.reason() +
                           ") and is left behind");
}

// `status` (a failure), with the reason a temporary file is left behind
// when `removed` failed.
Status withLeftBehind(const Status& status, const Status& removed) {
    return removed.ok() ? status : Status::failure(status.reason() + "; " + removed.reason());
}

}  // namespace

OutputFile::OutputFile(const FileSystem& files) : files_(&files) {}

// The exchanged members leave `other` neither open nor finished, so its destructor does not touch
// the temporary file that now belongs to this object.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : files_(other.files_),
      buffer_(std::move(other.buffer_)),
      folder_(std::move(other.folder_)),
      used_(std::exchange(other.used_, 0)),
      file_(std::exchange(other.file_, kNoFile)),
      temporaryPath_(std::move(other.temporaryPath_)),
      finalPath_(std::move(other.finalPath_)),
      writeStatus_(std::move(other.writeStatus_)),
      finished_(std::exchange(other.finished_, false)),
      inPlace_(std::exchange(other.inPlace_, false)) {}

// A failure to remove the temporary file is lost here; a caller who must report it calls abandon()
// or discard() first.
OutputFile::~OutputFile() {
    if (isOpen()) {
        abandon();
    } else if (finished_) {
        discard();
    }
}

Status OutputFile::open(const std::string& folder, const std::string& name) {
    assert(!isOpen() && !finished_);
    Status status = files_->checkOutputName(folder, name);
    if (status.ok()) {
        status = files_->createTemporary(folder, name, file_, temporaryPath_);
    }
    if (!status.ok()) {
        // isOpen() goes by file_ alone, so it is set back whatever createTemporary() left in it.
        file_ = kNoFile;
        return status;
    }
    // finish() frees the buffer and abandon() keeps it, so reopening may find either.
    if (buffer_ == nullptr) {
        buffer_.reset(new char[kCapacity]);
    }
    folder_ = folder;
    inPlace_ = false;
    finalPath_ = pathInFolder(folder, name);
    used_ = 0;
    writeStatus_ = Status();
    return status;
}

void OutputFile::flush() {
    if (used_ != 0 && writeStatus_.ok()) {
        writeStatus_ = files_->write(file_, buffer_.get(), used_);
    }
    // Emptied even after a failed write: append() then has room again, and the bytes are dropped.
    used_ = 0;
}

void OutputFile::appendLarge(std::string_view bytes) {
    // What is buffered goes out first, to keep the order. With 65,000 of the 65,536 bytes used,
    // 1,000 more do not fit: the 65,000 are written and the 1,000 start the buffer again. A piece
    // of 65,536 bytes or more skips the buffer.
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

Status OutputFile::finish() {
    assert(isOpen());
    flush();
    Status status = writeStatus_;
    if (status.ok()) {
        status = files_->keepPermissions(file_, finalPath_);
    }
    if (status.ok()) {
        status = files_->sync(file_);
    }
    // A set of many files holds a buffer only for the ones still open.
    buffer_.reset();
    // Closed after a failure too, so that the handle is not leaked; the first failure is the one
    // reported.
    const Status closed = files_->close(file_);
    file_ = kNoFile;
    if (status.ok()) {
        status = closed;
    }
    if (!status.ok()) {
        return withLeftBehind(status, removeTemporary(*files_, temporaryPath_));
    }
    finished_ = true;
    return status;
}

Status OutputFile::putInPlace() {
    assert(finished_);
    // Cleared before the rename, so that the destructor will not try to discard a file that has
    // taken its name or was removed below.
    finished_ = false;
    const Status status = files_->replace(temporaryPath_, finalPath_);
    if (!status.ok()) {
        return withLeftBehind(status, removeTemporary(*files_, temporaryPath_));
    }
    // Set before the folder is synced, so that a caller can tell a failed sync from a file that
    // never got its name.
    inPlace_ = true;
    const Status synced = files_->syncFolder(folder_);
    if (!synced.ok()) {
        return Status::failure("its folder could not be synced to the disk (" + synced.reason() +
                               "), so a power cut may yet lose it");
    }
    return status;
}

std::string OutputFile::takeFinished() {
    assert(finished_);
    // With finished_ cleared, the destructor leaves the temporary file to the caller.
    finished_ = false;
    return std::move(temporaryPath_);
}

Status OutputFile::discard() {
    assert(finished_);
    finished_ = false;
    return removeTemporary(*files_, temporaryPath_);
}

Status OutputFile::commit() {
    const Status status = finish();
    return status.ok() ? putInPlace() : status;
}

Status OutputFile::abandon() {
    assert(isOpen());
    files_->close(file_);
    file_ = kNoFile;
    return removeTemporary(*files_, temporaryPath_);
}

}  // namespace luminex
