#ifndef LUMINEX_PREP_TABLES_LINE_FIELDS_H
#define LUMINEX_PREP_TABLES_LINE_FIELDS_H

// Finding the fields of a line. The reader ends every line of a table with a
// line feed right after its last field (its trailing blanks are dropped), so
// a field ends at the first tab or line feed, and a cursor is one pointer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "io/byte_buffer.h"

#include "platform/intrinsics.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace luminex {

// The widest line a table may hold. Wider lines are refused, never cut.
constexpr std::size_t kMaxFields = 5000;

// Drops trailing spaces, tabs, line feeds and carriage returns; leading
// characters are kept.
inline void trimRight(std::string_view& line) {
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

// The number of bytes equal to `wanted` in `text`.
inline std::size_t countByte(std::string_view text, char wanted) {
    const char* at = text.data();
    const char* const end = at + text.size();
    std::size_t count = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each comparison gives -1 for a wanted byte,
    // subtracted into per-byte counters that are summed before they can
    // overflow (255 blocks).
    const __m128i pattern = _mm_set1_epi8(wanted);
    while (end - at >= 16) {
        const std::size_t blocks = std::min<std::size_t>(static_cast<std::size_t>(end - at) / 16, 255);
        __m128i counters = _mm_setzero_si128();
        for (std::size_t block = 0; block < blocks; ++block, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, pattern));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    // Eight bytes at a time: after the xor a wanted byte is zero, and this
    // zero-byte test is exact (no carry crosses a byte), so the flags can be
    // counted.
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t pattern64 = kOnes * static_cast<unsigned char>(wanted);
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        word ^= pattern64;
        const std::uint64_t zeroBytes = ~(((word & kLow7) + kLow7) | word | kLow7);
        // One bit per zero byte, at its top: the multiply adds them up in the
        // top byte.
        count += static_cast<std::size_t>(((zeroBytes >> 7) * kOnes) >> 56);
    }
    for (; at != end; ++at) {
        count += *at == wanted ? 1 : 0;
    }
    return count;
}

// The number of fields `line` splits into at tabs: its tabs plus one.
inline std::size_t countFields(std::string_view line) { return countByte(line, '\t') + 1; }

// The distance from `at` to the first tab or line feed.
// REQUIRES: a line feed at or after `at`, followed by kLinePadding - 1
// readable bytes.
inline std::size_t lengthToFieldEnd(const char* at) {
#if defined(__SSE2__)
    // Sixteen bytes at a time, which covers nearly every cell in one step.
    // The padding after the line feed keeps every block readable.
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i feed = _mm_set1_epi8('\n');
    for (const char* block = at;; block += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, feed)));
        if (found != 0) {
            return static_cast<std::size_t>(block - at) + countTrailingZeros(static_cast<std::uint64_t>(found));
        }
    }
#else
    // Cells are a few bytes long, where a library call costs more than the
    // search: eight bytes are tested at a time. After the xor a wanted byte
    // is zero; the lowest byte the borrow test flags is exactly the first
    // zero byte (false flags appear only above a true one), and on a
    // little-endian machine the low end holds the first byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint16_t probe = 1;
    unsigned char firstByte;
    std::memcpy(&firstByte, &probe, 1);
    if (firstByte == 1) {
        for (const char* word = at;; word += 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, word, sizeof bytes);
            const std::uint64_t tabs = bytes ^ (kOnes * '\t');
            const std::uint64_t feeds = bytes ^ (kOnes * '\n');
            const std::uint64_t found = ((tabs - kOnes) & ~tabs) | ((feeds - kOnes) & ~feeds);
            if ((found & kHighs) != 0) {
                return static_cast<std::size_t>(word - at) + (countTrailingZeros(found & kHighs) >> 3);
            }
        }
    }
    const char* end = at;
    while (*end != '\t' && *end != '\n') {
        ++end;
    }
    return static_cast<std::size_t>(end - at);
#endif
}

// Returns the field at `cursor` and moves the cursor to the next one. At the
// line's end the cursor stays on the line feed, so every further field reads
// as empty and nothing past the line is ever read.
inline std::string_view takeField(const char*& cursor) {
    const char* const begin = cursor;
    const char* const end = begin + lengthToFieldEnd(begin);
    cursor = *end == '\t' ? end + 1 : end;
    return {begin, static_cast<std::size_t>(end - begin)};
}

// Moves the cursor `count` fields on.
inline void skipFields(const char*& cursor, std::size_t count) {
    for (; count != 0 && *cursor != '\n'; --count) {
        takeField(cursor);
    }
}

}  // namespace luminex

#endif
