/*
 * Turns a file's raw bytes into UTF-8, going by the byte order mark at the start.
 * normalizeEncoding picks the case: it cuts off a UTF-8 mark, hands either UTF-16 mark to
 * decodeUtf16 with the matching byte order, and leaves other input alone. decodeUtf16 writes to a
 * second buffer and moves it over the input as its last step, so a failed decode returns an
 * outcome and a line number while the caller's bytes stay as they were.
 */
#include "tables/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tables/line_fields.h"

namespace luminex {

namespace {

enum class ByteOrder { Little, Big };

std::uint32_t unitAt(const unsigned char* bytes, ByteOrder order) {
    return order == ByteOrder::Little ? (bytes[0] | (bytes[1] << 8)) : ((bytes[0] << 8) | bytes[1]);
}

// Each byte after the first carries six bits, so 0x20AC becomes E2 82 AC. Surrogates are not
// checked here; the caller must have joined or refused them.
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

// Counts newlines in the text decoded so far, so the line is 1-based and an empty output gives 1.
std::size_t lineAtEndOf(const ByteBuffer& text) {
    return 1 + static_cast<std::size_t>(std::count(text.data(), text.data() + text.size(), '\n'));
}

Decoding decodeUtf16(ByteBuffer& bytes, ByteOrder order) {
    const std::size_t size = bytes.size();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    ByteBuffer out;
    // Text that is mostly ASCII shrinks to half; the rest grows on demand.
    out.reserve(size / 2 + 1 + kLinePadding);
    for (std::size_t at = 2; at + 1 < size; at += 2) {
        std::uint32_t unit = unitAt(in + at, order);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // The bounds test comes before the second unit is read, so a high surrogate at the
            // very end counts as unpaired.
            const bool paired = unit <= 0xDBFF && at + 3 < size && unitAt(in + at + 2, order) >= 0xDC00 &&
                                unitAt(in + at + 2, order) <= 0xDFFF;
            if (!paired) {
                return {Decoding::Outcome::UnpairedSurrogate, lineAtEndOf(out)};
            }
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(in + at + 2, order) - 0xDC00);
            at += 2;
        }
        appendUtf8(out, unit);
    }
    // Tested after the loop, so an unpaired surrogate is reported ahead of an odd length.
    if (size % 2 != 0) {
        return {Decoding::Outcome::OddLength, lineAtEndOf(out)};
    }
    bytes = std::move(out);
    return {};
}

bool startsWith(const ByteBuffer& bytes, const char* mark, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), mark, length) == 0;
}

}  // namespace

bool startsAsUtf16(const ByteBuffer& bytes) {
    return startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2);
}

Decoding normalizeEncoding(ByteBuffer& bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        const std::size_t rest = bytes.size() - 3;
        // Source and target overlap once more than three bytes remain, which memcpy does not
        // allow.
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

}  // namespace luminex
