/*
 * Copies text into markup byte by byte, replacing what markup cannot hold as it stands. ASCII is
 * settled by the byte alone, while a byte from 0x80 up is kept only if sequenceLength finds a
 * whole valid sequence there.
 */
#include "fit/markup_text.h"

namespace luminex {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned int lowest = 0;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    // Keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, giving 3, and the next byte
    // makes it 0xE9.
    unsigned int code = lead & (0xFFu >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800) and surrogates.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#39;";
                continue;
            default:
                break;
        }
        if (byte >= 0x80) {
            const std::size_t length = sequenceLength(text, at);
            // Only this byte is replaced and scanning resumes at the next, so E2 82 before "a"
            // gives two replacements, then "a".
            if (length == 0) {
                out += kReplacement;
            } else {
                out.append(text.substr(at, length));
                // One less than the length, as the loop adds the last step.
                at += length - 1;
            }
        } else if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F) {
            out += kReplacement;
        } else {
            out += c;
        }
    }
}

}  // namespace luminex
