/*
 * Connects two output streams to the process's standard output and standard error through fixed
 * buffers. Characters gather in a buffer until it fills, a line ends on a terminal, or the stream
 * is flushed; drain then writes them, escaping them first for standard output on a terminal. The
 * first failed write stays in the buffer's status, and later drains report failure without
 * writing.
 */
#include "cli/standard_console.h"

#include <cstring>
#include <string_view>

#include "report/terminal_text.h"

namespace luminex {

// The initializer of shownSafely_ reads lineBuffered_, so lineBuffered_ must stay declared before
// it.
StandardConsole::StreamBuffer::StreamBuffer(StandardStream stream)
    : stream_(stream),
      lineBuffered_(isTerminal(stream)),
      // Explanations on standard error are made safe where they are
      // written; standard output carries names and IDs as they are.
      shownSafely_(lineBuffered_ && stream == StandardStream::Output) {
    setp(buffer_, buffer_ + sizeof buffer_);
}

bool StandardConsole::StreamBuffer::drain(bool whole) {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // A character cut by the end of the buffer waits for the rest of it, so
    // that it is judged whole.
    const std::size_t sent =
        shownSafely_ && !whole ? lengthBeforeUnfinishedSequence(std::string_view(buffer_, pending)) : pending;
    // After a failure the pending bytes are still dropped below, so a broken stream cannot fill
    // its buffer for good.
    if (sent != 0 && status_.ok()) {
        if (shownSafely_) {
            shown_.clear();
            appendShownSafely(std::string_view(buffer_, sent), KeptControls::TabAndLineFeed, shown_);
            status_ = writeStandardStream(stream_, shown_.data(), shown_.size());
        } else {
            status_ = writeStandardStream(stream_, buffer_, sent);
        }
    }
    // Held-back bytes move to the front. setp puts the write position back at the start, so pbump
    // must step over them or the next character would overwrite them.
    std::memmove(buffer_, buffer_ + sent, pending - sent);
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(pending - sent));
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
        // 5000 bytes into an empty buffer go as 4096, a drain, then 904; room is measured again
        // each time because a drain may keep a few bytes.
        if (pptr() == epptr() && !drain()) {
            return done;
        }
        const std::streamsize room = epptr() - pptr();
        const std::streamsize chunk = count - done < room ? count - done : room;
        std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(chunk));
        pbump(static_cast<int>(chunk));
        done += chunk;
    }
    // A count short of the request is how the stream learns of the failure and sets its bad bit.
    if (lineBuffered_ && std::memchr(bytes, '\n', static_cast<std::size_t>(count)) != nullptr && !drain()) {
        return 0;
    }
    return done;
}

// A flush sends even an unfinished sequence, since nothing may follow it.
int StandardConsole::StreamBuffer::sync() { return drain(true) ? 0 : -1; }

// console_ refers to the streams and to the output buffer's status, and the streams to the
// buffers, so the members must be declared in that order.
StandardConsole::StandardConsole()
    : outBuffer_(StandardStream::Output),
      errBuffer_(StandardStream::Error),
      out_(&outBuffer_),
      err_(&errBuffer_),
      console_{out_, err_, &outBuffer_.status()} {}

// The stream buffer's own destructor writes nothing, so unflushed text would be lost without this.
StandardConsole::~StandardConsole() {
    out_.flush();
    err_.flush();
}

}  // namespace luminex
