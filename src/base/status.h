#ifndef LUMINEX_PREP_BASE_STATUS_H
#define LUMINEX_PREP_BASE_STATUS_H

#include <string>
#include <utility>

namespace luminex {

// The outcome of an operation that can fail, in the manner of leveldb's
// Status: success, or why not, in words a person can be shown (a system
// call's as strerror or FormatMessage word it). Every operation that fails
// without more to say than why returns one.
class Status {
public:
    Status() = default;  // success
    static Status failure(std::string reason) { return Status(std::move(reason)); }

    bool ok() const { return !failed_; }
    // REQUIRES: !ok()
    const std::string& reason() const { return reason_; }

private:
    explicit Status(std::string reason) : failed_(true), reason_(std::move(reason)) {}

    bool failed_ = false;
    std::string reason_;
};

}  // namespace luminex

#endif
