#include "cli/standard_console.h"

#include <cstring>

namespace luminex {

StandardConsole::StreamBuffer::StreamBuffer(StandardStream stream)
    : stream_(stream), lineBuffered_(isTerminal(stream)) {
    setp(buffer_, buffer_ + sizeof buffer_);
}

bool StandardConsole::StreamBuffer::drain() {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    if (pending != 0 && status_.ok()) {
        status_ = writeStandardStream(stream_, buffer_, pending);
    }
    return status_.ok();
}

StandardConsole::StreamBuffer::int_type StandardConsole::StreamBuffer::overflow(int_type byte) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        const char c = traits_type::to_char_type(byte);
        *pptr() = c;
        pbump(1);
        if (lineBuffered_ && c == '\n' && !drain()) {
            return traits_type::eof();
        }
    }
    return traits_type::not_eof(byte);
}

std::streamsize StandardConsole::StreamBuffer::xsputn(const char* bytes, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !drain()) {
            return done;
        }
        const std::streamsize room = epptr() - pptr();
        const std::streamsize chunk = count - done < room ? count - done : room;
        std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(chunk));
        pbump(static_cast<int>(chunk));
        done += chunk;
    }
    if (lineBuffered_ && std::memchr(bytes, '\n', static_cast<std::size_t>(count)) != nullptr && !drain()) {
        return 0;
    }
    return done;
}

int StandardConsole::StreamBuffer::sync() { return drain() ? 0 : -1; }

StandardConsole::StandardConsole()
    : outBuffer_(StandardStream::Output),
      errBuffer_(StandardStream::Error),
      out_(&outBuffer_),
      err_(&errBuffer_),
      console_{out_, err_, &outBuffer_.status()} {}

StandardConsole::~StandardConsole() {
    out_.flush();
    err_.flush();
}

}  // namespace luminex
