#ifndef LUMINEX_PREP_CLI_STANDARD_CONSOLE_H
#define LUMINEX_PREP_CLI_STANDARD_CONSOLE_H

#include <cstddef>
#include <ostream>
#include <streambuf>

#include "platform/env.h"
#include "report/console.h"

namespace luminex {

// The process's own standard output and standard error as a Console. Every
// failed write is remembered with the system's reason, so that the run can
// say so at its end instead of losing its messages without a word. On a
// terminal each line goes out as soon as it ends.
//
// What may run at once: one object per process at a time, from one thread:
// it writes the process's own standard streams, and two would interleave
// their buffered bytes.
class StandardConsole {
public:
    StandardConsole();
    StandardConsole(const StandardConsole&) = delete;
    StandardConsole& operator=(const StandardConsole&) = delete;
    ~StandardConsole();

    Console& console() { return console_; }

private:
    class StreamBuffer : public std::streambuf {
    public:
        explicit StreamBuffer(StandardStream stream);
        const SystemStatus& status() const { return status_; }

    protected:
        int_type overflow(int_type byte) override;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;
        int sync() override;

    private:
        bool drain();

        StandardStream stream_;
        bool lineBuffered_;
        SystemStatus status_;
        char buffer_[4096];
    };

    StreamBuffer outBuffer_;
    StreamBuffer errBuffer_;
    std::ostream out_;
    std::ostream err_;
    Console console_;
};

}  // namespace luminex

#endif
