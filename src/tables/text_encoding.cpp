#include "tables/text_encoding.h"

#include <cstdint>
#include <cstring>

namespace luminex {

namespace {

enum class ByteOrder { Little, Big };

std::uint32_t unitAt(const unsigned char* bytes, ByteOrder order) {
    return order == ByteOrder::Little ? (bytes[0] | (bytes[1] << 8)) : ((bytes[0] << 8) | bytes[1]);
}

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

DecodeStatus decodeUtf16(ByteBuffer& bytes, ByteOrder order) {
    const std::size_t size = bytes.size();
    if (size % 2 != 0) {
        return DecodeStatus::Malformed;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    ByteBuffer out;
    // Text that is mostly ASCII shrinks to half; the rest grows on demand.
    out.reserve(size / 2 + 16);
    for (std::size_t at = 2; at < size; at += 2) {
        std::uint32_t unit = unitAt(in + at, order);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return DecodeStatus::Malformed;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 2 >= size) {
                return DecodeStatus::Malformed;
            }
            const std::uint32_t low = unitAt(in + at + 2, order);
            if (low < 0xDC00 || low > 0xDFFF) {
                return DecodeStatus::Malformed;
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        appendUtf8(out, unit);
    }
    bytes = std::move(out);
    return DecodeStatus::Ok;
}

bool startsWith(const ByteBuffer& bytes, const char* mark, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), mark, length) == 0;
}

}  // namespace

DecodeStatus normalizeEncoding(ByteBuffer& bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        const std::size_t rest = bytes.size() - 3;
        std::memmove(bytes.data(), bytes.data() + 3, rest);
        bytes.resize(rest);
        return DecodeStatus::Ok;
    }
    if (startsWith(bytes, "\xFF\xFE", 2)) {
        return decodeUtf16(bytes, ByteOrder::Little);
    }
    if (startsWith(bytes, "\xFE\xFF", 2)) {
        return decodeUtf16(bytes, ByteOrder::Big);
    }
    return DecodeStatus::Ok;
}

}  // namespace luminex
