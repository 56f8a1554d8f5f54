/*
 * Decides whether Windows would refuse or alter a file name, from its bytes alone.
 * windowsNameRefusal scans the characters first, then has namesWindowsDevice judge the part before
 * the first dot, then looks at the last character, and returns the first reason it meets. Case
 * folding covers ASCII letters only and ignores the locale.
 */
#include "names/windows_file_names.h"

#include <cstring>

namespace luminex {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsUpper(std::string_view text, std::string_view upperWord) {
    if (text.size() != upperWord.size()) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (upper(text[at]) != upperWord[at]) {
            return false;
        }
    }
    return true;
}

// "1".."9", "0", or a superscript one, two or three in UTF-8.
bool isDeviceNumber(std::string_view text) {
    if (text.size() == 1) {
        return text[0] >= '0' && text[0] <= '9';
    }
    return text == "\xC2\xB9" || text == "\xC2\xB2" || text == "\xC2\xB3";
}

}  // namespace

bool namesWindowsDevice(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    // "nul .txt" leaves "nul " here, which matches NUL only without its space.
    while (!stem.empty() && stem.back() == ' ') {
        stem.remove_suffix(1);
    }
    for (const char* word : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (equalsUpper(stem, word)) {
            return true;
        }
    }
    // COM10 is no device: its "10" is neither one digit nor a superscript.
    return stem.size() >= 4 && (equalsUpper(stem.substr(0, 3), "COM") || equalsUpper(stem.substr(0, 3), "LPT")) &&
           isDeviceNumber(stem.substr(3));
}

std::optional<std::string> windowsNameRefusal(std::string_view name) {
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC2 would be negative and pass for a control
        // byte.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            const char* const hex = "0123456789ABCDEF";
            return std::string("the name holds the control byte 0x") + hex[byte >> 4] + hex[byte & 0xF] +
                   ", which Windows forbids in names";
        }
        // strchr also matches the terminating NUL, so the control byte test has to come first.
        if (std::strchr("\\/:*?\"<>|", c) != nullptr) {
            return std::string("the name holds \"") + c + "\", which Windows forbids in file names";
        }
    }
    if (namesWindowsDevice(name)) {
        std::string_view stem = name.substr(0, name.find('.'));
        return "the name \"" + std::string(stem) + "\" before its first dot is a Windows device name";
    }
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        return std::string("the name ends in \"") + name.back() +
               "\", which Windows drops from names, so the file would get another name";
    }
    return std::nullopt;
}

}  // namespace luminex
