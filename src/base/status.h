#ifndef LUMINEX_PREP_BASE_STATUS_H
#define LUMINEX_PREP_BASE_STATUS_H

#include <cstddef>
#include <string>
#include <utility>

namespace luminex {

// The outcome of an operation that can fail, in the manner of leveldb's
// Status: success, or why not, in words a person can be shown (a system
// call's as strerror or FormatMessage word it), and where that is known
// the 1-based line of the input it concerns. Every operation that fails
// returns one; one that also yields data on success fills it through a
// reference or returns it beside a Status.
class Status {
public:
    Status() = default;  // success
    // A failure no line of an input is to blame for (a file that cannot be
    // opened, a setting).
    static Status failure(std::string reason) { return Status(std::move(reason), 0); }
    // A failure at `line` of the input; `line` 0 is the same as failure().
    static Status failureAt(std::size_t line, std::string reason) { return Status(std::move(reason), line); }

    bool ok() const { return !failed_; }
    // REQUIRES: !ok()
    const std::string& reason() const { return reason_; }
    // The line the failure is at; 0 where none applies (and on success).
    std::size_t line() const { return line_; }

private:
    Status(std::string reason, std::size_t line) : failed_(true), reason_(std::move(reason)), line_(line) {}

    bool failed_ = false;
    std::string reason_;
    std::size_t line_ = 0;
};

}  // namespace luminex

#endif
