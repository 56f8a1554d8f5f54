#include "report/terminal_text.h"

#include <cstdint>

namespace luminex {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence a lead byte begins, 0 for a byte that begins
// none (a continuation byte, or one that never occurs in UTF-8).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Whether the second byte of a sequence is in the range its lead allows,
// which rules out overlong forms, surrogates and code points past U+10FFFF.
bool secondByteFits(unsigned char lead, unsigned char second) {
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return isContinuation(second);
    }
}

// The length of the valid UTF-8 sequence at the start of `bytes` and its
// code point; 0 when there is none.
std::size_t decode(std::string_view bytes, std::uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = sequenceLength(lead);
    if (length == 0 || bytes.size() < length || !secondByteFits(lead, static_cast<unsigned char>(bytes[1]))) {
        return 0;
    }
    codePoint = lead & (0x7F >> length);
    for (std::size_t at = 1; at < length; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (!isContinuation(byte)) {
            return 0;
        }
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    return length;
}

bool actsOnTerminal(std::uint32_t codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) || (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void appendEscaped(std::string_view bytes, std::string& shown) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xF];
    }
}

}  // namespace

void appendShownSafely(std::string_view text, KeptControls kept, std::string& shown) {
    shown.reserve(shown.size() + text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            const bool keptHere = kept == KeptControls::TabAndLineFeed && (byte == '\t' || byte == '\n');
            if ((byte < 0x20 && !keptHere) || byte == 0x7F) {
                appendEscaped(text.substr(at, 1), shown);
            } else {
                shown += text[at];
            }
            ++at;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = decode(text.substr(at), codePoint);
        if (length == 0) {
            // Not UTF-8: only the bytes a terminal takes for C1 controls.
            if (byte <= 0x9F) {
                appendEscaped(text.substr(at, 1), shown);
            } else {
                shown += text[at];
            }
            ++at;
            continue;
        }
        if (actsOnTerminal(codePoint)) {
            appendEscaped(text.substr(at, length), shown);
        } else {
            shown.append(text, at, length);
        }
        at += length;
    }
}

std::string shownSafely(std::string_view text, KeptControls kept) {
    std::string shown;
    appendShownSafely(text, kept, shown);
    return shown;
}

std::size_t lengthBeforeUnfinishedSequence(std::string_view bytes) {
    // A sequence is at most 4 bytes, so an unfinished one begins within the
    // last 3.
    const std::size_t earliest = bytes.size() > 3 ? bytes.size() - 3 : 0;
    for (std::size_t lead = bytes.size(); lead > earliest;) {
        --lead;
        const auto byte = static_cast<unsigned char>(bytes[lead]);
        if (isContinuation(byte)) {
            continue;
        }
        const std::size_t length = sequenceLength(byte);
        const std::size_t present = bytes.size() - lead;
        if (length <= present) {
            return bytes.size();
        }
        // Hold the bytes back only while they can still become valid.
        if (present >= 2 && !secondByteFits(byte, static_cast<unsigned char>(bytes[lead + 1]))) {
            return bytes.size();
        }
        for (std::size_t at = lead + 2; at < bytes.size(); ++at) {
            if (!isContinuation(static_cast<unsigned char>(bytes[at]))) {
                return bytes.size();
            }
        }
        return lead;
    }
    return bytes.size();
}

}  // namespace luminex
