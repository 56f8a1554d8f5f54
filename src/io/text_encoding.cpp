/*
 * Brings text to UTF-8 and checks whether bytes are UTF-8. Normalizing goes by the byte order mark
 * alone, the scanner reports where and why it stopped, and the whole-buffer check restarts that
 * scanner after each NUL. The Windows-1252 decoder does not test whether its input already is
 * UTF-8, so the caller must decide that before calling it. Both re-encoders build a second buffer
 * through one shared code point encoder and move it over the caller's at the end.
 */
#include "io/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace luminex {

namespace {

enum class ByteOrder { Little, Big };

// Reads two bytes, so the caller must have checked that both exist. The bytes 41 00 give 0x0041 in
// little order and 0x4100 in big order.
std::uint32_t unitAt(const unsigned char* bytes, ByteOrder order) {
    return order == ByteOrder::Little ? (bytes[0] | (bytes[1] << 8)) : ((bytes[0] << 8) | bytes[1]);
}

// Does not reject surrogates or values above U+10FFFF; the callers pass neither. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(ByteBuffer& out, std::uint32_t codePoint) {
    char encoded[4];
    std::size_t length = 0;
    if (codePoint < 0x80) {
        encoded[length++] = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        encoded[length++] = static_cast<char>(0xC0 | (codePoint >> 6));
        encoded[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        encoded[length++] = static_cast<char>(0xE0 | (codePoint >> 12));
        encoded[length++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        encoded[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        encoded[length++] = static_cast<char>(0xF0 | (codePoint >> 18));
        encoded[length++] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        encoded[length++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        encoded[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    out.append(encoded, length);
}

std::size_t lineAtEndOf(const ByteBuffer& text) {
    return 1 + static_cast<std::size_t>(std::count(text.data(), text.data() + text.size(), '\n'));
}

Decoding decodeUtf16(ByteBuffer& bytes, ByteOrder order) {
    const std::size_t size = bytes.size();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    ByteBuffer out;
    // Text that is mostly ASCII shrinks to half; the rest grows on demand.
    out.reserve(size / 2 + 1 + kLinePadding);
    // Starts after the two-byte mark. The bound leaves an odd last byte unread for the check after
    // the loop, so an unpaired surrogate is reported ahead of an odd length.
    for (std::size_t at = 2; at + 1 < size; at += 2) {
        std::uint32_t unit = unitAt(in + at, order);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Only a high surrogate may open a pair, and the size test must precede the reads of
            // the second unit, which would otherwise run past the end.
            const bool paired = unit <= 0xDBFF && at + 3 < size && unitAt(in + at + 2, order) >= 0xDC00 &&
                                unitAt(in + at + 2, order) <= 0xDFFF;
            if (!paired) {
                return {Decoding::Outcome::UnpairedSurrogate, lineAtEndOf(out)};
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of two below keeps the low half from being read again as a
            // unit of its own.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(in + at + 2, order) - 0xDC00);
            at += 2;
        }
        appendUtf8(out, unit);
    }
    if (size % 2 != 0) {
        return {Decoding::Outcome::OddLength, lineAtEndOf(out)};
    }
    bytes = std::move(out);
    return {};
}

bool startsWith(const ByteBuffer& bytes, const char* mark, std::size_t length) {
    // The size is tested first so that memcmp stays inside a buffer shorter than the mark.
    return bytes.size() >= length && std::memcmp(bytes.data(), mark, length) == 0;
}

}  // namespace

bool startsAsUtf16(const ByteBuffer& bytes) {
    return startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2);
}

Decoding normalizeEncoding(ByteBuffer& bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        const std::size_t rest = bytes.size() - 3;
        // The two ranges overlap, which memmove allows and memcpy does not. A file that is only
        // the mark becomes empty.
        std::memmove(bytes.data(), bytes.data() + 3, rest);
        bytes.resize(rest);
        return {};
    }
    if (startsWith(bytes, "\xFF\xFE", 2)) {
        return decodeUtf16(bytes, ByteOrder::Little);
    }
    if (startsWith(bytes, "\xFE\xFF", 2)) {
        return decodeUtf16(bytes, ByteOrder::Big);
    }
    return {};
}

// For an invalid or cut sequence the offset is that of its lead byte, not of the byte that broke
// it, so a caller can keep the tail from there and scan again with more bytes.
Utf8Scan scanUtf8(const char* text, std::size_t size) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* at = begin;
    const unsigned char* const end = begin + size;
    const auto stopAt = [begin](const unsigned char* where, Utf8Scan::Stop stop) {
        return Utf8Scan{static_cast<std::size_t>(where - begin), stop};
    };
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (at != end) {
        // Eight bytes at a time while they are ASCII without a NUL, which
        // is nearly all of an export.
        if (end - at >= 8) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, as `at` need not be aligned for a
            // 64-bit load.
            std::memcpy(&word, at, sizeof word);
            // A high bit in `word` marks a non-ASCII byte, and the subtraction raises one for a
            // zero byte: 00 - 01 borrows to FF, while 41 - 01 stays 40. A borrow can flag the
            // neighbour of a zero too, which only sends the block to the byte-wise path.
            if (((word | ((word - kOnes) & ~word)) & kHighBits) == 0) {
                at += 8;
                continue;
            }
        }
        const unsigned char lead = *at;
        if (lead == 0) {
            return stopAt(at, Utf8Scan::Stop::Nul);
        }
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length;
        std::uint32_t minimum;
        std::uint32_t codePoint;
        // C0 and C1 are left out because they could only begin overlong forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            minimum = 0x80;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            minimum = 0x800;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            minimum = 0x10000;
            codePoint = lead & 0x07;
        } else {
            return stopAt(at, Utf8Scan::Stop::Invalid);
        }
        // The continuation bytes that are present are checked before the sequence is called cut:
        // E2 82 at the end is Cut, but E2 41 is Invalid, since no further bytes could mend it.
        const std::size_t have = std::min<std::size_t>(length, static_cast<std::size_t>(end - at));
        for (std::size_t next = 1; next < have; ++next) {
            if ((at[next] & 0xC0) != 0x80) {
                return stopAt(at, Utf8Scan::Stop::Invalid);
            }
            codePoint = (codePoint << 6) | (at[next] & 0x3F);
        }
        if (have < length) {
            return stopAt(at, Utf8Scan::Stop::Cut);
        }
        // These need the whole code point: E0 80 80 gives 0, below its minimum of 0x800, and ED A0
        // 80 gives the surrogate 0xD800.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return stopAt(at, Utf8Scan::Stop::Invalid);
        }
        at += length;
    }
    return stopAt(end, Utf8Scan::Stop::End);
}

bool isUtf8(const ByteBuffer& bytes) {
    std::size_t at = 0;
    for (;;) {
        const Utf8Scan scan = scanUtf8(bytes.data() + at, bytes.size() - at);
        at += scan.offset;
        if (scan.stop != Utf8Scan::Stop::Nul) {
            // No more bytes will come here, so a cut sequence counts as not UTF-8.
            return scan.stop == Utf8Scan::Stop::End;
        }
        ++at;  // a NUL is valid UTF-8
    }
}

void decodeWindows1252(ByteBuffer& bytes) {
    // Code points of the bytes 0x80 to 0x9F; from 0xA0 on Windows-1252 is
    // Latin-1.
    static const std::uint16_t kHighControls[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    ByteBuffer utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8 + 16);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes.data()[at]);
        if (byte < 0x80) {
            utf8.append(static_cast<char>(byte));
            continue;
        }
        // Byte 80 goes through the table to U+20AC and takes three bytes; E9 is its own code point
        // and becomes C3 A9.
        appendUtf8(utf8, byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
    }
    bytes = std::move(utf8);
}

}  // namespace luminex
