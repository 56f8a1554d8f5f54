/*
 * Checks whether bytes are UTF-8 and re-encodes Windows-1252 bytes in place. The two functions
 * share no state, but their order matters: decode only after the check has said false, since
 * decoding valid UTF-8 would encode its multi-byte characters a second time. Both go through the
 * bytes as unsigned values, so that those from 0x80 up do not turn negative in comparisons and
 * shifts.
 */
#include "import/export_text.h"

#include <cstdint>

namespace luminex {

bool isUtf8(const ByteBuffer& bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = at + bytes.size();
    while (at != end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length;
        std::uint32_t minimum;
        std::uint32_t codePoint;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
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
            return false;
        }
        // Tested before the following bytes are read, so a character cut off at the end never
        // reads past the buffer.
        if (static_cast<std::size_t>(end - at) < length) {
            return false;
        }
        for (std::size_t next = 1; next < length; ++next) {
            if ((at[next] & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (at[next] & 0x3F);
        }
        // E0 80 80 has the right shape but gives 0, below the 0x800 that three bytes must reach.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        at += length;
    }
    return true;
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
    // An estimate, not a bound: one byte can grow to three.
    utf8.reserve(bytes.size() + bytes.size() / 8 + 16);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes.data()[at]);
        if (byte < 0x80) {
            utf8.append(static_cast<char>(byte));
            continue;
        }
        // 0xE9 stays U+00E9 and becomes C3 A9; 0x80 maps to U+20AC and becomes E2 82 AC.
        const std::uint32_t codePoint = byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
        if (codePoint < 0x800) {
            utf8.append(static_cast<char>(0xC0 | (codePoint >> 6)));
        } else {
            utf8.append(static_cast<char>(0xE0 | (codePoint >> 12)));
            utf8.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        }
        utf8.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    bytes = std::move(utf8);
}

}  // namespace luminex
