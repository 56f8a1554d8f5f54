#ifndef LUMINEX_PREP_FIT_MARKUP_TEXT_H
#define LUMINEX_PREP_FIT_MARKUP_TEXT_H

#include <string>
#include <string_view>

namespace luminex {

// Appends `text` to `out` escaped for XML and HTML text and attribute
// values: & < > " ' become character references, and control bytes other
// than tab and line feed, and bytes that are not UTF-8 (neither of which a
// document may hold) become U+FFFD.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace luminex

#endif
