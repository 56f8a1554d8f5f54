#include "tables/line_helpers.h"

#include <cstdint>
#include <cstring>

namespace luminex {

void trimRight(std::string_view& line) {
    std::size_t length = line.size();
    while (length != 0) {
        const char last = line[length - 1];
        if (last != ' ' && last != '\t' && last != '\n' && last != '\r') {
            break;
        }
        --length;
    }
    line = line.substr(0, length);
}

std::size_t countFields(std::string_view line, char delimiter) {
    // Eight bytes at a time: a byte equal to the delimiter becomes zero after
    // the xor, and the zero-byte test below is exact (no carry crosses a byte).
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(delimiter);
    const char* at = line.data();
    const char* const end = at + line.size();
    std::size_t count = 1;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        word ^= pattern;
        const std::uint64_t zeroBytes = ~(((word & kLow7) + kLow7) | word | kLow7);
        // zeroBytes has at most the top bit of each byte set; the multiply
        // adds the eight bits up in its top byte (a popcount instruction is
        // not available on every x86-64 target).
        count += static_cast<std::size_t>(((zeroBytes >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; at != end; ++at) {
        count += *at == delimiter ? 1 : 0;
    }
    return count;
}

std::size_t splitFields(std::string_view line, std::string_view* fields, char delimiter) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = line.find(delimiter, start);
        const std::size_t stop = cut == std::string_view::npos ? line.size() : cut;
        if (count < kMaxFields) {
            fields[count] = line.substr(start, stop - start);
        }
        ++count;
        if (cut == std::string_view::npos) {
            return count;
        }
        start = cut + 1;
    }
}

}  // namespace luminex
