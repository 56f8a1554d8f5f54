// The process's standard output as a terminal shows it, and as a pipe or a
// file receives it: fd 1 is pointed at a pseudo-terminal or a pipe for the
// life of one StandardConsole.
#include "cli/standard_console.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace luminex {
namespace {

// Everything `print` writes to standard output through a StandardConsole
// whose fd 1 is `into`, read back from `from` until the last descriptor of
// `into` closes; both are closed by then.
template <typename Print>
std::string capturedStandardOutput(int into, int from, Print print) {
    std::string received;
    std::thread reader([&] {
        char bytes[4096];
        for (;;) {
            const ssize_t got = ::read(from, bytes, sizeof bytes);
            if (got <= 0) {
                return;
            }
            received.append(bytes, static_cast<std::size_t>(got));
        }
    });
    std::fflush(stdout);
    const int saved = ::dup(1);
    ::dup2(into, 1);
    ::close(into);
    {
        StandardConsole console;
        print(console.console().out);
    }
    ::dup2(saved, 1);
    ::close(saved);
    reader.join();
    ::close(from);
    return received;
}

// The console's 4096-byte buffer is full two bytes into the override that
// follows this many bytes.
constexpr std::size_t kFill = 4094;

// A name that clears the screen, writes the clipboard and turns the line
// around, and one whose override the console's buffer cuts.
void printHostileNames(std::ostream& out) {
    out << "Start reading the file:\"\x1B[2J\x1B]52;c;ZWNobw==\x07\xE2\x80\xAE"
           "fdp\tIFN-\xCE\xB3\x9B\"\n";
    out << std::string(kFill, 'a') << "\xE2\x80\xAE\n" << std::flush;
}

TEST(StandardConsole, ShowsOnATerminalWhatATerminalWouldActOn) {
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    termios mode{};
    ASSERT_EQ(::tcgetattr(side, &mode), 0);
    ::cfmakeraw(&mode);  // line feeds arrive as they are sent
    ASSERT_EQ(::tcsetattr(side, TCSANOW, &mode), 0);
    const std::string received = capturedStandardOutput(side, terminal, printHostileNames);
    EXPECT_EQ(received,
              "Start reading the file:\"\\x1B[2J\\x1B]52;c;ZWNobw==\\x07\\xE2\\x80\\xAEfdp\tIFN-\xCE\xB3\\x9B\"\n" +
                  std::string(kFill, 'a') + "\\xE2\\x80\\xAE\n");
}

TEST(StandardConsole, KeepsEveryByteIntoAPipe) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::string received = capturedStandardOutput(pipeEnds[1], pipeEnds[0], printHostileNames);
    EXPECT_EQ(received,
              "Start reading the file:\"\x1B[2J\x1B]52;c;ZWNobw==\x07\xE2\x80\xAE"
              "fdp\tIFN-\xCE\xB3\x9B\"\n" +
                  std::string(kFill, 'a') + "\xE2\x80\xAE\n");
}

}  // namespace
}  // namespace luminex
