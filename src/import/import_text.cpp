#include "import/import_text.h"

#include <cstdint>

#include "io/input_file.h"
#include "io/text_encoding.h"

namespace luminex {

namespace {

// The length of the valid UTF-8 sequence at `at` (1 for ASCII), or 0 when
// the bytes there are not one.
std::size_t utf8SequenceAt(const unsigned char* at, const unsigned char* end) {
    const unsigned char lead = *at;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - at) < length) {
        return 0;
    }
    for (std::size_t next = 1; next < length; ++next) {
        if ((at[next] & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (at[next] & 0x3Fu);
    }
    const bool valid = codePoint >= minimum && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    return valid ? length : 0;
}

// Keeps the valid UTF-8 sequences of `text` and decodes every other byte
// as Windows-1252. Returns whether it held any sequence beyond ASCII, and
// sets `firstInvalidLine`.
bool decodeMixed(ByteBuffer& text, std::size_t& firstInvalidLine) {
    ByteBuffer decoded;
    decoded.reserve(text.size() + text.size() / 2 + kLinePadding);
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = at + text.size();
    std::size_t line = 1;
    bool multiByte = false;
    while (at != end) {
        const std::size_t length = utf8SequenceAt(at, end);
        if (length == 0) {
            firstInvalidLine = firstInvalidLine == 0 ? line : firstInvalidLine;
            ByteBuffer single;
            single.append(static_cast<char>(*at));
            decodeWindows1252(single);
            decoded.append(single.view());
            ++at;
            continue;
        }
        multiByte = multiByte || length > 1;
        line += *at == '\n' ? 1 : 0;
        decoded.append(reinterpret_cast<const char*>(at), length);
        at += length;
    }
    text = std::move(decoded);
    return multiByte;
}

}  // namespace

Status readImportText(const FileSystem& files, const std::string& name, ImportText& text) {
    const InputRead read = readInputFile(files, name, text.bytes, true);
    if (read.outcome != InputRead::Outcome::Complete) {
        return Status::failureAt(read.line, describeInputRead(read));
    }
    text.encoding = TextEncoding::Utf8;
    text.firstInvalidLine = 0;
    if (read.utf8) {
        return {};
    }
    // Without any UTF-8 beyond ASCII this is the whole file decoded as
    // Windows-1252, byte by byte.
    const bool mixed = decodeMixed(text.bytes, text.firstInvalidLine);
    text.encoding = mixed ? TextEncoding::Mixed : TextEncoding::Windows1252;
    return {};
}

}  // namespace luminex
