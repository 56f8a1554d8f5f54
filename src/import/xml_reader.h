#ifndef LUMINEX_PREP_IMPORT_XML_READER_H
#define LUMINEX_PREP_IMPORT_XML_READER_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace luminex {

// An element's attributes by local name (the part after any namespace).
using XmlAttributes = std::vector<std::pair<std::string_view, std::string_view>>;

// The value of attribute `name`, or empty.
std::string_view attributeOf(const XmlAttributes& attributes, std::string_view name);

// What a parse calls back: an element's start with its local name and
// attributes, its end with the text directly inside it.
struct XmlHandler {
    std::function<void(std::string_view name, const XmlAttributes& attributes)> start;
    std::function<void(std::string_view name, std::string_view text)> end;
};

// Parses the XML document `text` with Expat, namespaces resolved to local
// names. Returns "" on success, else Expat's reason with the line.
std::string parseXml(std::string_view text, const XmlHandler& handler);

}  // namespace luminex

#endif
