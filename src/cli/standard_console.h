#ifndef LUMINEX_PREP_CLI_STANDARD_CONSOLE_H
#define LUMINEX_PREP_CLI_STANDARD_CONSOLE_H

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/env.h"
#include "report/console.h"

namespace luminex {

// The process's own standard output and standard error as a Console. Every
// failed write is remembered with the system's reason, so that the run can
// say so at its end instead of losing its messages without a word. On a
// terminal each line goes out as soon as it ends, and standard output shows
// the bytes a terminal would act on as \xNN (see terminal_text.h), so that
// no name can clear the screen or fake a line; into a pipe or a file it
// keeps every byte.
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
        const Status& status() const { return status_; }

    protected:
        int_type overflow(int_type byte) override;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;
        int sync() override;

    private:
        // Writes what the buffer holds; unless `whole`, an unfinished UTF-8
        // sequence at its end may stay for the next drain.
        bool drain(bool whole = false);

        StandardStream stream_;
        bool lineBuffered_;
        bool shownSafely_;
        Status status_;
        std::string shown_;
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
